// An open registry key that closes itself, for the tool locators.
#pragma once

#include <string>

#include "platform/registry/registry.h"

namespace pixelon {

class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey() { close(); }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    // The Win32 error of opening the key for reading.
    LSTATUS open(HKEY root, const char16_t* path) {
        close();
        return RegOpenKeyExW(root, path, 0, KEY_READ, &key_);
    }
    void close() {
        if (key_) RegCloseKey(key_);
        key_ = nullptr;
    }
    HKEY get() const { return key_; }
    explicit operator bool() const { return key_ != nullptr; }

    // A string value, or false when it is missing, not a string or longer than `limit` characters.
    bool read_String(const char16_t* name, std::u16string& value, DWORD limit) const {
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) return false;
        if ((type != REG_SZ && type != REG_EXPAND_SZ) || size / sizeof(char16_t) > limit) return false;
        std::u16string buffer(size / sizeof(char16_t) + 1, u'\0');
        if (RegQueryValueExW(key_, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &size) !=
            ERROR_SUCCESS)
            return false;
        buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
        value = std::move(buffer);
        return true;
    }

private:
    HKEY key_ = nullptr;
};

}  // namespace pixelon
