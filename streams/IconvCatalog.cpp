#include "streams/IconvCatalog.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <span>
#include <string>

#include "platform/win/module.h"
#include "platform/win/path.h"
#include "platform/win/wholefile.h"

namespace streams {

namespace {

// What a configuration byte is to the words of its line.
enum : std::uint8_t { kLetter, kBlank, kLineEnd };

constexpr std::array<std::uint8_t, 256> kByteKinds = [] {
    std::array<std::uint8_t, 256> kinds{};
    kinds[' '] = kinds['\t'] = kinds['\r'] = kBlank;
    kinds['\n'] = kinds['#'] = kLineEnd;  // a comment runs to the end of its line
    return kinds;
}();

// The capital of each letter of a word, above 0xFF so that a zero byte is a letter too; 0 for the bytes
// that end a word.
constexpr std::array<std::uint16_t, 256> kCapitals = [] {
    std::array<std::uint16_t, 256> capitals{};
    for (int c = 0; c < 256; ++c) {
        const int capital = c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
        capitals[c] = kByteKinds[c] == kLetter ? std::uint16_t(0x100 | capital) : 0;
    }
    return capitals;
}();

constexpr std::uint64_t kBytes = 0x0101010101010101ull;  // times a byte: that byte in each place

// Eight bytes with the ASCII letters a to z turned to capitals and every other byte as it was.
std::uint64_t capitals_Of(std::uint64_t chunk) {
    const std::uint64_t low7 = chunk & kBytes * 0x7F;
    const std::uint64_t fromA = low7 + kBytes * (0x80 - 'a');      // the top bit set from 'a' up
    const std::uint64_t pastZ = low7 + kBytes * (0x80 - 'z' - 1);  // and from past 'z' up
    const std::uint64_t small = fromA & ~pastZ & ~chunk & kBytes * 0x80;
    return chunk ^ (small >> 2);  // 0x80 >> 2 is the 0x20 between a letter and its capital
}

bool same(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size()) == 0;
}

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A name and its hash.
struct HashedName {
    std::string_view name;
    std::uint64_t hash = 0;
};

bool opens(const char* name) {
    iconv_t cd = iconv_open("UTF-16LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(cd);
    return true;
}

// The absolute path of a file with no symbolic link or dot in it, as std::filesystem::canonical gives it;
// empty when the file does not exist.
std::string canonical(const char* path) {
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path, nullptr), &std::free);
    return real ? std::string(real.get()) : std::string();
}

std::string joined(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

// The folders glibc reads its gconv configuration from: GCONV_PATH first, then the folder beside libc.
std::vector<std::string> gconv_Folders() {
    std::vector<std::string> folders;
    if (const char* env = std::getenv("GCONV_PATH")) {
        for (std::string_view list(env); !list.empty();) {
            const std::size_t colon = std::min(list.find(':'), list.size());
            if (colon > 0) folders.emplace_back(list.substr(0, colon));
            list.remove_prefix(std::min(colon + 1, list.size()));
        }
    }
    // The C library's own file (the program's, should it hold iconv itself).
    char16_t libcFile[4096] = {};
    const HMODULE libcModule = win::get_ModuleOf(reinterpret_cast<const void*>(&iconv_open));
    const DWORD length = libcModule ? GetModuleFileNameW(libcModule, libcFile, std::size(libcFile)) : 0;
    if (length > 0 && length < std::size(libcFile)) {
        std::string libc = canonical(win::to_NativePath(std::u16string_view(libcFile, length)).c_str());
        if (!libc.empty()) {
            libc.erase(std::max<std::size_t>(libc.rfind('/'), 1));  // the folder, "/" for a file at the root
            folders.push_back(joined(libc, "gconv"));
        }
    }
    for (const char* dir : {"/usr/lib/x86_64-linux-gnu/gconv", "/usr/lib64/gconv", "/usr/lib/gconv"})
        folders.emplace_back(dir);
    return folders;
}

bool is_RegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The configuration files of a folder in the order glibc reads them: gconv-modules, then the files of
// gconv-modules.d whose extension is ".conf", sorted by name.
std::vector<std::string> config_Files(const std::string& folder) {
    std::vector<std::string> files;
    if (std::string main = joined(folder, "gconv-modules"); is_RegularFile(main))
        files.push_back(std::move(main));
    const std::string extra = joined(folder, "gconv-modules.d");
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(extra.c_str()), &::closedir);
    if (!listing) return files;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing.get())) {
        // Not ".conf" itself: a name that starts with its only dot has no extension.
        const std::string_view name(entry->d_name);
        if (name.size() > 5 && name.ends_with(".conf")) names.emplace_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const auto& name : names)
        files.push_back(joined(extra, name));
    return files;
}

