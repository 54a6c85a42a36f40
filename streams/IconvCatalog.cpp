#include "streams/IconvCatalog.h"

#include <dirent.h>
#include <dlfcn.h>
#include <iconv.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/win/wholefile.h"

namespace streams {

namespace {

// The groups of encodings and, in capitals, every name they hold.
struct IconvCatalog {
    std::vector<IconvGroup> groups;
    std::unordered_set<std::string> names;
};

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// "ISO-8859-1//" -> "ISO-8859-1"
std::string strip_Slashes(std::string_view name) {
    while (!name.empty() && name.back() == '/')
        name.remove_suffix(1);
    return upper(std::string(name));
}

bool opens(const std::string& name) {
    iconv_t cd = iconv_open("UTF-16LE", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

// The folders glibc reads its gconv configuration from: GCONV_PATH first, then the folder beside libc.
std::vector<std::filesystem::path> gconv_Folders() {
    std::vector<std::filesystem::path> folders;
    if (const char* env = std::getenv("GCONV_PATH")) {
        std::stringstream list(env);
        std::string item;
        while (std::getline(list, item, ':'))
            if (!item.empty()) folders.emplace_back(item);
    }
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&iconv_open), &info) && info.dli_fname) {
        std::error_code ec;
        auto libc = std::filesystem::canonical(info.dli_fname, ec);
        if (!ec) folders.push_back(libc.parent_path() / "gconv");
    }
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/gconv", "/usr/lib64/gconv", "/usr/lib/gconv"})
        folders.emplace_back(dir);
    return folders;
}

bool is_ConfigBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// The first words of a line, split at blanks and tabs; returns how many of `words` it filled. One pass over
// the characters: the configuration has thousands of lines.
template <std::size_t N>
std::size_t split_ConfigWords(std::string_view line, std::string_view (&words)[N]) {
    std::size_t count = 0;
    std::size_t at = 0;
    for (auto& word : words)
        word = {};
    while (count < N) {
        while (at < line.size() && is_ConfigBlank(line[at]))
            ++at;
        if (at == line.size()) break;
        const std::size_t start = at;
        while (at < line.size() && !is_ConfigBlank(line[at]))
            ++at;
        words[count++] = line.substr(start, at - start);
    }
    return count;
}

// The names of the files in a folder. A plain directory read: a file system iterator builds a path object and
// asks for the type of each of the folder's hundreds of modules.
std::unordered_set<std::string> folder_FileNames(const std::filesystem::path& folder) {
    std::unordered_set<std::string> names;
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
    if (!listing) return names;
    names.reserve(512);
    while (const dirent* entry = ::readdir(listing.get()))
        names.emplace(entry->d_name);
    return names;
}

// A whole configuration file, empty when it cannot be read.
std::string file_Text(const std::filesystem::path& file) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    std::vector<BYTE> bytes;
    if (!in || !win::read_WholeFile(in.get(), bytes, win::get_WholeFileLimit())) return {};
    return std::string(bytes.begin(), bytes.end());
}

class CCatalogBuilder {
public:
    void add_Builtins() {
        // The encodings compiled into glibc; only the UTF-8 and ASCII names are sure to be one encoding each.
        static const std::vector<std::vector<const char*>> builtins = {
            {"UTF-8", "UTF8", "ISO-10646/UTF8", "ISO-10646/UTF-8", "ISO-IR-193", "OSF05010001"},
            {"ANSI_X3.4-1968", "ANSI_X3.4-1986", "ANSI_X3.4", "ISO-IR-6", "ISO_646.IRV:1991", "ASCII",
             "ISO646-US", "US-ASCII", "US", "IBM367", "CP367", "CSASCII", "OSF00010020"},
            {"UCS-4"},
            {"UCS-4LE"},
            {"UCS-2"},
            {"UCS-2LE"},
            {"UCS-2BE"},
            {"UNICODELITTLE"},
            {"UNICODEBIG"},
            {"WCHAR_T"},
            {"INTERNAL"}};
        for (const auto& names : builtins) {
            IconvGroup group;
            for (const char* name : names)
                if (opens(name)) group.names.emplace_back(name);
            if (!group.names.empty()) add_Group(std::move(group));
        }
    }

