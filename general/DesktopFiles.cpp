/*
 * Finds the user's data and config folders, escapes text for desktop entries, and replaces whole
 * files. set_DefaultApplication ties the parts together: it reads the list from the config folder
 * into lines, edits them in memory and hands the full text to write_FileAtomically. The escaping
 * functions only build strings and touch no file.
 */
#include "general/DesktopFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace general {

namespace {

std::string xdg_Folder(const char* variable, const char* fallback) {
    // Only an absolute path counts; an unset, empty or relative value falls through to HOME.
    if (const char* value = std::getenv(variable); value && *value == '/') return value;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/" + fallback;
    return {};
}

// Creates the folders above the last slash and not the last component: "/a/b/c" makes "/a" and
// "/a/b". Results are ignored because an existing folder also fails; a folder that is really
// missing shows up when the caller creates its file.
void make_Folders(const std::string& path) {
    for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
        ::mkdir(path.substr(0, at).c_str(), 0755);
    }
}

}  // namespace

std::string get_DataHome() {
    return xdg_Folder("XDG_DATA_HOME", ".local/share");
}

std::string get_ConfigHome() {
    return xdg_Folder("XDG_CONFIG_HOME", ".config");
}

std::string escape_DesktopValue(std::string_view value) {
    std::string out;
    for (char c : value) {
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

std::string quote_ExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        // The escape goes in before the character itself: a"5% becomes "a\"5%%" with the outer
        // quotes.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        if (c == '%') quoted += '%';
        quoted += c;
    }
    return quoted + "\"";
}

bool write_FileAtomically(const std::string& path, std::string_view content, unsigned mode) {
    make_Folders(path);
    // The temporary file sits in the target's folder because rename replaces a file in one step
    // only within one file system.
    std::string partial = path + ".XXXXXX";
    int descriptor = ::mkstemp(partial.data());
    if (descriptor < 0) return false;
    // mkstemp creates the file for its owner alone, so the requested mode is set explicitly.
    bool ok = ::fchmod(descriptor, mode) == 0;
    for (std::size_t done = 0; ok && done < content.size();) {
        // A write may take only part of the data, so the loop goes on from the bytes already done;
        // empty content skips it.
        ssize_t written = ::write(descriptor, content.data() + done, content.size() - done);
        ok = written > 0;
        if (ok) done += static_cast<std::size_t>(written);
    }
    // close comes first in the condition so that the descriptor is released after a failed write
    // too.
    ok = ::close(descriptor) == 0 && ok;
    if (!ok || ::rename(partial.c_str(), path.c_str()) != 0) {
        ::unlink(partial.c_str());
        return false;
    }
    return true;
}

bool set_DefaultApplication(const std::string& mimeType, const std::string& desktopFile) {
    std::string config = get_ConfigHome();
    if (config.empty()) return false;
    std::string path = config + "/mimeapps.list";
    std::vector<std::string> lines;
    {
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    const std::string section = "[Default Applications]";
    const std::string entry = mimeType + "=" + desktopFile;
    bool inSection = false, done = false;
    // Where a new entry would go; npos means that the section was not found. With the section
    // header at 0, one entry at 1 and the next header at 2, it becomes 2.
    std::size_t sectionEnd = std::string::npos;
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        if (!lines[i].empty() && lines[i][0] == '[') {
            if (inSection) {
                sectionEnd = i;
                break;
            }
            inSection = lines[i] == section;
            if (inSection) sectionEnd = lines.size();
            continue;
        }
        // Comparing the "=" as well keeps a type from matching a longer one that begins with it.
        if (inSection && lines[i].compare(0, mimeType.size() + 1, mimeType + "=") == 0) {
            lines[i] = entry;
            done = true;
        }
    }
    if (!done) {
        if (sectionEnd == std::string::npos) {
            lines.push_back(section);
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
        }
    }
    std::ostringstream content;
    for (const auto& line : lines)
        content << line << '\n';
    return write_FileAtomically(path, content.str());
}

}  // namespace general