// The names of the files in a folder, found by their exact name. A plain directory read: a file system
// iterator builds a path object and asks for the type of each of the folder's hundreds of modules.
class CFolderListing {
public:
    explicit CFolderListing(const std::string& folder) {
        std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), &::closedir);
        if (!listing) return;
        text_.reserve(8192);
        spans_.reserve(512);
        index_.reserve(512);
        while (const dirent* entry = ::readdir(listing.get())) {
            const std::string_view name(entry->d_name);
            index_.insert(name_Hash(name), static_cast<std::uint32_t>(spans_.size()));
            spans_.emplace_back(text_.size(), name.size());
            text_.append(name);
        }
    }

    // Whether the folder holds the file `stem` followed by `suffix`.
    bool holds(std::string_view stem, std::string_view suffix) const {
        char buffer[256];
        std::string longer;
        char* name = buffer;
        if (stem.size() + suffix.size() > sizeof buffer) {
            longer.resize(stem.size() + suffix.size());
            name = longer.data();
        }
        stem.copy(name, stem.size());
        suffix.copy(name + stem.size(), suffix.size());
        const std::string_view file(name, stem.size() + suffix.size());
        return index_.find(name_Hash(file), [&](std::uint32_t i) {
            return same(std::string_view(text_).substr(spans_[i].first, spans_[i].second), file);
        }) != IndexTable::kNone;
    }

private:
    std::string text_;
    std::vector<std::pair<std::size_t, std::size_t>> spans_;
    IndexTable index_;
};

// Line ends that follow a configuration text, so that a scan of a line needs no look-out for the end of the
// text and a short word can be compared at once.
constexpr std::size_t kPadding = 8;

// A whole configuration file read straight into memory of its own, followed by kPadding line ends. Null
// when it cannot be read or is larger than the whole-file limit, as an empty file.
std::unique_ptr<char[]> read_Text(const std::string& file, std::size_t& size) {
    size = 0;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // The bytes the text has room for; reading one more shows that the file is longer.
    std::size_t room = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0
                           ? static_cast<std::size_t>(st.st_size)
                           : 4096;
    const std::uint64_t limit = win::get_WholeFileLimit();
    std::unique_ptr<char[]> text;
    if (room <= limit) text.reset(new char[room + kPadding + 1]);
    while (text) {
        if (size == room + 1) {
            if (room >= limit) {
                text.reset();
                break;
            }
            room = static_cast<std::size_t>(std::min<std::uint64_t>(2 * std::uint64_t(room), limit));
            std::unique_ptr<char[]> larger(new char[room + kPadding + 1]);
            std::memcpy(larger.get(), text.get(), size);
            text = std::move(larger);
        }
        const ssize_t got = ::read(fd, text.get() + size, room + 1 - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) text.reset();
        if (got <= 0) break;
        size += static_cast<std::size_t>(got);
    }
    ::close(fd);
    if (!text) {
        size = 0;
        return nullptr;
    }
    std::memset(text.get() + size, '\n', kPadding);
    return text;
}

