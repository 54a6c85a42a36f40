// A property bag (IPropertyBag, IPropertyBag2) over a static table of named properties. A class lists its
// properties once in a table ended by an entry with a null name and forwards its bag operations to the
// functions below:
//
//     static const node::PropertyEntry<CPictureDesigner> kProperties[] = {
//         {u"Caption", VT_BSTR, -518, nullptr, {.text = &CPictureDesigner::set_Caption}},
//         {nullptr}};
//     HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
//         return node::read_Property(*this, kProperties, name, value);
//     }
//
// Names are compared without regard to case, first match wins. Readers support VT_BOOL entries; writers
// VT_BSTR (the setter gets the text) and VT_BOOL (the setter gets the flag); other types answer E_NOTIMPL.
#pragma once

#include "platform/com/connection.h"
#include "platform/com/propbag.h"
#include "platform/com/variant.h"
#include "platform/text/text.h"

namespace node {

template <class Owner>
struct PropertyEntry {
    const char16_t* name = nullptr;
    VARTYPE type = VT_EMPTY;
    DISPID dispid = 0;
    // Null when the property cannot be read.
    HRESULT (Owner::*get_Bool)(bool* value) = nullptr;
    // The setter of the entry's type; both null when the property cannot be written.
    struct Setter {
        HRESULT (Owner::*text)(const char16_t* value) = nullptr;
        HRESULT (Owner::*flag)(bool value) = nullptr;
    } put;

    bool can_Write() const { return put.text || put.flag; }
};

// A Boolean getter's result: on success the variant becomes VT_BOOL (VARIANT_TRUE for a non-zero flag);
// the result is returned unchanged and a failure leaves the variant as it is.
HRESULT set_BoolResult(VARIANT* value, bool flag, HRESULT result);

template <class Owner>
const PropertyEntry<Owner>* find_Property(const PropertyEntry<Owner>* table, LPCOLESTR name) {
    if (!name) return nullptr;
    for (; table->name; ++table)
        if (text::equals_NoCase(table->name, name)) return table;
    return nullptr;
}

// The entry's value in its own type.
template <class Owner>
HRESULT get_Entry(Owner& owner, const PropertyEntry<Owner>& entry, VARIANT* value) {
    if (entry.type != VT_BOOL) return E_NOTIMPL;
    bool flag = false;
    const HRESULT hr = (owner.*entry.get_Bool)(&flag);
    return set_BoolResult(value, flag, hr);
}

// Hands a value of the entry's own type to its setter.
template <class Owner>
HRESULT put_Entry(Owner& owner, const PropertyEntry<Owner>& entry, const VARIANT& value) {
    if (entry.type == VT_BSTR && entry.put.text)
        return (owner.*entry.put.text)(value.bstrVal ? value.bstrVal : u"");
    if (entry.type == VT_BOOL && entry.put.flag) return (owner.*entry.put.flag)(value.boolVal != 0);
    return E_NOTIMPL;
}

// IPropertyBag::Read: the value in the caller's type (a Boolean read as text is its word form), or in the
// entry's own type when the caller's variant is empty.
template <class Owner>
HRESULT read_Property(Owner& owner, const PropertyEntry<Owner>* table, LPCOLESTR name, VARIANT* value) {
    const PropertyEntry<Owner>* entry = find_Property(table, name);
    if (!entry || !entry->get_Bool || !value) return E_INVALIDARG;
    const VARTYPE wanted = value->vt;
    VariantClear(value);
    HRESULT hr = get_Entry(owner, *entry, value);
    if (FAILED(hr) || wanted == VT_EMPTY) return hr;
    return VariantChangeType(value, value, VARIANT_ALPHABOOL, wanted);
}

// IPropertyBag::Write: a value of another type is converted to the entry's type first; a failed conversion
// is answered and nothing is written.
template <class Owner>
HRESULT write_Property(Owner& owner, const PropertyEntry<Owner>* table, LPCOLESTR name, VARIANT* value) {
    const PropertyEntry<Owner>* entry = find_Property(table, name);
    if (!entry || !entry->can_Write() || !value) return E_INVALIDARG;
    if (value->vt == entry->type) return put_Entry(owner, *entry, *value);
    com::Variant converted;
    const HRESULT hr = VariantChangeType(&converted, value, 0, entry->type);
    if (FAILED(hr)) return hr;
    return put_Entry(owner, *entry, converted);
}

// IPropertyBag2::CountProperties: the entries before the terminating one.
template <class Owner>
HRESULT count_Properties(const PropertyEntry<Owner>* table, ULONG* count) {
    if (!count) return E_POINTER;
    ULONG n = 0;
    while (table[n].name)
        ++n;
    *count = n;
    return S_OK;
}

}  // namespace node
