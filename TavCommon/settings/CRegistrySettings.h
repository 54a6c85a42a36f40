// The settings store on a registry key: the user's settings under "Software\Velmor Morav". Each section is
// a subkey of the base key; strings are REG_SZ values of any length, integers REG_DWORD, structures and
// numbers REG_BINARY. A value of another type reads as missing.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "TavCommon/settings/CSettingsBase.h"
#include "platform/com/ComPtr.h"
#include "platform/registry/registry.h"

class TAV_EXPORT CRegistrySettings final : public CSettingsBase {
public:
    // Root null means the current user; a null base key an empty path. Opens the section "default".
    CRegistrySettings(HKEY root, const char16_t* baseKey);

    // Opens the section's key (for reading and writing, else for reading, else creates it); true when a key
    // is open. Every read and write fails while none is.
    bool set_Section(const char16_t* name) override;

    bool read_Struct(const char16_t* key, void* buffer, UINT size) override;
    bool read_String(const char16_t* key, const char16_t** value, const char16_t* defaultValue) override;
    bool read_Int(const char16_t* key, int* value, int defaultValue) override;
    bool write_Struct(const char16_t* key, const void* data, UINT size) override;
    bool write_String(const char16_t* key, const char16_t* value) override;
    bool write_Int(const char16_t* key, int value) override;

private:
    struct CKeyCloser {
        void operator()(HKEY key) const { RegCloseKey(key); }
    };
    using CKeyHandle = std::unique_ptr<std::remove_pointer_t<HKEY>, CKeyCloser>;

    void open_Section(const char16_t* name);
    // The REG_SZ value into value_; false when it is missing or of another type.
    bool query_Text(const char16_t* key);
    bool set_Value(const char16_t* key, DWORD type, const void* data, std::size_t bytes);

    HKEY root_;
    std::u16string baseKey_;
    // the current section's key, open or null
    CKeyHandle key_;
    // the last string read; grows to the value's length
    std::u16string value_;
};

// The key path of a section: base, backslash and section with every run of backslashes reduced to one and
// without a leading or trailing backslash.
TAV_EXPORT std::u16string make_SectionKeyPath(std::u16string_view baseKey, std::u16string_view section);

// The user's store: root HKEY_CURRENT_USER, base key "Software\Velmor Morav". Null when it cannot be made.
TAV_EXPORT com::ComPtr<IProperties> create_RegistrySettings();
// A store on another root (null: the current user) and base key (null: none). Null when it cannot be made.
TAV_EXPORT com::ComPtr<IProperties> create_KeySettings(HKEY root, const char16_t* baseKey);
// The same store as create_RegistrySettings, under the name the core's helpers use.
TAV_EXPORT com::ComPtr<IProperties> new_UserSettings();
