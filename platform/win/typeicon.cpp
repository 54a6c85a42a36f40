/*
 * Finds a desktop icon for a file from its name alone, without opening the file itself. The
 * extension is looked up in the MIME database's glob lists to get a type, the type is turned into
 * a list of icon names from most to least specific, and the first PNG that exists under those
 * names is returned. Both lookups walk the same data folders, read from the environment on each
 * call, with the user's folder first so that it takes precedence.
 */
#include "platform/win/typeicon.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/text.h"

namespace win {

namespace {

// A variable that is set but empty counts as unset and gives the fallback.
std::string setting_Or(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

bool is_PlainFile(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to an icon is accepted; a folder of that name is not.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The desktop's data folders, the user's first.
std::vector<std::string> desktop_DataFolders() {
    std::vector<std::string> folders;
    std::string data = setting_Or("XDG_DATA_HOME", "");
    const std::string home = setting_Or("HOME", "");
    if (data.empty() && !home.empty()) data = home + "/.local/share";
    if (!data.empty()) folders.push_back(data);
    const std::string dirs = setting_Or("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    // Splits at colons and skips empty entries: "/a::/b" gives "/a" and "/b". Without a further
    // colon, end is the text's size and the next step ends the loop.
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        if (end > at) folders.push_back(dirs.substr(at, end - at));
        at = end + 1;
    }
    return folders;
}

std::string lowered_Ascii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

// The value of "key:value" lines of a file of the MIME database for the key; empty when missing.
std::string database_Value(const std::string& file, const std::string& key) {
    std::ifstream in(file);
    std::string line;
    // The colon must follow the key directly, so "image/x" does not match a line for "image/xyz".
    // The first match wins, and a file that cannot be opened reads as empty.
    while (std::getline(in, line))
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 && line[key.size()] == ':')
            return line.substr(key.size() + 1);
    return {};
}

}  // namespace

std::string mime_TypeOfName(std::u16string_view path) {
    std::string name = text::to_Utf8(path);
    // The folders are cut off first, so a dot in a folder's name is not taken for the start of an
    // extension.
    if (const auto slash = name.rfind('/'); slash != std::string::npos) name.erase(0, slash + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) return {};
    // Only the last extension counts: "a.tar.gz" looks for "*.gz", and a glob "*.tar.gz" is not
    // matched.
    const std::string glob = "*." + lowered_Ascii(name.substr(dot + 1));
    std::string best;
    long bestWeight = -1;
    for (const std::string& folder : desktop_DataFolders()) {
        // "weight:type:glob[:flags]"
        std::ifstream in(folder + "/mime/globs2");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            const auto first = line.find(':');
            const auto second = first == std::string::npos ? first : line.find(':', first + 1);
            if (second == std::string::npos) continue;
            const auto third = line.find(':', second + 1);
            // In "50:image/png:*.png" the colons are at 2 and 12 and there is no third, so the
            // pattern runs to the end of the line and the type is the 9 characters from 3.
            const std::string pattern =
                line.substr(second + 1, third == std::string::npos ? third : third - second - 1);
            if (lowered_Ascii(pattern) != glob) continue;
            const long weight = std::strtol(line.c_str(), nullptr, 10);
            // Of equal weights the first line stays.
            if (weight > bestWeight) {
                bestWeight = weight;
                best = line.substr(first + 1, second - first - 1);
            }
        }
        // A match in an earlier folder ends the search, even if a later folder has a glob of
        // higher weight.
        if (!best.empty()) break;
    }
    return best;
}

std::u16string type_IconFile(std::u16string_view path, int size) {
    const std::string type = mime_TypeOfName(path);
    if (type.empty() || size <= 0) return {};
    const std::vector<std::string> folders = desktop_DataFolders();
    std::vector<std::string> names;
    for (const std::string& folder : folders)
        if (std::string own = database_Value(folder + "/mime/icons", type); !own.empty())
            names.push_back(own);
    std::string dashed = type;
    for (char& c : dashed)
        if (c == '/') c = '-';
    // For "image/png" this is "image-png". It comes after the names the database gives for the
    // type and before the generic ones.
    names.push_back(dashed);
    for (const std::string& folder : folders)
        if (std::string generic = database_Value(folder + "/mime/generic-icons", type); !generic.empty())
            names.push_back(generic);
    const std::string sized = std::to_string(size) + "x" + std::to_string(size);
    // The name is the outermost loop, so a specific icon in the last folder still beats a generic
    // one in the first. Only the exact size is tried.
    for (const std::string& name : names)
        for (const std::string& folder : folders)
            for (const char* theme : {"hicolor", "Adwaita"}) {
                const std::string file =
                    folder + "/icons/" + theme + "/" + sized + "/mimetypes/" + name + ".png";
                if (is_PlainFile(file)) return text::from_Utf8(file);
            }
    return {};
}

}  // namespace win
