/*
 * Builds the registry paths of the profile and moves single values in and out of the registry.
 * On/off settings go straight to the registry API under one fixed per-user key, while the skin
 * number goes through the profile functions. Nothing is cached here, so each call works on the
 * store itself.
 */
#include "Quivet/app/StartupSettings.h"

#include <cstdio>

#include "Quivet/app/QuivetModule.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/text/text.h"

namespace quivet {

namespace {

constexpr const char16_t* kProductKey = u"Software\\Velmor Morav\\Ostrelle";
constexpr UINT kProfileSection = 4191;

}  // namespace

std::u16string make_RegistryRoot(const std::u16string& product, const std::u16string& version,
                                 const std::u16string& classId) {
    int major = 0;
    int minor = 0;
    // Scanning stops at the first mismatch and leaves the rest at its preset zero: "3.7.2" gives
    // 3.7, "5" gives 5.0.
    std::sscanf(text::to_Utf8(version).c_str(), "%d.%d", &major, &minor);
    const std::string numbers = std::to_string(major) + "." + std::to_string(minor);
    return u"SOFTWARE\\" + product + u"\\" + text::from_Utf8(numbers) + u"\\" + classId;
}

std::u16string profile_Key(const std::u16string& root) {
    // The search starts at index 1, so a leading backslash does not count: "\A\B" gives "B".
    std::size_t slash = root.size() > 1 ? root.find(u'\\', 1) : std::u16string::npos;
    return slash == std::u16string::npos ? std::u16string() : root.substr(slash + 1);
}

bool read_ProductSetting(const char16_t* name, bool* on) {
    char16_t value[64] = {};
    DWORD bytes = sizeof value;
    // Only a string value that fits 64 characters with its terminator is accepted; on failure
    // `*on` keeps the caller's value.
    if (RegGetValueW(HKEY_CURRENT_USER, kProductKey, name, RRF_RT_REG_SZ, nullptr, value, &bytes) !=
        ERROR_SUCCESS)
        return false;
    *on = std::u16string_view(value) == u"1";
    return true;
}

bool toggle_ProductSetting(const char16_t* name) {
    bool on = false;
    bool next = read_ProductSetting(name, &on) ? !on : true;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        const char16_t* text = next ? u"1" : u"0";
        // The size is in bytes and covers the digit and its terminator.
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 2 * sizeof(char16_t));
        RegCloseKey(key);
    }
    return next;
}

int load_Skin(int fallback) {
    return static_cast<int>(registry::GetProfileIntW(load_String(kProfileSection), u"Skin", fallback));
}

void store_Skin(int skin) {
    registry::WriteProfileIntW(load_String(kProfileSection), u"Skin", skin);
}

}  // namespace quivet
