/*
 * Maps the typed settings operations onto a few virtual primitives and keeps track of the current
 * section. Booleans and the integer types travel as int, double and float as raw bytes, and paths
 * as strings. Pushing and popping sections go through the virtual set_Section, so a derived store
 * can switch its own state along with the name. The property bag calls Read and Write use the same
 * typed operations, so both interfaces see the same values.
 */
#include "TavCommon/settings/CSettingsBase.h"

#include <cstring>

#include "platform/com/variant.h"

CSettingsBase::CSettingsBase() : section_(u"default") {}

// The pointer refers to the stored name and is good only until the section changes.
const char16_t* CSettingsBase::get_Section() const {
    return section_ ? section_->c_str() : nullptr;
}

// Null means no current section, which differs from an empty name; the stack is left alone, so a
// later pop can still bring a section back.
bool CSettingsBase::set_Section(const char16_t* name) {
    if (name)
        section_ = name;
    else
        section_.reset();
    return section_.has_value();
}

bool CSettingsBase::push_Section(const char16_t* name) {
    if (!name || !section_) return false;
    // Sections nest by path: pushing "a" in "default" selects "default\a", and the pop returns to
    // "default". The old name stays stacked even if set_Section reports failure.
    std::u16string joined = *section_ + u'\\' + name;
    stack_.push_back(*section_);
    return set_Section(joined.c_str());
}

bool CSettingsBase::pop_Section() {
    if (stack_.empty()) return false;
    // The name is moved out before pop_back destroys its element, because set_Section still needs
    // the characters.
    std::u16string top = std::move(stack_.back());
    stack_.pop_back();
    return set_Section(top.c_str());
}

// Any nonzero integer counts as true. As in the other typed reads here, value is written on both
// outcomes and must not be null.
bool CSettingsBase::read_Bool(const char16_t* key, bool* value, bool defaultValue) {
    int number = 0;
    if (read_Int(key, &number, defaultValue ? 1 : 0)) {
        *value = number != 0;
        return true;
    }
    *value = defaultValue;
    return false;
}

bool CSettingsBase::read_Long(const char16_t* key, LONG* value, LONG defaultValue) {
    int number = 0;
    if (read_Int(key, &number, defaultValue)) {
        *value = number;
        return true;
    }
    *value = defaultValue;
    return false;
}

bool CSettingsBase::read_UShort(const char16_t* key, USHORT* value, USHORT defaultValue) {
    int number = 0;
    // Only the low 16 bits are kept, without a range check: a stored 65537 (0x10001) reads as 1.
    if (read_Int(key, &number, defaultValue)) {
        *value = static_cast<USHORT>(number & 0xFFFF);
        return true;
    }
    *value = defaultValue;
    return false;
}

bool CSettingsBase::read_Short(const char16_t* key, SHORT* value, SHORT defaultValue) {
    int number = 0;
    // The low 16 bits are taken as a signed number: -2 is 0xFFFFFFFE as an int, is masked to
    // 0xFFFE and becomes -2 again, while 40000 becomes -25536.
    if (read_Int(key, &number, defaultValue)) {
        *value = static_cast<SHORT>(static_cast<USHORT>(number & 0xFFFF));
        return true;
    }
    *value = defaultValue;
    return false;
}

bool CSettingsBase::read_Double(const char16_t* key, double* value, double defaultValue) {
    // The size is part of the match in a store that compares it, so a number written as a 4-byte
    // float is not found as an 8-byte double.
    if (read_Struct(key, value, sizeof *value)) return true;
    *value = defaultValue;
    return false;
}

bool CSettingsBase::read_Float(const char16_t* key, float* value, float defaultValue) {
    if (read_Struct(key, value, sizeof *value)) return true;
    *value = defaultValue;
    return false;
}

bool CSettingsBase::read_Path(const char16_t* key, const char16_t** value, const char16_t* defaultValue) {
    return read_String(key, value, defaultValue);
}

bool CSettingsBase::write_Bool(const char16_t* key, bool value) {
    return write_Int(key, value ? 1 : 0);
}

bool CSettingsBase::write_Long(const char16_t* key, LONG value) {
    return write_Int(key, value);
}

bool CSettingsBase::write_UShort(const char16_t* key, USHORT value) {
    return write_Int(key, value);
}

bool CSettingsBase::write_Short(const char16_t* key, SHORT value) {
    return write_Int(key, value);
}

bool CSettingsBase::write_Double(const char16_t* key, double value) {
    return write_Struct(key, &value, sizeof value);
}

bool CSettingsBase::write_Float(const char16_t* key, float value) {
    return write_Struct(key, &value, sizeof value);
}

bool CSettingsBase::write_Path(const char16_t* key, const char16_t* path) {
    return write_String(key, path);
}

HRESULT CSettingsBase::Read(LPCOLESTR name, VARIANT* value, IErrorLog*) {
    if (!name || !value) return E_POINTER;
    // The type the caller has set in vt selects the conversion, and vt itself is not changed.
    switch (value->vt) {
        case VT_I4: {
            int number = 0;
            read_Int(name, &number, 0);
            value->lVal = number;
            return S_OK;
        }
        case VT_BSTR: {
            const char16_t* text = nullptr;
            read_String(name, &text, nullptr);
            // A missing text leaves text null, for which SysAllocString returns a null BSTR. The
            // caller owns the string and frees it.
            value->bstrVal = SysAllocString(text);
            return S_OK;
        }
        case VT_BOOL: {
            bool flag = false;
            read_Bool(name, &flag, false);
            // VARIANT_TRUE is -1, not 1, so the flag is translated and not merely cast. Write
            // tests against VARIANT_FALSE, so any other value is stored as true.
            value->boolVal = flag ? VARIANT_TRUE : VARIANT_FALSE;
            return S_OK;
        }
        default:
            return E_FAIL;
    }
}

HRESULT CSettingsBase::Write(LPCOLESTR name, VARIANT* value) {
    if (!name || !value) return E_INVALIDARG;
    bool stored = false;
    switch (value->vt) {
        case VT_I4:
            stored = write_Int(name, value->lVal);
            break;
        case VT_BSTR:
            // A null BSTR is an empty text.
            stored = write_String(name, value->bstrVal ? value->bstrVal : u"");
            break;
        case VT_BOOL:
            stored = write_Bool(name, value->boolVal != VARIANT_FALSE);
            break;
        default:
            return E_FAIL;
    }
    return stored ? S_OK : E_FAIL;
}
