/*
 * Connects an installed program to the Linux desktop through the XDG data folders.
 * find_InstalledForms locates the data beside the program, and the folder it returns is what
 * read_InstalledTypes and set_Thumbnails expect as forms. Default applications are set by running
 * xdg-mime as a child process, whereas the thumbnailer is written straight into the user's data
 * folder. The functions keep no state between calls: the environment and the files are read afresh
 * each time. File and tool failures come back as false, nullopt or an empty result.
 */
#include "TavOpt/desktop/InstalledTypes.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/text/text.h"
#include "platform/win/desktopentry.h"
#include "platform/win/process.h"
#include "platform/win/sync.h"

namespace opt::desktop {

namespace fs = std::filesystem;

namespace {

constexpr const char* kMenuEntry = "applications/ostrelle.desktop";
constexpr const char* kPackage = "mime/packages/ostrelle.xml";
constexpr const char* kThumbnailer = "thumbnailers/ostrelle.thumbnailer";
constexpr DWORD kToolTimeLimit = 20000;  // milliseconds

// The error_code overload keeps an unreadable path from throwing; it simply counts as no file.
bool is_File(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

std::optional<std::string> read_File(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The variable counts only when it holds an absolute path; otherwise the fallback is placed under
// HOME. With HOME=/home/u and ".local/share" the result is /home/u/.local/share. It is empty when
// neither variable helps, and callers must check for that.
std::string xdg_Folder(const char* variable, const char* fallback) {
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/" + fallback;
    return {};
}

// An unset or empty XDG_DATA_DIRS gives the two standard folders. Empty parts are dropped, so
// "/a::/b" yields /a and /b, in the order of the search.
std::vector<std::string> system_Folders() {
    const char* list = std::getenv("XDG_DATA_DIRS");
    const std::string text = list && *list ? list : "/usr/local/share:/usr/share";
    std::vector<std::string> folders;
    std::istringstream parts(text);
    for (std::string folder; std::getline(parts, folder, ':');)
        if (!folder.empty()) folders.push_back(folder);
    return folders;
}

// The attribute's value inside one tag, or empty.
std::string attribute(const std::string& tag, const std::string& name) {
    // In <glob pattern="*.ged"/> the key pattern=" is found at 6 and is 9 long, so the value
    // starts at 15 and ends before the quote at 20: five characters, *.ged. Only double quotes are
    // recognised and entities are not decoded.
    const std::string key = name + "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string::npos) return {};
    const std::size_t end = tag.find('"', at + key.size());
    return end == std::string::npos ? std::string() : tag.substr(at + key.size(), end - at - key.size());
}

}  // namespace

std::optional<std::string> find_InstalledForms(const std::string& program) {
    std::error_code error;
    // canonical follows symbolic links, so a link to the program leads to the real install folder.
    // It fails when the program does not exist.
    const fs::path real = fs::canonical(program, error);
    if (error) return std::nullopt;
    const fs::path folder = real.parent_path();
    // For a program in /opt/x/lib/ostrelle the first candidate is /opt/x/share. A folder counts
    // only when it holds both the menu entry and the MIME package, and the first match wins.
    for (const fs::path& forms : {folder / ".." / ".." / "share", folder / "desktop"}) {
        if (is_File(forms / kMenuEntry) && is_File(forms / kPackage))
            return fs::weakly_canonical(forms, error).string();
    }
    return std::nullopt;
}

// Scans the package tag by tag instead of using an XML parser. A mime-type tag sets the current
// type, the globs after it are filed under that type, and the closing tag clears it, so a glob
// outside a mime-type is ignored. An unclosed tag ends the scan but keeps what was found.
std::map<std::string, std::string> read_InstalledTypes(const std::string& forms) {
    std::map<std::string, std::string> types;
    const auto package = read_File(fs::path(forms) / kPackage);
    if (!package) return types;
    std::string type;
    for (std::size_t at = package->find('<'); at != std::string::npos; at = package->find('<', at + 1)) {
        const std::size_t end = package->find('>', at);
        if (end == std::string::npos) break;
        const std::string tag = package->substr(at, end - at + 1);
        if (tag.rfind("<mime-type ", 0) == 0)
            type = attribute(tag, "type");
        else if (tag.rfind("</mime-type", 0) == 0)
            type.clear();
        else if (tag.rfind("<glob ", 0) == 0 && !type.empty())
            types.emplace(attribute(tag, "pattern"), type);
    }
    return types;
}

bool is_EntryKnown(const std::string& entry) {
    std::vector<std::string> folders = {xdg_Folder("XDG_DATA_HOME", ".local/share")};
    for (const std::string& folder : system_Folders())
        folders.push_back(folder);
    // The user's folder can be empty here. Without the check, the path would become relative to
    // the working directory.
    for (const std::string& folder : folders)
        if (!folder.empty() && is_File(fs::path(folder) / "applications" / entry)) return true;
    return false;
}

bool set_DefaultEntry(const std::string& type, const std::string& entry) {
    win::ProcessStart start;
    start.program = win::find_Program(u"xdg-mime");
    if (start.program.empty()) return false;
    // The first argument is the program's own name; xdg-mime then expects the desktop entry before
    // the type.
    start.arguments = {u"xdg-mime", u"default", text::from_Utf8(entry), text::from_Utf8(type)};
    PROCESS_INFORMATION child{};
    if (!win::start_Process(start, &child)) return false;
    // The wait blocks the caller for at most 20 seconds. A tool still running then is terminated
    // and counts as failed, and its exit code is not read.
    const bool ended = WaitForSingleObject(child.hProcess, kToolTimeLimit) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(child.hProcess, 1);
    DWORD status = 1;
    const bool ok = ended && GetExitCodeProcess(child.hProcess, &status) && status == 0;
    CloseHandle(child.hProcess);
    CloseHandle(child.hThread);
    return ok;
}

bool set_Thumbnails(const std::string& forms, const std::string& program, bool on) {
    const std::string data = xdg_Folder("XDG_DATA_HOME", ".local/share");
    if (data.empty()) return false;
    const fs::path target = fs::path(data) / kThumbnailer;
    std::error_code error;
    if (!on) {
        // Removing a file that is not there sets no error, so switching off twice succeeds both
        // times.
        fs::remove(target, error);
        return !error;
    }
    const auto form = read_File(fs::path(forms) / kThumbnailer);
    const fs::path sippin = fs::path(program).parent_path() / "Sippin";
    // Nothing is written unless the install has a thumbnailer form and the thumbnail program lies
    // beside the main program.
    if (!form || !is_File(sippin)) return false;
    // The thumbnail program by its full path; its arguments stay.
    std::istringstream lines(*form);
    std::string content;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("TryExec=", 0) == 0) {
            line = "TryExec=" + sippin.string();
        } else if (line.rfind("Exec=", 0) == 0) {
            // Only the text before the first blank is replaced; "Exec=name %i %o" keeps " %i %o".
            // Without a blank there are no arguments to keep.
            const std::size_t blank = line.find(' ');
            // The file format escapes the backslashes of the quoted program once more.
            std::string exec;
            for (char c : win::make_ExecLine(sippin.string(), "")) {
                if (c == '\\') exec += '\\';
                exec += c;
            }
            line = "Exec=" + exec + (blank == std::string::npos ? std::string() : line.substr(blank));
        }
        content += line + "\n";
    }
    fs::create_directories(target.parent_path(), error);
    // The text goes to a neighbouring ".new" file first and is then renamed over the target, so a
    // reader does not meet a half-written thumbnailer. The inner block closes the stream before
    // the rename.
    const fs::path partial = target.string() + ".new";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!(out << content) || !out.flush()) return false;
    }
    fs::rename(partial, target, error);
    if (error) fs::remove(partial, error);
    return is_File(target);
}

}  // namespace opt::desktop
