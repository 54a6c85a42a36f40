/*
 * Turns a help file name into a path by testing candidate places in a fixed order and returning
 * early at the first hit. The name is tried as given; after that just the part behind its last
 * slash is used. The user is asked only when an "hh.ini" entry carries a message and its file is
 * missing.
 */
#include "TavDlgX/help/HelpFileLookup.h"

#include "TavDlgX/RegisteredNames.h"
#include "general/IGeneral.h"
#include "platform/registry/registry.h"
#include "platform/win/inifile.h"
#include "platform/win/path.h"

namespace tavdlgx {

namespace {

constexpr char16_t kHelpFolders[] = u"Software\\Microsoft\\Windows\\HTML Help";
constexpr char16_t kSetup[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Setup";
// The longest entry of "hh.ini".
constexpr DWORD kEntrySize = 260;

bool exists(IGeneral& general, const std::u16string& path) {
    return !path.empty() && general.file_Exists(path.c_str());
}

std::u16string full_Path(IGeneral& general, const std::u16string& path) {
    const char16_t* full = general.get_FullPathName(path.c_str());
    return full ? full : path;
}

// Reads a string value below HKEY_LOCAL_MACHINE. The size is in bytes, and a value too long for
// the buffer fails, so it comes back empty just like a missing one.
std::u16string machine_Text(const char16_t* key, const char16_t* value) {
    char16_t buffer[MAX_PATH]{};
    DWORD size = sizeof buffer;
    if (RegGetValueW(HKEY_LOCAL_MACHINE, key, value, RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return {};
    return buffer;
}

// The folder and the name joined by a backslash unless the folder ends in one, in "/" or in ":".
std::u16string joined(std::u16string folder, const std::u16string& name) {
    if (!folder.empty() && folder.back() != u'\\' && folder.back() != u'/' && folder.back() != u':')
        folder += u'\\';
    return folder + name;
}

// The "files" entry of "hh.ini" in the shared folder: a path, then optionally "," and a message.
std::u16string listed_File(IGeneral& general, const std::u16string& shared, const std::u16string& bare,
                           const AskForHelpFile& ask) {
    if (shared.empty()) return {};
    char16_t entry[kEntrySize]{};
    GetPrivateProfileStringW(u"files", bare.c_str(), u"", entry, kEntrySize,
                             joined(shared, u"hh.ini").c_str());
    std::u16string path = entry, message;
    if (path.size() < 2) return {};
    // The first comma splits the entry and later ones stay in the message: "D:\a.chm,Insert the
    // disc, please" gives the path "D:\a.chm" and the message "Insert the disc, please".
    if (const auto comma = path.find(u','); comma != std::u16string::npos) {
        message = path.substr(comma + 1);
        path.erase(comma);
    }
    if (exists(general, path)) return full_Path(general, path);
    if (message.empty()) return {};
    // The file is tested again after each OK, so the user can supply it meanwhile. The loop ends
    // when it is there or the user declines.
    while (ask && ask(message) && !exists(general, path)) {
    }
    return path;
}

}  // namespace

std::u16string resolve_HelpFile(const std::u16string& name, const AskForHelpFile& ask) {
    IGeneral* services = general();
    if (!services || name.empty()) return {};
    IGeneral& g = *services;
    if (exists(g, name)) return full_Path(g, name);
    std::u16string path = name;
    for (char16_t& c : path)
        if (c == u'/') c = u'\\';
    const auto slash = path.find_last_of(u'\\');
    // "docs/en/a.chm" gives "a.chm". A name that ends in a slash leaves nothing to look for.
    const std::u16string bare = slash == std::u16string::npos ? path : path.substr(slash + 1);
    if (bare.empty()) return {};
    if (std::u16string beside = joined(win::get_ProgramFolder(), bare); exists(g, beside))
        return full_Path(g, beside);
    // A hit in the current folder skips the registry folder, but the shared places below still
    // come before it.
    const bool inCurrent = exists(g, bare);
    if (!inCurrent) {
        const std::u16string folder = machine_Text(kHelpFolders, bare.c_str());
        if (!folder.empty()) {
            if (std::u16string listed = joined(folder, bare); exists(g, listed)) return full_Path(g, listed);
        }
    }
    // The shared folder of this platform is the one the setup key names; there is no system folder to fall
    // back on.
    const std::u16string shared = machine_Text(kSetup, u"SharedDir");
    if (!shared.empty()) {
        if (std::u16string help = joined(joined(shared, u"Help"), bare); exists(g, help))
            return full_Path(g, help);
    }
    if (std::u16string listed = listed_File(g, shared, bare, ask); !listed.empty()) return listed;
    return inCurrent ? full_Path(g, bare) : std::u16string();
}

}  // namespace tavdlgx
