// Files and folders of the system-services object.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "general/DesktopFiles.h"
#include "general/General.h"
#include "general/TextRing.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/sync.h"

namespace general {

namespace {

// With follow off, a symbolic link is described itself and not the file it leads to; remove_Folder
// depends on that.
bool native_Stat(LPCWSTR path, struct stat& status, bool follow = true) {
    std::string native = win::to_NativePath(text::view(path));
    return (follow ? ::stat(native.c_str(), &status) : ::lstat(native.c_str(), &status)) == 0;
}

// Keeps the closing separator: "/tmp/a.txt" gives "/tmp/", and a name without a separator gives an
// empty text.
std::u16string folder_Of(std::u16string_view path) {
    std::size_t at = path.find_last_of(u"\\/");
    return at == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, at + 1));
}

}  // namespace

LPCWSTR CGeneral::get_TempPath() {
    LPWSTR position = ring_Position();
    if (!position) return nullptr;
    DWORD length = GetTempPathW(TEXT_SIZE, position);
    // A length of TEXT_SIZE or more is the room that would be needed, not a written path. Nothing
    // is committed then, so the ring entry stays free.
    if (length == 0 || length >= static_cast<DWORD>(TEXT_SIZE)) return nullptr;
    CTextRing::current().commit();
    return position;
}

