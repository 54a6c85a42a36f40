// A settings store that the user edits: code writes its settings into the sheet as into any store (sections
// and typed values, names being translated labels), the dialog library's property dialog edits them through
// the property bags, and the code reads the values back. Names lose white space at both ends and every "&"
// and compare without regard to case; items keep the order of writing, which is the order the dialog shows.
#pragma once

#include <list>
#include <map>
#include <string>

#include "TavCommon/settings/IProperties.h"
#include "model/IConfigurable.h"
#include "model/IText.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/IObjectInfo.h"
#include "platform/com/propbag.h"
#include "platform/com/variant.h"
#include "platform/text/text.h"
#include "streams/stringable.h"

struct ISettingsSheet : IConfigurable {
    TAV_INTERFACE(ISettingsSheet, IConfigurable, "A10FDDFD-E054-4BE3-B7F7-177ACC5346A4")
    // The title becomes the translated text.
    virtual HRESULT set_Title(UINT textId) = 0;
    // Adds to the open section, else to the sheet.
    virtual HRESULT put_Value(const char16_t* name, const VARIANT* value) = 0;
    // Reads from the open section, else from the sheet; the variant's type on entry is the type asked for.
    virtual HRESULT get_Value(const char16_t* name, VARIANT* value) = 0;
    // The sheet's own items: a second item of a name hides the first but both stay.
    virtual HRESULT add_Value(const char16_t* name, const VARIANT* value) = 0;
    // E_FAIL for an unknown name; an exact copy when the type asked for is VT_EMPTY.
    virtual HRESULT read_Value(const char16_t* name, VARIANT* value) = 0;
    virtual HRESULT open_Section(const char16_t* name) = 0;
    virtual HRESULT close_Section() = 0;
};

inline constexpr const IID& IID_ISettingsSheet = ISettingsSheet::tav_iid;

namespace core {

class CSettingsSheet final : public com::ComObject<ISettingsSheet, IProperties, IStringable, IText,
                                                   IObjectInfo, IPropertyBag2, IPropertyBag> {
public:
    CSettingsSheet();
    ~CSettingsSheet() override;

    // ---- IConfigurable: nothing to load or save; configure shows the property dialog.
    bool load_Settings(IProperties*) override { return true; }
    bool save_Settings(IProperties*) override { return true; }
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // ---- ISettingsSheet
    HRESULT set_Title(UINT textId) override;
    HRESULT put_Value(const char16_t* name, const VARIANT* value) override;
    HRESULT get_Value(const char16_t* name, VARIANT* value) override;
    HRESULT add_Value(const char16_t* name, const VARIANT* value) override;
    HRESULT read_Value(const char16_t* name, VARIANT* value) override;
    HRESULT open_Section(const char16_t* name) override;
    HRESULT close_Section() override;

    // ---- IProperties: sections nest through the chain of open sections.
    bool set_Section(const char16_t*) override { return false; }
    bool push_Section(const char16_t* name) override;
    bool pop_Section() override;
    bool read_Struct(const char16_t*, void*, UINT) override { return false; }
    bool read_String(const char16_t* key, const char16_t** value, const char16_t* defaultValue) override;
    bool read_Bool(const char16_t* key, bool* value, bool defaultValue) override;
    bool read_Long(const char16_t* key, LONG* value, LONG defaultValue) override;
    bool read_Int(const char16_t* key, int* value, int defaultValue) override;
    bool read_UShort(const char16_t* key, USHORT* value, USHORT defaultValue) override;
    bool read_Short(const char16_t* key, SHORT* value, SHORT defaultValue) override;
    bool read_Double(const char16_t* key, double* value, double defaultValue) override;
    bool read_Float(const char16_t* key, float* value, float defaultValue) override;
    bool read_Path(const char16_t*, const char16_t**, const char16_t*) override { return false; }
    bool write_Struct(const char16_t*, const void*, UINT) override { return false; }
    bool write_String(const char16_t* key, const char16_t* value) override;
    bool write_Bool(const char16_t* key, bool value) override;
    bool write_Long(const char16_t* key, LONG value) override;
    bool write_Int(const char16_t* key, int value) override;
    bool write_UShort(const char16_t* key, USHORT value) override;
    bool write_Short(const char16_t* key, SHORT value) override;
    bool write_Double(const char16_t* key, double value) override;
    bool write_Float(const char16_t* key, float value) override;
    bool write_Path(const char16_t*, const char16_t*) override { return false; }

    // ---- IStringable, IText: the title
    HRESULT get_String(const char16_t** text) override;
    HRESULT get_Text(const char16_t** text) override;
    HRESULT put_Text(const char16_t* text) override;

    // ---- IObjectInfo: the sheet itself
    HRESULT query_Object(REFIID iid, void** out) override { return QueryInterface(iid, out); }
    HRESULT get_Caption(const char16_t**, const char16_t**) override { return E_NOTIMPL; }
    HRESULT get_Properties(IUnknown**) override { return E_NOTIMPL; }

    // ---- IPropertyBag2: this sheet's items in order
    HRESULT Read(ULONG count, PROPBAG2* properties, IErrorLog* log, VARIANT* values,
                 HRESULT* results) override;
    HRESULT Write(ULONG count, PROPBAG2* properties, VARIANT* values) override;
    HRESULT CountProperties(ULONG* count) override;
    HRESULT GetPropertyInfo(ULONG first, ULONG count, PROPBAG2* properties, ULONG* fetched) override;
    HRESULT LoadObject(LPCOLESTR, DWORD, IUnknown*, IErrorLog*) override { return E_NOTIMPL; }

    // ---- IPropertyBag: Write never adds an item
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) override;
    HRESULT Write(LPCOLESTR name, VARIANT* value) override;

    // Leading and trailing white space removed, every "&" deleted.
    static std::u16string normalise(const char16_t* name);

private:
    struct NoCase {
        bool operator()(const std::u16string& a, const std::u16string& b) const {
            return text::compare_NoCase(a, b) < 0;
        }
    };
    struct Item {
        std::u16string name;
        com::Variant value;
    };

    // The innermost open section, or this sheet.
    CSettingsSheet* target();
    // A typed read into a variant of type vt; false (output untouched) for an unknown or unconvertible name.
    bool read_As(const char16_t* key, VARTYPE vt, com::Variant& out);
    bool write_As(const char16_t* key, com::Variant value);

    std::list<Item> items_;
    std::map<std::u16string, Item*, NoCase> index_;
    std::map<std::u16string, com::ComPtr<CSettingsSheet>, NoCase> sections_;
    CSettingsSheet* current_ = nullptr;  // held by sections_
    std::u16string title_;
    std::u16string readBuffer_;
};

// A new empty sheet with one reference.
HRESULT create_SettingsSheet(ISettingsSheet** out);

}  // namespace core
