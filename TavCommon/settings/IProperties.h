// The typed settings interface: values by section and key as integers, booleans, short integers, numbers,
// strings, paths and raw structures. Results are true on success.
#pragma once

#include "platform/com/unknown.h"

struct IProperties : IUnknown {
    TAV_INTERFACE(IProperties, IUnknown, "70B0B60A-30A4-44E7-BDD3-17611074B822")
    // The current section becomes a copy of the name (null: none); true when there is one afterwards.
    virtual bool set_Section(const char16_t* name) = 0;
    // The current section goes on the stack; the new one is the old one, a backslash and the name.
    virtual bool push_Section(const char16_t* name) = 0;
    // The section on top of the stack becomes current again; false when the stack is empty.
    virtual bool pop_Section() = 0;
    virtual bool read_Struct(const char16_t* key, void* buffer, UINT size) = 0;
    // The text stays valid until the next call on the store.
    virtual bool read_String(const char16_t* key, const char16_t** value, const char16_t* defaultValue) = 0;
    virtual bool read_Bool(const char16_t* key, bool* value, bool defaultValue) = 0;
    virtual bool read_Long(const char16_t* key, LONG* value, LONG defaultValue) = 0;
    virtual bool read_Int(const char16_t* key, int* value, int defaultValue) = 0;
    virtual bool read_UShort(const char16_t* key, USHORT* value, USHORT defaultValue) = 0;
    virtual bool read_Short(const char16_t* key, SHORT* value, SHORT defaultValue) = 0;
    virtual bool read_Double(const char16_t* key, double* value, double defaultValue) = 0;
    virtual bool read_Float(const char16_t* key, float* value, float defaultValue) = 0;
    virtual bool read_Path(const char16_t* key, const char16_t** value, const char16_t* defaultValue) = 0;
    virtual bool write_Struct(const char16_t* key, const void* data, UINT size) = 0;
    virtual bool write_String(const char16_t* key, const char16_t* value) = 0;
    virtual bool write_Bool(const char16_t* key, bool value) = 0;
    virtual bool write_Long(const char16_t* key, LONG value) = 0;
    virtual bool write_Int(const char16_t* key, int value) = 0;
    virtual bool write_UShort(const char16_t* key, USHORT value) = 0;
    virtual bool write_Short(const char16_t* key, SHORT value) = 0;
    virtual bool write_Double(const char16_t* key, double value) = 0;
    virtual bool write_Float(const char16_t* key, float value) = 0;
    virtual bool write_Path(const char16_t* key, const char16_t* path) = 0;
};

inline constexpr const IID& IID_IProperties = IProperties::tav_iid;