LPCWSTR CGeneral::create_TempFile(LPCWSTR suffix) {
    LPCWSTR folder = get_TempPath();
    if (!folder) return nullptr;
    // The suffixed name is made exclusively, never over an existing file (the temporary folder is shared):
    // a taken name costs a new number.
    for (int attempt = 0; attempt < 16; ++attempt) {
        char16_t name[MAX_PATH];
        // With the number 0 the call picks a free name and also creates an empty file under it.
        if (!GetTempFileNameW(folder, u"vmorav", 0, name)) return nullptr;
        // Without a suffix that created file is itself the result.
        if (!suffix) return ring_Put(name);
        std::u16string suffixed = std::u16string(name) + suffix;
        HANDLE file = CreateFileW(suffixed.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        // The file without the suffix merely reserved the name and goes whether or not the
        // suffixed one could be made.
        DeleteFileW(name);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return ring_Put(suffixed);
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return nullptr;
    }
    return nullptr;
}

LPCWSTR CGeneral::get_CurrentFolder() {
    LPWSTR position = ring_Position();
    if (!position) return nullptr;
    // One unit less than the buffer holds: the longest accepted path has 8190 units, which puts
    // the separator at index 8190 and the terminator at 8191, the last place.
    DWORD length = GetCurrentDirectoryW(TEXT_SIZE - 1, position);
    if (length == 0 || length >= static_cast<DWORD>(TEXT_SIZE - 1)) return nullptr;
    // A separator is always appended, so a root folder ends in two.
    position[length] = win::separator_Of(std::u16string_view(position, length));
    position[length + 1] = 0;
    CTextRing::current().commit();
    return position;
}

bool CGeneral::set_CurrentFolder(LPCWSTR folder) {
    return folder && SetCurrentDirectoryW(folder);
}

// Folders have attributes too, so they count as existing.
bool CGeneral::file_Exists(LPCWSTR path) {
    return path && GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES;
}

bool CGeneral::can_Write(LPCWSTR path) {
    // Append mode would create a missing file, so existence is checked first.
    if (!file_Exists(path)) return false;
    // Appending opens the file for writing without emptying it. Folders fail here.
    FILE* file = _wfopen(path, u"a");
    if (!file) return false;
    std::fclose(file);
    return true;
}

// Judges the folder part of a path: "/tmp/a.txt" asks about "/tmp/", while "/tmp/dir/" asks about
// that folder itself.
bool CGeneral::can_EnterFolder(LPCWSTR path) {
    if (!path || !*path) return false;
    LPCWSTR full = get_FullPathName(path);
    if (!full) return false;
    std::u16string folder(text::view(full));
    // The last component goes unless the path ends in a separator.
    if (!win::is_Separator(text::view(path).back())) folder = folder_Of(folder);
    if (folder.empty()) return false;
    // Whether the folder could be made current, without changing the current folder of the whole process.
    std::string native = win::to_NativePath(folder);
    struct stat status {};
    // For a folder the execute permission is the right to enter it.
    return ::stat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           ::access(native.c_str(), X_OK) == 0;
}

bool CGeneral::delete_File(LPCWSTR path) {
    return path && DeleteFileW(path);
}

bool CGeneral::rename_File(LPCWSTR newName, LPCWSTR oldName) {
    return newName && oldName && MoveFileW(oldName, newName);
}

// Without recursive, a folder that still has entries is not removed.
bool CGeneral::remove_Folder(LPCWSTR folder, bool recursive) {
    if (!folder) return false;
    if (recursive) {
        std::u16string pattern = std::u16string(folder) + u"\\*.*";
        WIN32_FIND_DATAW data{};
        HANDLE find = FindFirstFileW(pattern.c_str(), &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                std::u16string_view name = data.cFileName;
                // These two stand for the folder itself and the one above; entering them would
                // carry the deletion out of the tree. The continue still goes on to FindNextFileW.
                if (name == u"." || name == u"..") continue;
                std::u16string entry = std::u16string(folder) + u"\\" + std::u16string(name);
                // Must be read without following links, as a link to a folder could otherwise pass
                // for a real folder and have its target emptied.
                struct stat status {};
                // A link is removed itself; what it points to is never entered.
                if (native_Stat(entry.c_str(), status, false) && S_ISLNK(status.st_mode)) {
                    ::unlink(win::to_NativePath(entry).c_str());
                } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    remove_Folder(entry.c_str(), true);
                } else {
                    DeleteFileW(entry.c_str());
                }
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
    }
    // Failures on single entries are not reported above; whatever remains makes this call fail,
    // and so its result speaks for the whole tree.
    return RemoveDirectoryW(folder);
}

DWORD CGeneral::get_FileSize(LPCWSTR path) {
    if (!path) return 0;
    HANDLE file = CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 0;
    LARGE_INTEGER size{};
    BOOL ok = GetFileSizeEx(file, &size);
    CloseHandle(file);
    // Keeps the low 32 bits of the size: a file of 5 GiB, 5368709120 bytes, gives 1073741824.
    return ok ? static_cast<DWORD>(size.QuadPart & 0xFFFFFFFF) : 0;
}

bool CGeneral::copy_File(LPCWSTR target, LPCWSTR source) {
    // The copy is written beside the target and replaces it only when complete: a missing source or a failed
    // copy leaves the old target as it was.
    return target && source && CopyFileW(source, target, FALSE);
}

bool CGeneral::move_File(LPCWSTR target, LPCWSTR source) {
    // Replaces the target in one step; a missing source leaves it as it was.
    return target && source && MoveFileExW(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED);
}

bool CGeneral::create_Folder(LPCWSTR folder) {
    if (!folder) return false;
    if (CreateDirectoryW(folder, nullptr)) return true;
    // Only a folder counts as already there; a file of that name does not.
    if (GetLastError() == ERROR_ALREADY_EXISTS && is_Folder(folder)) return true;
    return can_EnterFolder(folder);
}

bool CGeneral::make_Path(LPCWSTR path) {
    if (!path) return false;
    std::u16string normalized(text::view(path));
    // Works in the string's own buffer and may shorten the text, so the string is cut at the new
    // terminator afterwards.
    normalize_Path(normalized.data());
    normalized.resize(text::length(normalized.c_str()));
    std::size_t last = normalized.rfind(u'\\');
    // A bare file name needs no folder, which counts as success.
    if (last == std::u16string::npos) return true;
    // Makes the folder that ends at the backslash `end`, making the folder above it first when needed.
    auto make = [&](auto&& self, std::size_t end) -> bool {
        // The backslash stays on the folder, so that can_EnterFolder, which create_Folder falls
        // back on, judges this folder and not the one above. For "a\b\c.txt" this is first "a\b\"
        // and then, if that fails, "a\".
        std::u16string folder = normalized.substr(0, end + 1);
        if (create_Folder(folder.c_str())) return true;
        // At the leading backslash nothing is left above, and end - 1 would wrap around.
        if (end == 0) return false;
        std::size_t above = normalized.rfind(u'\\', end - 1);
        if (above == std::u16string::npos) return false;
        // The result is not needed: if the folder above could not be made, the second attempt
        // below fails as well.
        self(self, above);
        return create_Folder(folder.c_str());
    };
    return make(make, last);
}

bool CGeneral::create_Shortcut(LPCWSTR link, LPCWSTR target) {
    if (!link || !target) return false;
    LPCWSTR full = get_FullPathName(target);
    // If no full path can be had, the target is used as given.
    std::u16string_view path = text::view(full ? full : target);
    // A desktop entry: programs are started, anything else is opened as a link.
    std::string native = win::to_NativePath(path);
    struct stat status {};
    // Folders usually have the execute permission too, so the target must also be a regular file
    // to count as a program.
    bool program = ::stat(native.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                   ::access(native.c_str(), X_OK) == 0;
    // Quoted here for the command line and escaped later as a desktop value. Readers undo the two
    // in reverse, so the order matters.
    std::string quoted = quote_ExecArgument(native);
    std::string description = text::to_Utf8(text::view(target));
    std::size_t slash = native.rfind('/');
    std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    std::string entry = "[Desktop Entry]\nVersion=1.0\n";
    entry += program ? "Type=Application\n" : "Type=Link\n";
    entry += "Name=" + escape_DesktopValue(name) + "\n";
    entry += "Comment=" + escape_DesktopValue(description) + "\n";
    if (program) {
        entry += "Exec=" + escape_DesktopValue(quoted) + "\n";
    } else {
        std::string url = "file://";
        // The bytes must be unsigned: isalnum is undefined for negative values, and a
        // sign-extended one would not print as two digits.
        for (unsigned char c : native) {
            bool plain = std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~';
            if (plain) {
                url += static_cast<char>(c);
            } else {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", c);
                url += hex;
            }
        }
        entry += "URL=" + url + "\n";
    }
    FILE* file = _wfopen(link, u"wb");
    if (!file) return false;
    bool written = std::fwrite(entry.data(), 1, entry.size(), file) == entry.size();
    // Buffered data may reach the disk only now, so closing can fail too. The close stands first
    // in the condition so that it runs even after a failed write.
    written = std::fclose(file) == 0 && written;
    // Marks the entry of a program as executable, which desktops commonly ask for before they
    // start it.
    if (written && program) ::chmod(win::to_NativePath(text::view(link)).c_str(), 0755);
    return written;
}

std::u16string CGeneral::search_In(std::u16string_view folders, std::u16string_view name) {
    std::u16string list(folders), file(name);
    char16_t found[TEXT_SIZE];
    // A null list makes SearchPathW use the system's own search path.
    DWORD length =
        SearchPathW(list.empty() ? nullptr : list.c_str(), file.c_str(), nullptr, TEXT_SIZE, found, nullptr);
    // Zero means not found; a length of TEXT_SIZE or more means the path did not fit, and both
    // give an empty text.
    if (length == 0 || length >= static_cast<DWORD>(TEXT_SIZE)) return {};
    return std::u16string(found, length);
}

// Tries the cheap places first: the name as given, its last component in the system's search path
// and then in the given folders, the user if allowed, and finally PATH. The first hit wins.
LPCWSTR CGeneral::find_File(LPCWSTR name, LPCWSTR folder, bool ask) {
    if (!name || !*name) return nullptr;
    if (file_Exists(name)) return get_FullPathName(name);
    std::u16string_view view = text::view(name);
    std::size_t separator = view.find_last_of(u"\\/");
    // The folder part of the name is dropped for these searches: "x\y\z.dll" is looked for as
    // "z.dll".
    std::u16string_view component =
        separator == std::u16string_view::npos ? view : view.substr(separator + 1);
    if (!component.empty()) {
        std::u16string found = search_In({}, component);
        if (found.empty() && folder && *folder) found = search_In(text::view(folder), component);
        if (!found.empty()) return ring_Put(found);
    }
    if (ask) {
        std::u16string chosen = ask_FindFile(view);
        // The user can type a name that does not exist, so the answer is checked before it is
        // taken.
        if (!chosen.empty() && file_Exists(chosen.c_str())) return ring_Put(chosen);
    }
    // Asked again because the file may have appeared in the meantime, for instance while the
    // dialog was open.
    if (file_Exists(name)) return get_FullPathName(name);
    // The folders of PATH, the current folder first.
    std::u16string folders = u".";
    if (const char* path = std::getenv("PATH")) {
        folders += u';';
        // PATH separates with colons and the search list with semicolons: "/usr/bin:/bin" becomes
        // ".;/usr/bin;/bin".
        for (char16_t c : text::from_Utf8(path))
            folders += c == u':' ? u';' : c;
    }
    // Unlike the earlier searches, this one uses the whole name with its folder part.
    std::u16string found = search_In(folders, view);
    return found.empty() ? nullptr : ring_Put(found);
}

int CGeneral::compare_FileTimes(LPCWSTR a, LPCWSTR b) {
    if (!a || !b) return 0;
    struct stat first {
    }, second{};
    if (!native_Stat(a, first) || !native_Stat(b, second)) return 0;
    // Compares whole seconds, so two files changed within the same second count as equal.
    if (first.st_mtime < second.st_mtime) return -1;
    return first.st_mtime > second.st_mtime ? 1 : 0;
}

}  // namespace general
