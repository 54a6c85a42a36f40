// Modules, the environment, the user, the system's and files' versions, and the two objects made on request.
#include <sys/utsname.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "general/ElfFile.h"
#include "general/FileInfo.h"
#include "general/General.h"
#include "general/TextRing.h"
#include "platform/resources/resources.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/win/env.h"
#include "platform/win/module.h"
#include "platform/win/path.h"

namespace general {

namespace {

// The distribution's name from os-release ("Debian GNU/Linux 12 (bookworm)"), or empty.
std::string distribution_Name() {
    // The first file that holds the entry wins. A file that cannot be opened yields no lines, so
    // the loop simply moves on to the next path.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);) {
            if (line.compare(0, 12, "PRETTY_NAME=") != 0) continue;
            std::string value = line.substr(12);
            // Quotes are removed only as a matching pair, and the size check keeps a lone quote
            // from being taken for both ends.
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            return value;
        }
    }
    return {};
}

}  // namespace

HMODULE CGeneral::load_Library(LPCWSTR file, bool asData) {
    if (!file) return nullptr;
    return LoadLibraryExW(file, nullptr, asData ? LOAD_LIBRARY_AS_DATAFILE : 0);
}

BOOL CGeneral::free_Library(HMODULE module) {
    return module ? FreeLibrary(module) : FALSE;
}

// Tries the name as given, then names built from its folder part, and finally falls back to the
// main program. A caller therefore gets the program's handle both for a null name and for a module
// that is not loaded.
HMODULE CGeneral::find_Module(LPCWSTR name) {
    HMODULE program = GetModuleHandleW(nullptr);
    if (!name) return program;
    if (HMODULE module = GetModuleHandleW(name)) return module;
    // The base name is the component before the last separator ("\Base\" gives Base).
    std::u16string_view view = text::view(name);
    std::size_t last = view.find_last_of(u"\\/");
    std::u16string base;
    if (last != std::u16string_view::npos) {
        // For "\Base\" last is 5 and before is 0, so start is 1 and the four characters "Base" are
        // taken. When last is 0, last - 1 would wrap round and the search would find the same
        // separator again, hence the separate case.
        std::size_t before = last == 0 ? std::u16string_view::npos : view.find_last_of(u"\\/", last - 1);
        std::size_t start = before == std::u16string_view::npos ? 0 : before + 1;
        base = view.substr(start, last - start);
    }
    // For Base the order is Base.dll, BaseDbg.dll, Base.exe, and the first one already loaded is
    // taken; nothing is loaded here.
    for (const char16_t* ending : {u".dll", u"Dbg.dll", u".exe"}) {
        std::u16string candidate = base + ending;
        if (HMODULE module = GetModuleHandleW(candidate.c_str())) return module;
    }
    return program;
}

LPCWSTR CGeneral::get_ModuleName(HMODULE module) {
    // The path is written straight into the ring's current position and becomes an entry only with
    // commit. The early returns skip commit, so a failed call uses up no entry.
    LPWSTR position = ring_Position();
    if (!position) return nullptr;
    // The path keeps its case: names on this file system differ by case.
    DWORD length = GetModuleFileNameW(module, position, TEXT_SIZE);
    // A length equal to the buffer size means that the path was cut, and a cut path is treated as
    // a failure.
    if (length == 0 || length >= static_cast<DWORD>(TEXT_SIZE)) return nullptr;
    CTextRing::current().commit();
    return position;
}

void* CGeneral::get_ProcAddress(HMODULE module, LPCWSTR name) {
    if (!module || !name) return nullptr;
    // Export names are looked up as single-byte text, so the name is converted first; one that
    // cannot be converted gives null.
    auto ansi = text::to_CodePage(text::view(name), text::CP_ACP);
    if (!ansi) return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module, ansi->c_str()));
}

LPCWSTR CGeneral::load_ModuleString(HMODULE module, UINT id) {
    LPWSTR position = ring_Position();
    if (!position) return nullptr;
    // A length of 0 counts as failure, so an empty string gives null just as a missing one does.
    if (LoadStringW(module, id, position, TEXT_SIZE) <= 0) return nullptr;
    CTextRing::current().commit();
    return position;
}

LPCWSTR CGeneral::get_EnvVar(LPCWSTR name) {
    if (!name || !ring_Attached()) return nullptr;
    auto value = win::get_Environment(text::view(name));
    return value ? ring_Put(*value) : nullptr;
}

bool CGeneral::set_EnvVar(LPCWSTR name, LPCWSTR value) {
    return name && value && SetEnvironmentVariableW(name, value);
}

LPCWSTR CGeneral::get_UserName() {
    LPCWSTR user = get_EnvVar(u"USER");
    // The result is never null, which is_Administrator relies on when it makes a view of it
    // without a check. The fallback is a literal and not a ring entry.
    return user ? user : u"UNKNOWN";
}

LPCWSTR CGeneral::get_LoginName() {
    return get_UserName();
}

BOOL CGeneral::is_Administrator() {
    std::u16string_view user = get_UserName();
    return text::equals_NoCase(user, u"root") || text::equals_NoCase(user, u"administrator");
}

LPCWSTR CGeneral::get_OsVersion() {
    // The kernel stands for the system's version, the distribution for its service-pack text.
    std::u16string name = u"unbekannt ";
    int build = 0;
    struct utsname system {};
    if (::uname(&system) == 0) {
        int major = 0, minor = 0, patch = 0;
        // A release such as "6.1.0-18" gives major 6, minor 1 and patch 0, and the patch is shown
        // as the build. Numbers that cannot be read stay 0; if uname fails, the preset name and
        // build 0 are used.
        std::sscanf(system.release, "%d.%d.%d", &major, &minor, &patch);
        name = text::format(u"%S%d.%d", system.sysname, major, minor);
        build = patch;
    }
    std::u16string distribution = text::from_Utf8(distribution_Name());
    return format_String(u"%s (build %d, %s)", name.c_str(), build, distribution.c_str());
}

DWORD CGeneral::get_FileVersion(LPCWSTR path) {
    if (!path) return 0;
    std::vector<unsigned> version = get_ElfVersion(win::to_NativePath(text::view(path)));
    if (version.empty()) return 0;
    // Padding with zeros makes index 2 valid for a short version such as "3.1".
    version.resize(4, 0);
    return MAKELONG(static_cast<WORD>(version[2]), static_cast<WORD>(version[0]));
}

IFileInfo* CGeneral::new_FileInfo(LPCWSTR path) {
    auto* info = new CFileInfo(this);
    // The object is returned whatever load makes of the path, so getting one does not show that
    // the file could be read.
    info->load(path);
    return info;
}

IModuleNode* CGeneral::new_ModuleTree(LPCWSTR name) {
    std::u16string path;
    if (name) {
        path = search_In({}, text::view(name));
        if (path.empty()) {
            // The library search is the second choice, used when search_In finds nothing. It works
            // on native paths, so the name is converted on the way in and the result on the way
            // out.
            std::string library = find_Library(win::to_NativePath(text::view(name)), "/", nullptr);
            if (!library.empty()) path = get_FullPathName(win::from_NativePath(library).c_str());
        }
    }
    // A root node is made even for a null name or a module that was not found; its path is then
    // empty and the second argument is false.
    auto* root = new CModuleNode(path, !path.empty(), nullptr);
    root->load(nullptr, false);
    return root;
}

}  // namespace general
