#include "general/FileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "general/ElfFile.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace general {

namespace {

// The runtime's local-time text ("Wed Jun 30 21:49:08 1993"), without its line feed.
std::u16string time_Text(std::time_t time) {
    std::tm local{};
    char buffer[64] = {};
    if (!::localtime_r(&time, &local) || !::asctime_r(&local, buffer)) return {};
    return text::from_Utf8(buffer);
}

}  // namespace

IFileInfo* CFileInfo::first() {
    cursor_ = 0;
    return entries_.empty() ? nullptr : this;
}

IFileInfo* CFileInfo::last() {
    cursor_ = get_Count() - 1;
    return valid() ? this : nullptr;
}

IFileInfo* CFileInfo::next() {
    ++cursor_;
    return valid() ? this : nullptr;
}

IFileInfo* CFileInfo::previous() {
    --cursor_;
    return valid() ? this : nullptr;
}

LPCWSTR CFileInfo::get_Name() {
    return valid() ? entries_[cursor_].first.c_str() : nullptr;
}

LPCWSTR CFileInfo::get_Value() {
    return valid() ? entries_[cursor_].second.c_str() : nullptr;
}

int CFileInfo::print() {
    for (const auto& [name, value] : entries_) {
        std::printf("%s:\t%s\n", text::to_Utf8(name).c_str(), text::to_Utf8(value).c_str());
    }
    std::fflush(stdout);
    return get_Count();
}

void CFileInfo::add(std::u16string_view name, std::u16string_view value) {
    auto strip = [](std::u16string_view textIn) {
        if (!textIn.empty() && textIn.back() == u'\n') textIn.remove_suffix(1);
        return std::u16string(textIn);
    };
    entries_.emplace_back(strip(name), strip(value));
}

bool CFileInfo::load(LPCWSTR path) {
    entries_.clear();
    cursor_ = 0;
    add_FileFacts(path);
    add_VersionFacts(path);
    return !entries_.empty();
}

bool CFileInfo::add_FileFacts(LPCWSTR path) {
    if (!general_->file_Exists(path)) return false;
    LPCWSTR full = general_->get_FullPathName(path);
    if (!full) return false;
    std::u16string fullPath = full;
    add(u"PathName", fullPath);
    LPCWSTR name = general_->get_NamePart(fullPath.c_str());
    add(u"FileName", name ? name : u"");
    std::string native = win::to_NativePath(fullPath);
    struct statx status {};
    if (::statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) return false;
    add(u"FileSize", text::format(u"%d KB", static_cast<int>(status.stx_size / 1024)));
    // Files without a recorded birth time give their last status change instead.
    std::time_t created = (status.stx_mask & STATX_BTIME) ? status.stx_btime.tv_sec : status.stx_ctime.tv_sec;
    add(u"CreationTime", time_Text(created));
    add(u"AccessTime", time_Text(status.stx_atime.tv_sec));
    add(u"ModificationTime", time_Text(status.stx_mtime.tv_sec));
    return true;
}

bool CFileInfo::add_VersionFacts(LPCWSTR path) {
    if (!general_->file_Exists(path)) return false;
    std::vector<unsigned> version = get_ElfVersion(win::to_NativePath(text::view(path)));
    if (version.empty()) return true;
    version.resize(4, 0);
    add(u"Version", text::format(u"%d.%d.%d.%d", version[0] & 0xFFFF, version[1] & 0xFFFF,
                                 version[2] & 0xFFFF, version[3] & 0xFFFF));
    return true;
}

}  // namespace general
