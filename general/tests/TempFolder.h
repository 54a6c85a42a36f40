// A private folder for a test, removed with everything in it at the end.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/text/text.h"

namespace test {

// Creates a fresh folder under /tmp, hands out paths inside it as UTF-8 or UTF-16, and deletes the
// whole tree when the object goes. Names given to path, wide, write and read are relative to that
// folder, while write_To and read_File take a complete path. The object must therefore outlive
// every use of its files.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp overwrites the six X in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/general-test-XXXXXX";
        path_ = ::mkdtemp(pattern) ? pattern : "";
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would delete the folder while the other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string path(const std::string& name) const { return path_ + "/" + name; }
    std::u16string wide(const std::string& name = {}) const {
        return text::from_Utf8(name.empty() ? path_ : path(name));
    }
    std::u16string wide(const char16_t* name) const { return wide(text::to_Utf8(name)); }
    // Writes a file (and its folders) with that content.
    std::u16string write(const std::string& name, const std::string& content) const {
        std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
        // The temporary stream closes at the end of this statement, so the content can be read
        // back once write returns.
        std::ofstream(path(name), std::ios::binary) << content;
        return wide(name);
    }
    static void write_To(const std::string& file, const std::string& content) {
        std::ofstream(file, std::ios::binary) << content;
    }
    std::string read(const std::string& name) const { return read_File(path(name)); }
    static std::string read_File(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string path_;
};

inline std::u16string str(const char16_t* text) {
    return text ? std::u16string(text) : u"<null>";
}

}  // namespace test
