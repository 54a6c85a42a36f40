// The base of the settings stores: the current section and the section stack, every typed operation in
// terms of six primitives a store supplies (read_Struct, read_String, read_Int, write_Struct, write_String,
// write_Int), and an IPropertyBag face over them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavCommon/settings/IProperties.h"
#include "platform/com/ComObject.h"
#include "platform/com/propbag.h"
#include "platform/win/export.h"

class TAV_EXPORT CSettingsBase : public com::ComObject<IProperties, IPropertyBag> {
public:
    bool set_Section(const char16_t* name) override;
    bool push_Section(const char16_t* name) override;
    bool pop_Section() override;

    bool read_Bool(const char16_t* key, bool* value, bool defaultValue) override;
    bool read_Long(const char16_t* key, LONG* value, LONG defaultValue) override;
    bool read_UShort(const char16_t* key, USHORT* value, USHORT defaultValue) override;
    bool read_Short(const char16_t* key, SHORT* value, SHORT defaultValue) override;
    bool read_Double(const char16_t* key, double* value, double defaultValue) override;
    bool read_Float(const char16_t* key, float* value, float defaultValue) override;
    bool read_Path(const char16_t* key, const char16_t** value, const char16_t* defaultValue) override;
    bool write_Bool(const char16_t* key, bool value) override;
    bool write_Long(const char16_t* key, LONG value) override;
    bool write_UShort(const char16_t* key, USHORT value) override;
    bool write_Short(const char16_t* key, SHORT value) override;
    bool write_Double(const char16_t* key, double value) override;
    bool write_Float(const char16_t* key, float value) override;
    bool write_Path(const char16_t* key, const char16_t* path) override;

    // VT_I4, VT_BSTR and VT_BOOL values; S_OK also for a missing key (the value then holds the default).
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
    // Stores VT_I4, VT_BSTR and VT_BOOL values; E_FAIL for another type or when the store fails.
    HRESULT Write(LPCOLESTR name, VARIANT* value) override;

protected:
    // The current section starts as "default".
    CSettingsBase();
    // The current section; null when there is none.
    const char16_t* get_Section() const;

private:
    std::optional<std::u16string> section_;
    std::vector<std::u16string> stack_;
};
