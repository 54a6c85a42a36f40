// Every test gets its own registry folder (through TAV_REGISTRY_DIR) and helpers for short calls.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/registry.h"
#include "platform/testing/TempFolder.h"

// SetUp builds a TestRegistry and notes its folder. The file helpers then touch the hive files in
// that folder directly, while the other helpers go through the registry calls, so a test can set
// what the calls report against what lies on disk. Handles from create and open belong to the
// test, which closes them itself.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry_.emplace();
        folder_ = registry_->path();
    }
    void TearDown() override { registry_.reset(); }

    std::string file_Path(const char* hive) const { return folder_ + "/" + hive + ".reg"; }
    std::string read_File(const char* hive) const {
        std::ifstream in(file_Path(hive), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write_File(const char* hive, const std::string& text) const {
        std::ofstream out(file_Path(hive), std::ios::binary | std::ios::trunc);
        out << text;
    }

    // Creates (or opens) a key with all rights; fails the test when that does not work.
    HKEY create(HKEY root, const char16_t* path) {
        // EXPECT instead of ASSERT, because ASSERT needs a function that returns void. After a
        // failure the test goes on with whatever handle is here.
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    LSTATUS open(HKEY root, const char16_t* path, HKEY* key, REGSAM access = KEY_ALL_ACCESS) {
        return RegOpenKeyExW(root, path, 0, access, key);
    }
    static LSTATUS set_String(HKEY key, const char16_t* name, std::u16string_view value,
                              DWORD type = REG_SZ) {
        // The copy guarantees a terminator, which a string_view need not have. The stored size
        // counts it in bytes: "1.4" gives (3 + 1) * 2 = 8.
        std::u16string data(value);
        return RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                              static_cast<DWORD>((data.size() + 1) * 2));
    }
    static LSTATUS set_Dword(HKEY key, const char16_t* name, DWORD value) {
        return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    }
    // The text of a string value (without its terminator), or nothing.
    static std::optional<std::u16string> get_String(HKEY key, const char16_t* name) {
        char16_t buffer[512];
        DWORD size = sizeof buffer, type = 0;
        if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS)
            return std::nullopt;
        // The size is in bytes, the text in 2-byte units. A value above 1024 bytes does not fit
        // the buffer and gives nothing, like a missing one.
        std::u16string text(buffer, size / 2);
        if (!text.empty() && text.back() == 0) text.pop_back();
        return text;
    }
    // The subkey names in enumeration order.
    static std::vector<std::u16string> subkeys(HKEY key) {
        std::vector<std::u16string> names;
        char16_t name[256];
        for (DWORD i = 0;; ++i) {
            // Reset for each call: it goes in as the capacity and comes back as the length of the
            // name.
            DWORD size = 256;
            if (RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            names.emplace_back(name, size);
        }
        return names;
    }

    std::optional<tavtest::TestRegistry> registry_;
    std::string folder_;
};
