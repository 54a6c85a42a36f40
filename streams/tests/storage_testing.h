// Fixtures of the storage tests: a temporary folder tree with files, and helpers that read streams and
// readers to the end.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "streams/storages.h"

namespace streams::test {

namespace fs = std::filesystem;

inline std::u16string u16(const std::string& text) {
    return text::from_Utf8(text);
}
inline std::string u8(std::u16string_view text) {
    return text::to_Utf8(text);
}

// The backslash form in which folder storages show their base.
inline std::u16string backslashed(std::u16string path) {
    for (auto& c : path)
        if (c == u'/') c = u'\\';
    return path;
}

// Everything a stream delivers.
inline std::string read_Stream(IStream* stream) {
    std::string data;
    char buffer[100];
    for (int guard = 0; guard < 100000; ++guard) {
        ULONG read = 0;
        HRESULT hr = stream->Read(buffer, sizeof buffer, &read);
        data.append(buffer, read);
        if (hr != S_OK || read == 0) break;
    }
    return data;
}

inline std::u16string read_Reader(IReader* reader) {
    std::u16string text;
    char16_t buffer[64];
    for (int guard = 0; guard < 100000; ++guard) {
        ULONG read = 0;
        HRESULT hr = reader->Read(buffer, 64, &read);
        text.append(buffer, read);
        if (hr != S_OK || read == 0) break;
    }
    return text;
}

inline std::string read_File(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

inline void write_File(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

// Sets environment variables for its life and puts the old values back.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    // A null value removes the variable.
    void set(const std::string& name, const char* value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        value ? ::setenv(name.c_str(), value, 1) : ::unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A temporary folder ("root") below an outer temporary folder, so that tests can tell whether anything
// escaped the root: the outer folder must hold nothing but the root afterwards.
class TempTree : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(outer_.get_Path().empty());
        fs::create_directory(root());
    }

    fs::path outer() const { return fs::path(u8(outer_.get_Path())); }
    fs::path root() const { return outer() / "root"; }
    std::u16string root16() const { return u16(root().string()); }
    std::u16string path16(const std::string& name) const { return u16((root() / name).string()); }

    // Nothing was written beside the root.
    void expect_NothingOutside() const {
        for (const auto& entry : fs::directory_iterator(outer()))
            EXPECT_EQ(entry.path().filename(), "root") << entry.path();
    }

private:
    win::CTempFolder outer_{u"tavstorage"};
};

}  // namespace streams::test
