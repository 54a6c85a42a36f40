// What the option page tests share: the library entered from the libraries' folder (where the language
// library lies, so texts come translated) and the product's settings in the registry.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "TavOpt/pages/OptModule.h"
#include "platform/registry/registry.h"

namespace opttest {

inline constexpr const char16_t* kProductKey = u"Software\\Velmor Morav\\Ostrelle";

// False when the library could not start.
inline bool enter_Library() {
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(TAV_BINARY_DIR) / "bin");
    const bool entered = opt::opt_App().enter();
    std::filesystem::current_path(old);
    return entered;
}

inline std::optional<std::u16string> product_Value(const char16_t* name) {
    char16_t buffer[1024];
    DWORD bytes = sizeof buffer;
    if (RegGetValueW(HKEY_CURRENT_USER, kProductKey, name, RRF_RT_REG_SZ, nullptr, buffer, &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::u16string(buffer);
}

inline void set_ProductValue(const char16_t* name, const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
}

}  // namespace opttest