// The words of one configuration line, split at blanks and tabs, read one after the other in a single pass
// over the bytes. The text ends in a line end.
class CLineWords {
public:
    CLineWords(char* at, char* end) : at_(at), end_(end) {}

    // The next word, or an empty one at the end of the line.
    std::string_view next() {
        char* at = skip_Blanks();
        char* const start = at;
        while (kByteKinds[static_cast<unsigned char>(*at)] == kLetter)
            ++at;
        at_ = at;
        return {start, static_cast<std::size_t>(at - start)};
    }

    // The next word as an encoding name, in capitals where it stands in the text, which the catalog owns,
    // and without its trailing slashes: "iso-8859-1//" becomes "ISO-8859-1". `present` tells whether there
    // was a word, "//" being one.
    [[gnu::always_inline]] HashedName next_Name(bool& present) {
        char* at = skip_Blanks();
        char* const start = at;
        // Eight letters at a time while none is below '$' (blanks, line ends and '#' are), then byte by byte.
        // The padding after the text makes eight bytes readable at any place in it.
        for (;;) {
            std::uint64_t chunk;
            std::memcpy(&chunk, at, 8);
            if (((chunk - kBytes * '$') & ~chunk & kBytes * 0x80) != 0) break;
            chunk = capitals_Of(chunk);
            std::memcpy(at, &chunk, 8);
            at += 8;
        }
        for (std::uint16_t capital; (capital = kCapitals[static_cast<unsigned char>(*at)]) != 0; ++at)
            *at = static_cast<char>(capital);
        at_ = at;
        present = at > start;
        while (at > start && at[-1] == '/')
            --at;
        const std::string_view name(start, static_cast<std::size_t>(at - start));
        return {name, name_Hash(name)};
    }

    // Whether the next word is this one, and if so past it. A word of up to kPadding letters is compared
    // as a whole: the text's padding after its end holds them.
    template <std::size_t N>
    bool take(const char (&word)[N]) {
        static_assert(N - 1 <= kPadding);
        char* at = skip_Blanks();
        if (std::memcmp(at, word, N - 1) != 0 || kByteKinds[static_cast<unsigned char>(at[N - 1])] == kLetter)
            return false;
        at_ = at + N - 1;
        return true;
    }

    // Past the end of the line: where the next one starts.
    char* skip_Line() {
        return static_cast<char*>(std::memchr(at_, '\n', static_cast<std::size_t>(end_ - at_) + 1)) + 1;
    }

private:
    char* skip_Blanks() {
        char* at = at_;
        while (kByteKinds[static_cast<unsigned char>(*at)] == kBlank)
            ++at;
        return at_ = at;
    }

    char* at_;
    char* end_;  // the line end after the text
};

class CCatalogBuilder {
public:
    CCatalogBuilder() {
        names_.reserve(1536);
        index_.reserve(1536);
        aliases_.reserve(1024);
    }

    void add_Builtins() {
        // The encodings compiled into glibc; only the UTF-8 and ASCII names are sure to be one encoding each.
        // The names are in capitals already.
        static constexpr const char* kUtf8[] = {"UTF-8",           "UTF8",       "ISO-10646/UTF8",
                                                "ISO-10646/UTF-8", "ISO-IR-193", "OSF05010001"};
        static constexpr const char* kAscii[] = {
            "ANSI_X3.4-1968", "ANSI_X3.4-1986", "ANSI_X3.4",  "ISO-IR-6", "ISO_646.IRV:1991",
            "ASCII",          "ISO646-US",      "US-ASCII",   "US",       "IBM367",
            "CP367",          "CSASCII",        "OSF00010020"};
        static constexpr const char* kSingles[] = {"UCS-4",      "UCS-4LE", "UCS-2",
                                                   "UCS-2LE",    "UCS-2BE", "UNICODELITTLE",
                                                   "UNICODEBIG", "WCHAR_T", "INTERNAL"};
        const auto add = [this](std::span<const char* const> names) {
            bool first = true;
            for (const char* name : names) {
                if (!opens(name)) continue;
                add_Name(HashedName{name, name_Hash(name)}, groups_, first);
                first = false;
            }
            if (!first) ++groups_;
        };
        add(kUtf8);
        add(kAscii);
        for (const char* const& single : kSingles)
            add({&single, 1});
    }

