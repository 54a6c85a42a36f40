// Special folders of the shell from the XDG user directories and base directories.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "platform/win/shell.h"

namespace {

// HOME counts only when it is absolute; otherwise the password entry of the effective user
// decides, and "/" is used when there is no entry.
std::string get_Home() {
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    std::vector<char> buffer(16384);
    // The strings of entry point into buffer, so the folder is copied into the result before
    // buffer goes. A missing user is no error for getpwuid_r: it returns 0 and leaves found null.
    passwd entry{}, *found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return "/";
}

// An XDG base directory: the variable when it holds an absolute path, else the fallback below the home.
std::string base_Folder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    return get_Home() + "/" + fallback;
}

// The value of NAME="..." in user-dirs.dirs: "$HOME/..." or an absolute path; nothing else counts.
std::string user_Folder(const char* name, const std::string& fallback) {
    // Read anew on each call, so a changed file takes effect without a restart; when it cannot be
    // opened the loop sees no line and the fallback is returned.
    std::ifstream file(base_Folder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs");
    // The prefix includes the equals sign and the opening quote and must begin the line, so
    // comments and indented lines do not match.
    std::string line, prefix = std::string(name) + "=\"";
    std::string found;
    while (std::getline(file, line)) {
        if (line.compare(0, prefix.size(), prefix) != 0) continue;
        std::size_t end = line.find('"', prefix.size());
        if (end == std::string::npos) continue;
        std::string value = line.substr(prefix.size(), end - prefix.size());
        // $HOME must be the whole value or be followed by '/': with the home "/home/u",
        // "$HOME/Music" becomes "/home/u/Music", while "$HOMES/x" is ignored. The loop goes on
        // after a match, so the last usable line wins.
        if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/'))
            found = get_Home() + value.substr(5);
        else if (!value.empty() && value[0] == '/')
            found = value;
    }
    return found.empty() ? fallback : found;
}

std::string special_Folder(int folder) {
    // The flag bits are masked off first: 0x801A, CSIDL_APPDATA with CSIDL_FLAG_CREATE, selects
    // 0x001A.
    switch (folder & ~CSIDL_FLAG_MASK) {
        case CSIDL_DESKTOP:
        case CSIDL_DESKTOPDIRECTORY:
            return user_Folder("XDG_DESKTOP_DIR", get_Home() + "/Desktop");
        case CSIDL_PERSONAL:
            return user_Folder("XDG_DOCUMENTS_DIR", get_Home());
        case CSIDL_MYPICTURES:
            return user_Folder("XDG_PICTURES_DIR", get_Home());
        case CSIDL_MYMUSIC:
            return user_Folder("XDG_MUSIC_DIR", get_Home());
        case CSIDL_MYVIDEO:
            return user_Folder("XDG_VIDEOS_DIR", get_Home());
        case CSIDL_TEMPLATES:
            return user_Folder("XDG_TEMPLATES_DIR", get_Home());
        case CSIDL_APPDATA:
            return base_Folder("XDG_CONFIG_HOME", ".config");
        case CSIDL_LOCAL_APPDATA:
            return base_Folder("XDG_DATA_HOME", ".local/share");
        case CSIDL_INTERNET_CACHE:
            return base_Folder("XDG_CACHE_HOME", ".cache");
        case CSIDL_CDBURN_AREA:
            return base_Folder("XDG_CACHE_HOME", ".cache") + "/burn";
        case CSIDL_PROFILE:
            return get_Home();
        default:
            return {};
    }
}

}  // namespace

namespace win {

std::u16string get_SpecialFolder(int folder) {
    std::string path = special_Folder(folder);
    // Stops at one character so that the root stays "/" and does not become empty, which would
    // mean an unknown folder.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return from_NativePath(path);
}

}  // namespace win

HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
    if (!path) return E_INVALIDARG;
    // From here on a failure leaves an empty string in the buffer.
    path[0] = 0;
    std::u16string found = win::get_SpecialFolder(folder);
    if (found.empty()) return E_INVALIDARG;
    // A path of MAX_PATH units would leave no room for the terminator; this limit is what makes
    // the copy at the end fit.
    if (found.size() >= MAX_PATH) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    if (!PathIsDirectoryW(found.c_str())) {
        if (!(folder & CSIDL_FLAG_CREATE)) return E_FAIL;
        // ERROR_ALREADY_EXISTS is accepted because someone else may create the folder between the
        // test above and this call.
        int error = SHCreateDirectoryExW(nullptr, found.c_str(), nullptr);
        if (error != ERROR_SUCCESS && error != ERROR_ALREADY_EXISTS) return HRESULT_FROM_WIN32(error);
    }
    std::memcpy(path, found.c_str(), (found.size() + 1) * sizeof(char16_t));
    return S_OK;
}
