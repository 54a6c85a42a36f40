// A private folder for a test, removed with everything in it when the object goes.
//
//     tavtest::TempFolder folder;                       // /tmp/tav-test-XXXXXX
//     std::string file = folder.file("a.txt", "content");
//     EXPECT_EQ(folder.read("a.txt"), "content");
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavtest {

class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "tav-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string path(std::string_view name) const;
    // The path as UTF-16, or of a name inside the folder.
    std::u16string wide(std::string_view name = {}) const;
    std::u16string wide(const char16_t* name) const;

    // Writes a file (and the folders it lies in) with that content; returns its path.
    std::string file(std::string_view name, std::string_view content) const;
    // The same, returning the path as UTF-16.
    std::u16string write(std::string_view name, std::string_view content) const;
    std::string read(std::string_view name) const;

    // The names of the entries in the folder.
    std::vector<std::string> names() const;

    static void write_To(const std::string& file, std::string_view content);
    static std::string read_File(const std::string& file);

private:
    std::string path_;
};

}  // namespace tavtest

namespace tavtest {

// The registry of a test: its hives live in a folder of their own (TAV_REGISTRY_DIR) until the object goes.
class TestRegistry {
public:
    TestRegistry();
    ~TestRegistry();
    TestRegistry(const TestRegistry&) = delete;
    TestRegistry& operator=(const TestRegistry&) = delete;

    const std::string& path() const { return folder_.path(); }
    // The file of a hive ("HKCU").
    std::string hive_File(std::string_view hive) const { return folder_.path(std::string(hive) + ".reg"); }

private:
    TempFolder folder_{"tav-registry"};
};

}  // namespace tavtest