    // Reads one gconv configuration file: module names become groups, aliases join their module's group.
    // `modules` lists the folder, so that a module of the folder costs no look-up of its own.
    void read_Config(const std::string& file, const std::string& folder, const CFolderListing& modules) {
        std::size_t size = 0;
        std::unique_ptr<char[]> text = read_Text(file, size);
        if (!text) return;
        char* const end = text.get() + size;
        for (char* at = text.get(); at < end;) {
            CLineWords words(at, end);
            if (words.take("alias")) {
                bool present = false;
                const HashedName alias = words.next_Name(present);
                if (present) {
                    const HashedName target = words.next_Name(present);
                    if (present) aliases_.push_back({alias, target});
                }
            } else if (words.take("module")) {
                read_Module(words, folder, modules);
            }
            at = words.skip_Line();
        }
        texts_.push_back(std::move(text));
    }

    // The catalog, with the aliases added to the groups of the names they stand for.
    IconvCatalog finish() {
        groupNames_ = names_.size();
        for (const auto& entry : aliases_) {
            // Not a structured binding: clang 14 (the fuzz build) does not let the lambda below capture one.
            const HashedName& alias = entry.alias;
            const std::uint32_t named = resolve(entry.target);
            if (named == IndexTable::kNone) continue;
            // An alias joins the group unless the name is known already.
            if (index_.find_OrInsert(alias.hash, static_cast<std::uint32_t>(names_.size()),
                                     [&](std::uint32_t i) { return same(names_[i].name, alias.name); }) ==
                IndexTable::kNone)
                names_.push_back({alias.name, alias.hash, names_[named].group, false});
        }
        return IconvCatalog(std::move(names_), groups_, std::move(index_), std::move(texts_));
    }

private:
    struct AliasLine {
        HashedName alias;
        HashedName target;
    };

    // A "module FROM TO FILE [COST]" line: the encoding that is not INTERNAL becomes a group when it is new
    // and its module exists.
    void read_Module(CLineWords& words, const std::string& folder, const CFolderListing& modules) {
        bool present = false;
        const HashedName from = words.next_Name(present);
        if (!present) return;
        const bool internal = from.name == "INTERNAL";
        HashedName to;
        if (internal)
            to = words.next_Name(present);
        else
            present = !words.next().empty();
        if (!present) return;
        const HashedName& name = internal ? to : from;
        if (name.name.empty() || name.name == "INTERNAL" || known(name)) return;
        const std::string_view module = words.next();
        if (module.empty()) return;
        if (module.front() == '/' || !modules.holds(module, ".so")) {
            // An absolute path, a module in a sub-folder, or one the listing missed.
            if (module.front() != '/' && module.find('/') == std::string_view::npos) return;
            std::string so(module);
            so += ".so";
            struct stat st {};
            if (::stat((module.front() == '/' ? so : joined(folder, so)).c_str(), &st) != 0) return;
        }
        add_Name(name, groups_++, true);
    }

    // The catalog's entry of a name, or kNone.
    std::uint32_t entry_Of(const HashedName& name) const {
        return index_.find(name.hash, [&](std::uint32_t i) { return same(names_[i].name, name.name); });
    }

    bool known(const HashedName& name) const { return entry_Of(name) != IndexTable::kNone; }

    // The entry of a name that a group was made with (not an alias), or kNone.
    std::uint32_t group_Name(const HashedName& name) const {
        const std::uint32_t entry = entry_Of(name);
        return entry < groupNames_ ? entry : IndexTable::kNone;
    }