    // Reads one gconv configuration file: module names become groups, aliases join their module's group.
    // `modules` holds the file names in the folder, so that a module of the folder costs no look-up of
    // its own.
    void read_Config(const std::filesystem::path& file, const std::filesystem::path& folder,
                     const std::unordered_set<std::string>& modules) {
        const std::string text = file_Text(file);
        std::string_view words[4];
        for (std::size_t at = 0; at < text.size();) {
            std::size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string_view line(text.data() + at, end - at);
            at = end + 1;
            if (auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
            const std::size_t count = split_ConfigWords(line, words);
            const std::string_view kind = words[0];
            if (kind == "alias" && count >= 3) {
                aliases_.emplace_back(strip_Slashes(words[1]), strip_Slashes(words[2]));
            } else if (kind == "module" && count >= 4) {
                const std::string from = strip_Slashes(words[1]);
                std::string name = from == "INTERNAL" ? strip_Slashes(words[2]) : from;
                if (name.empty() || name == "INTERNAL" || known_.count(name)) continue;
                const std::string so = std::string(words[3]) + ".so";
                if (so.front() == '/') {
                    struct stat st {};
                    if (::stat(so.c_str(), &st) != 0) continue;
                } else if (!modules.count(so)) {
                    // A module in a sub-folder, or one the listing missed.
                    struct stat st {};
                    if (so.find('/') == std::string::npos || ::stat((folder / so).c_str(), &st) != 0)
                        continue;
                }
                add_Group(IconvGroup{{name}});
            }
        }
    }

    // The groups, and every name of them in capitals.
    IconvCatalog finish() {
        // The first alias line of a name is the one that counts.
        for (const auto& [alias, target] : aliases_)
            targets_.emplace(alias, target);
        for (const auto& [alias, target] : aliases_) {
            auto it = group_Of_.find(resolve(target));
            if (it == group_Of_.end() || known_.count(alias)) continue;
            groups_[it->second].names.push_back(alias);
            known_.insert(alias);
        }
        return {std::move(groups_), std::move(known_)};
    }

private:
    void add_Group(IconvGroup group) {
        for (const auto& name : group.names) {
            std::string key = upper(name);
            known_.insert(key);
            group_Of_.emplace(std::move(key), groups_.size());
        }
        groups_.push_back(std::move(group));
    }

    // Aliases may name other aliases; follow them a few steps.
    std::string resolve(std::string name) const {
        for (int hops = 0; hops < 8 && !group_Of_.count(name); ++hops) {
            auto it = targets_.find(name);
            if (it == targets_.end()) break;
            name = it->second;
        }
        return name;
    }

    std::vector<IconvGroup> groups_;
    std::unordered_map<std::string, std::size_t> group_Of_;
    std::unordered_set<std::string> known_;
    std::vector<std::pair<std::string, std::string>> aliases_;
    std::unordered_map<std::string, std::string> targets_;  // alias to what it names
};

IconvCatalog build_Catalog() {
    CCatalogBuilder builder;
    builder.add_Builtins();
    std::set<std::filesystem::path> seen;
    for (const auto& folder : gconv_Folders()) {
        std::error_code ec;
        auto real = std::filesystem::canonical(folder, ec);
        if (ec || !seen.insert(real).second) continue;
        std::vector<std::filesystem::path> files;
        if (std::filesystem::is_regular_file(real / "gconv-modules", ec))
            files.push_back(real / "gconv-modules");
        std::vector<std::filesystem::path> extra;
        for (const auto& entry : std::filesystem::directory_iterator(real / "gconv-modules.d", ec))
            if (entry.path().extension() == ".conf") extra.push_back(entry.path());
        std::sort(extra.begin(), extra.end());
        files.insert(files.end(), extra.begin(), extra.end());
        if (files.empty()) continue;
        const std::unordered_set<std::string> modules = folder_FileNames(real);
        for (const auto& file : files)
            builder.read_Config(file, real, modules);
    }
    return builder.finish();
}

const IconvCatalog& iconv_Catalog() {
    static const IconvCatalog built = build_Catalog();
    return built;
}

}  // namespace

const std::vector<IconvGroup>& get_IconvGroups() {
    return iconv_Catalog().groups;
}

bool is_IconvName(const std::string& name) {
    return iconv_Catalog().names.count(upper(name)) != 0;
}

}  // namespace streams
