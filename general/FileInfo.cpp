/*
 * Gathers facts about one file as pairs of name and value texts and lets a caller walk through
 * them. load empties the list, then appends the file system's facts and after them the version
 * facts; both go through add, which stores its own copies. The version comes from the file's
 * version resource or, failing that, from its soname. The moving methods share one cursor and
 * return this same object, not a separate item, so get_Name and get_Value read whatever entry the
 * last move reached.
 */
#include "general/FileInfo.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "general/ElfFile.h"
#include "platform/resources/version.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/win/path.h"

namespace general {

namespace {

// The runtime's local-time text ("Wed Jun 30 21:49:08 1993"), without its line feed.
std::u16string time_Text(std::time_t time) {
    std::tm local{};
    char buffer[64] = {};
    // Either conversion can fail, for example for a year that does not fit; the value is then an
    // empty text.
    if (!::localtime_r(&time, &local) || !::asctime_r(&local, buffer)) return {};
    // asctime_r ends its text with a line feed, which is still here; add drops it when the value
    // is stored.
    return text::from_Utf8(buffer);
}

// "major.minor.third.fourth" of four 16-bit parts, or another pattern of the four.
std::u16string version_Text(unsigned major, unsigned minor, unsigned third, unsigned fourth,
                            const char16_t* pattern = u"%d.%d.%d.%d") {
    // The masks keep each part within 0 to 65535, whatever the caller passes.
    return text::format(pattern, major & 0xFFFF, minor & 0xFFFF, third & 0xFFFF, fourth & 0xFFFF);
}

}  // namespace

IFileInfo* CFileInfo::first() {
    cursor_ = 0;
    return entries_.empty() ? nullptr : this;
}

IFileInfo* CFileInfo::last() {
    // An empty list puts the cursor at -1, which valid rejects, so the result is null.
    cursor_ = get_Count() - 1;
    return valid() ? this : nullptr;
}

IFileInfo* CFileInfo::next() {
    // The cursor is not held at the end: with three entries, next from index 2 moves to 3 and
    // returns null, and previous then returns to index 2.
    ++cursor_;
    return valid() ? this : nullptr;
}

IFileInfo* CFileInfo::previous() {
    --cursor_;
    return valid() ? this : nullptr;
}

LPCWSTR CFileInfo::get_Name() {
    // The pointer leads into the stored entry, so it ends with the next load or with release.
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
        // Takes off one line feed at most, the one the time texts end with.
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
    // Succeeds as soon as one fact was found, even if one of the two steps failed.
    return !entries_.empty();
}

// Appends without clearing, so calling it again on a loaded object stores the same names twice.
bool CFileInfo::add_FileFacts(LPCWSTR path) {
    if (!general_->file_Exists(path)) return false;
    LPCWSTR full = general_->get_FullPathName(path);
    if (!full) return false;
    // A copy of its own, because the service calls below may reuse the buffer behind the returned
    // pointer.
    std::u16string fullPath = full;
    add(u"PathName", fullPath);
    LPCWSTR name = general_->get_NamePart(fullPath.c_str());
    add(u"FileName", name ? name : u"");
    std::string native = win::to_NativePath(fullPath);
    struct statx status {};
    // On failure the path and name added above stay in the list, so load can still succeed.
    if (::statx(AT_FDCWD, native.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &status) != 0) return false;
    // Whole kilobytes, rounded down: 2047 bytes give "1 KB" and 1023 give "0 KB".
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
    if (add_ResourceVersion(path)) return true;
    // Other shared objects tell their version by their soname.
    std::vector<unsigned> version = get_ElfVersion(win::to_NativePath(text::view(path)));
    // A file without any version is no failure; it just gets no Version entry.
    if (version.empty()) return true;
    version.resize(4, 0);
    add(u"Version", version_Text(version[0], version[1], version[2], version[3]));
    return true;
}

bool CFileInfo::add_ResourceVersion(LPCWSTR path) {
    DWORD size = GetFileVersionInfoSizeW(path, nullptr);
    if (size == 0) return false;
    // Rounded up to whole DWORDs, so 10 bytes take three; DWORD elements also align the block for
    // the structure read from it.
    std::vector<DWORD> block((size + sizeof(DWORD) - 1) / sizeof(DWORD));
    if (!GetFileVersionInfoW(path, 0, size, block.data())) return false;
    void* found = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), u"\\", &found, &length) || length < sizeof(VS_FIXEDFILEINFO))
        return false;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(found);
    add(u"Version", version_Text(HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                                 HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS)));
    // One translation is two WORDs, hence 4 bytes. Without it the texts cannot be looked up, but
    // the Version entry already counts as success.
    if (!VerQueryValueW(block.data(), u"\\VarFileInfo\\Translation", &found, &length) || length < 4)
        return true;
    const auto* translation = static_cast<const WORD*>(found);
    // The language goes into the high half and the code page into the low one: 0x0407 and 0x04B0
    // give 0x040704B0, written "040704b0" in the query. Further translations are not looked at.
    const DWORD language = static_cast<DWORD>(translation[0]) << 16 | translation[1];
    for (const char16_t* name : {u"CompanyName", u"FileDescription", u"FileVersion", u"InternalName",
                                 u"LegalCopyright", u"OriginalFilename", u"ProductName", u"ProductVersion"}) {
        // The file version is the build's own numbers, as the resource compiler writes them ("1,0,0,0").
        if (std::u16string_view(name) == u"FileVersion") {
            add(name,
                version_Text(HIWORD(fixed->dwFileVersionMS), LOWORD(fixed->dwFileVersionMS),
                             HIWORD(fixed->dwFileVersionLS), LOWORD(fixed->dwFileVersionLS), u"%d,%d,%d,%d"));
            continue;
        }
        const std::u16string query = text::format(u"\\StringFileInfo\\%08x\\%s", language, name);
        // A text the resource lacks is skipped. The found text lies inside block, so it must be
        // copied by add before block goes away.
        if (VerQueryValueW(block.data(), query.c_str(), &found, &length))
            add(name, static_cast<const char16_t*>(found));
    }
    return true;
}

}  // namespace general