    // The first alias line of a name, the one that counts, or kNone. The table of them is made when an
    // alias first names something other than a group: in most configurations none does.
    std::uint32_t target_Line(const HashedName& alias) {
        if (!targetsMade_) {
            targetsMade_ = true;
            targets_.reserve(aliases_.size());
            for (std::size_t i = 0; i < aliases_.size(); ++i) {
                const HashedName& line = aliases_[i].alias;
                targets_.find_OrInsert(line.hash, static_cast<std::uint32_t>(i), [&](std::uint32_t j) {
                    return same(aliases_[j].alias.name, line.name);
                });
            }
        }
        return targets_.find(alias.hash,
                             [&](std::uint32_t i) { return same(aliases_[i].alias.name, alias.name); });
    }

    void add_Name(const HashedName& name, std::size_t group, bool own) {
        index_.insert(name.hash, static_cast<std::uint32_t>(names_.size()));
        names_.push_back({name.name, name.hash, static_cast<std::uint32_t>(group), own});
    }

    // The entry of the group name that an alias line's target leads to, or kNone. Aliases may name other
    // aliases; they are followed a few steps.
    std::uint32_t resolve(const HashedName& target) {
        const HashedName* name = &target;
        for (int hops = 0;; ++hops) {
            const std::uint32_t entry = group_Name(*name);
            if (entry != IndexTable::kNone || hops == 8) return entry;
            const std::uint32_t line = target_Line(*name);
            if (line == IndexTable::kNone) return IndexTable::kNone;
            name = &aliases_[line].target;
        }
    }

    std::vector<IconvName> names_;
    std::size_t groups_ = 0;
    IndexTable index_;                            // names_ by name
    std::vector<std::unique_ptr<char[]>> texts_;  // the configuration files the names point into
    std::size_t groupNames_ = 0;                  // the names of groups come first, the aliases after them
    std::vector<AliasLine> aliases_;
    bool targetsMade_ = false;
    IndexTable targets_;  // aliases_ by the alias they name, the first line of each
};

}  // namespace

IconvCatalog build_IconvCatalog(const std::vector<std::string>& folders) {
    CCatalogBuilder builder;
    builder.add_Builtins();
    std::vector<std::string> seen;
    for (const auto& folder : folders) {
        const std::string real = canonical(folder.c_str());
        if (real.empty() || std::find(seen.begin(), seen.end(), real) != seen.end()) continue;
        seen.push_back(real);
        const std::vector<std::string> files = config_Files(real);
        if (files.empty()) continue;
        const CFolderListing modules(real);
        for (const auto& file : files)
            builder.read_Config(file, real, modules);
    }
    return builder.finish();
}

IconvCatalog::IconvCatalog(std::vector<IconvName> names, std::size_t groups, IndexTable index,
                           std::vector<std::unique_ptr<char[]>> texts)
    : names_(std::move(names)), groups_(groups), index_(std::move(index)), texts_(std::move(texts)) {
    for (const IconvName& name : names_)
        length_ += name.name.size();
}

bool IconvCatalog::contains(std::string_view name) const {
    char buffer[64];
    std::string longer;
    char* capitals = buffer;
    if (name.size() > sizeof buffer) {
        longer.resize(name.size());
        capitals = longer.data();
    }
    for (std::size_t i = 0; i < name.size(); ++i)
        capitals[i] = upper(name[i]);
    const std::string_view key(capitals, name.size());
    return index_.find(name_Hash(key), [&](std::uint32_t i) { return same(names_[i].name, key); }) !=
           IndexTable::kNone;
}

const IconvCatalog& get_IconvCatalog() {
    static const IconvCatalog built = build_IconvCatalog(gconv_Folders());
    return built;
}

bool is_IconvName(std::string_view name) {
    return get_IconvCatalog().contains(name);
}

}  // namespace streams
