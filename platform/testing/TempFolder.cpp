/*
 * Creates a uniquely named folder, resolves names inside it by joining them to its path, and
 * deletes the tree at the end. TestRegistry builds on it, pointing the registry's storage at such
 * a folder for its lifetime.
 */
#include "platform/testing/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/registry/registry.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace tavtest {

TempFolder::TempFolder(std::string_view prefix)
    : path_(text::to_Utf8(win::create_TempFolder(text::from_Utf8(std::string(prefix) + "-")))) {
    // A throwing constructor runs no destructor, so remove_all is not reached with an empty path.
    if (path_.empty()) throw std::runtime_error("no temporary folder for " + std::string(prefix));
}

TempFolder::~TempFolder() {
    // The error_code overload keeps a failed removal from throwing out of the destructor; what
    // cannot be deleted stays behind.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::path(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

std::u16string TempFolder::wide(std::string_view name) const {
    return text::from_Utf8(name.empty() ? path_ : path(name));
}

std::u16string TempFolder::wide(const char16_t* name) const {
    return wide(text::to_Utf8(name));
}

std::string TempFolder::file(std::string_view name, std::string_view content) const {
    std::string file = path(name);
    // An ofstream creates no folders, so "golden/report.txt" needs "golden" first.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    write_To(file, content);
    return file;
}

std::u16string TempFolder::write(std::string_view name, std::string_view content) const {
    return text::from_Utf8(file(name, content));
}

std::string TempFolder::read(std::string_view name) const {
    return read_File(path(name));
}

std::vector<std::string> TempFolder::names() const {
    std::vector<std::string> names;
    // Entries come in no fixed order and subfolders are not entered.
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename());
    return names;
}

TestRegistry::TestRegistry() {
    ::setenv("TAV_REGISTRY_DIR", folder_.path().c_str(), 1);
    registry::set_StorageFolder("");
}

TestRegistry::~TestRegistry() {
    // Runs before folder_ is destroyed, so the folder still exists while the cache is dropped.
    registry::drop_Cache();
    registry::set_StorageFolder("");
}

void TempFolder::write_To(const std::string& file, std::string_view content) {
    std::ofstream(file, std::ios::binary) << content;
}

std::string TempFolder::read_File(const std::string& file) {
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace tavtest
