/*
 * Copies a fixed list of forms into the user's data folder, rewriting the commands in three of
 * them to full program paths on the way. running_Places() gathers the folders and programs from
 * the environment and the program's location, register_Desktop() compares and writes, and
 * update_DesktopCaches() then lets the desktop's own tools read the result. The cache step belongs
 * after the writing, as the tools index what lies in the folders at that moment.
 */
#include "Quivet/app/DesktopRegistration.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/text/text.h"
#include "platform/win/datafolder.h"
#include "platform/win/desktopentry.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "platform/win/process.h"
#include "platform/win/sync.h"

namespace quivet {

namespace {

constexpr const char* kMenuEntry = "applications/ostrelle.desktop";
constexpr const char* kThumbnailer = "thumbnailers/ostrelle.thumbnailer";
constexpr const char* kViewerEntry = "applications/ostrelle-sievlook.desktop";

std::optional<std::string> read_File(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// stat follows links, so a link to a regular file counts while a folder of that name does not.
bool is_File(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The command of "Exec=" and "TryExec=" lines becomes the program's full path; the arguments and field codes
// after it stay.
std::string point_At(const std::string& form, const std::string& program) {
    std::istringstream lines(form);
    std::string line, out;
    // Desktop entries treat a backslash in a value as an escape, so each one is doubled to be read
    // back as a single one.
    auto escaped = [](const std::string& value) {
        std::string text;
        for (char c : value) {
            if (c == '\\') text += '\\';
            text += c;
        }
        return text;
    };
    while (std::getline(lines, line)) {
        if (line.rfind("TryExec=", 0) == 0) {
            line = "TryExec=" + escaped(program);
        } else if (line.rfind("Exec=", 0) == 0) {
            // The form's command ends at the first blank, so it must not contain one itself.
            // "Exec=quivet %F" keeps " %F" and gets the new command in front of it; a line without
            // a blank has no arguments to keep.
            const std::size_t blank = line.find(' ');
            const std::string arguments = blank == std::string::npos ? "" : line.substr(blank);
            line = "Exec=" + escaped(win::make_ExecLine(program, "")) + arguments;
        }
        out += line + "\n";
    }
    return out;
}

// Writes to a ".new" file beside the target and then moves it over, so a reader finds the old or
// the new content and not half of one. The path must contain a slash, since the part before it is
// created as the folder. A folder that cannot be created shows up as the failed open.
bool write_Whole(const std::string& path, const std::string& content) {
    const std::size_t slash = path.rfind('/');
    std::error_code ignored;
    std::filesystem::create_directories(path.substr(0, slash), ignored);
    const std::u16string target = text::from_Utf8(path), temporary = text::from_Utf8(path + ".new");
    FILE* file = _wfopen(temporary.c_str(), u"wb");
    if (!file) return false;
    bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    // Buffered data may reach the disk only at the close, so its result counts too; it stands
    // first in the condition so that the file is closed even after a short write.
    written = std::fclose(file) == 0 && written;
    if (written && MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return true;
    DeleteFileW(temporary.c_str());
    return false;
}

// A null or empty list takes the fallback, and empty parts are dropped: "/a::/b:" gives "/a" and
// "/b". The last round starts at the text's end, finds nothing there and moves start past the
// size, which ends the loop.
std::vector<std::string> split_Folders(const char* list, const char* fallback) {
    const std::string text = list && *list ? list : fallback;
    std::vector<std::string> folders;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t colon = std::min(text.find(':', start), text.size());
        if (colon > start) folders.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    return folders;
}

std::string without_Slash(std::string folder) {
    // Stops at one character, so the root folder "/" stays itself.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

}  // namespace

// The forms folder has to hold every name listed here, because register_Desktop() gives up with -1
// at the first one it cannot read.
const std::vector<std::string>& desktop_Forms() {
    static const std::vector<std::string> forms = [] {
        std::vector<std::string> list = {kMenuEntry,
                                         kViewerEntry,
                                         "mime/packages/ostrelle.xml",
                                         kThumbnailer,
                                         "icons/hicolor/scalable/apps/ostrelle.svg",
                                         "icons/hicolor/scalable/mimetypes/ostrelle-document.svg"};
        for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"}) {
            const std::string folder = std::string("icons/hicolor/") + size + "x" + size;
            list.push_back(folder + "/apps/ostrelle.png");
            list.push_back(folder + "/mimetypes/ostrelle-document.png");
        }
        return list;
    }();
    return forms;
}

DesktopPlaces running_Places() {
    DesktopPlaces places;
    // Program names are appended to this folder without a separator, so it has to end in a slash.
    const std::string program = win::to_NativePath(win::get_ProgramFolder());
    const std::string data = win::to_NativePath(win::get_DataFolder());
    // A build folder keeps the forms in desktop/ beside the programs; an installed program in share/.
    places.forms = data == program ? program + "desktop" : without_Slash(data) + "/..";
    // The ".." has to be resolved because register_Desktop() compares folders as text:
    // "/usr/share/x/.." becomes "/usr/share" and can then equal a system folder.
    places.forms = win::to_NativePath(win::get_FullPath(text::from_Utf8(places.forms)));
    // A variable that is set but empty counts as unset. With neither usable, dataHome stays empty
    // and register_Desktop() answers -1.
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home)
        places.dataHome = home;
    else if (const char* user = std::getenv("HOME"); user && *user)
        places.dataHome = std::string(user) + "/.local/share";
    places.systemFolders = split_Folders(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
    places.program = program + "Quivet";
    places.sippin = program + "Sippin";
    places.sievlook = program + "Sievlook";
    return places;
}

// A failure midway leaves the files already written in place; the next call finds them equal,
// skips them and goes on with the rest.
int register_Desktop(const DesktopPlaces& places) {
    if (places.forms.empty() || places.dataHome.empty()) return -1;
    const std::string forms = without_Slash(places.forms);
    // The system's folders hold the forms: the desktop knows the program already.
    for (const std::string& folder : places.systemFolders)
        if (without_Slash(folder) == forms || is_File(without_Slash(folder) + "/" + kMenuEntry)) return 0;
    int written = 0;
    for (const std::string& name : desktop_Forms()) {
        std::optional<std::string> content = read_File(forms + "/" + name);
        if (!content) return -1;
        const std::string target = without_Slash(places.dataHome) + "/" + name;
        if (name == kMenuEntry) *content = point_At(*content, places.program);
        if (name == kThumbnailer && !places.thumbnails) {
            std::error_code ignored;
            // Only a real removal counts as a change; a thumbnailer that was not there leaves the
            // number as it is.
            if (std::filesystem::remove(target, ignored)) ++written;
            continue;
        }
        // An entry or thumbnailer without its program would only fail for every file.
        if (name == kThumbnailer || name == kViewerEntry) {
            const std::string& helper = name == kThumbnailer ? places.sippin : places.sievlook;
            if (!is_File(helper)) continue;
            *content = point_At(*content, helper);
        }
        // The comparison comes after the commands were rewritten, so a program that has moved gets
        // its entries written again. A missing target reads as no value and differs from any
        // content.
        if (read_File(target) == content) continue;
        if (!write_Whole(target, *content)) return -1;
        ++written;
    }
    return written;
}

void update_DesktopCaches(const std::string& dataHome) {
    const std::pair<const char16_t*, std::string> updates[] = {
        {u"update-mime-database", dataHome + "/mime"},
        {u"update-desktop-database", dataHome + "/applications"}};
    for (const auto& [tool, folder] : updates) {
        const std::u16string program = win::find_Program(tool);
        // Each tool is optional: one that is not found or does not start is passed over and the
        // other still gets its turn.
        if (program.empty()) continue;
        win::ProcessStart start;
        start.program = program;
        start.arguments = {tool, text::from_Utf8(folder)};
        PROCESS_INFORMATION information{};
        if (!win::start_Process(start, &information)) continue;
        // Blocks the caller until the tool has ended, so the two run one after the other.
        WaitForSingleObject(information.hProcess, INFINITE);
        CloseHandle(information.hProcess);
        CloseHandle(information.hThread);
    }
}

}  // namespace quivet
