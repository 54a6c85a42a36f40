/*
 * Reads dynamic linking data from a file's bytes, without loading it as a library. read_Elf maps
 * the file, checks its identification bytes and lets read_Dynamic collect the entries in the
 * 32-bit or 64-bit layout. get_ElfVersion and find_Library build on that: the first joins the
 * numbers of the soname and the resolved file name, the second takes the first file of matching
 * class and machine from an ordered folder list. The system part of that list is built on first
 * use and kept for the life of the process.
 */
#include "general/ElfFile.h"

#include <elf.h>
#include <fcntl.h>
#include <glob.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

namespace general {

namespace {

// A read-only mapping of a whole file.
class CMappedFile {
public:
    explicit CMappedFile(const std::string& path) {
        int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) return;
        struct stat status {};
        if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
            void* data = ::mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE,
                                descriptor, 0);
            if (data != MAP_FAILED) {
                data_ = static_cast<const unsigned char*>(data);
                size_ = static_cast<std::size_t>(status.st_size);
            }
        }
        // An empty file or one that is not regular still counts as open, but has no data, so every
        // read from it fails.
        opened_ = true;
        ::close(descriptor);
    }
    ~CMappedFile() {
        if (data_) ::munmap(const_cast<unsigned char*>(data_), size_);
    }
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    bool is_Open() const { return opened_; }
    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

    // A record of type T at the offset, or false when it lies outside the file.
    template <class T>
    bool read(std::uint64_t offset, T& out) const {
        // The size is compared with what remains behind the offset, since offset + sizeof(T) could
        // wrap around for a huge offset taken from the file.
        if (!data_ || offset > size_ || sizeof(T) > size_ - offset) return false;
        // Copying avoids a misaligned access, as an offset from the file need not suit T.
        std::memcpy(&out, data_ + offset, sizeof(T));
        return true;
    }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    bool opened_ = false;
};

// Fills info from the dynamic segment; the three types must belong to the same ELF class. It works
// in two passes, because string entries hold only indexes into a table whose address may come
// later in the section. Returning early leaves the fields it has not reached empty, which callers
// see as a file without entries.
template <class Ehdr, class Phdr, class Dyn>
void read_Dynamic(const CMappedFile& file, ElfInfo& info) {
    Ehdr header{};
    // The loop below steps by sizeof(Phdr), so a file with another entry size cannot be walked.
    if (!file.read(0, header) || header.e_phentsize != sizeof(Phdr)) return;
    std::vector<Phdr> loads;
    Phdr dynamic{};
    bool hasDynamic = false;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Phdr segment{};
        if (!file.read(header.e_phoff + std::uint64_t{i} * sizeof(Phdr), segment)) return;
        if (segment.p_type == PT_LOAD) loads.push_back(segment);
        if (segment.p_type == PT_DYNAMIC) {
            dynamic = segment;
            hasDynamic = true;
        }
    }
    if (!hasDynamic) return;
    // Addresses in the dynamic section are virtual: the loaded segment that holds one gives its file offset.
    auto to_Offset = [&](std::uint64_t address, std::uint64_t& offset) {
        for (const Phdr& load : loads) {
            // p_filesz is the limit because memory beyond it has no bytes in the file. For a
            // segment at address 0x2000 with file offset 0x1000, address 0x2010 gives offset
            // 0x1010.
            if (address >= load.p_vaddr && address - load.p_vaddr < load.p_filesz) {
                offset = address - load.p_vaddr + load.p_offset;
                return true;
            }
        }
        return false;
    };
    std::uint64_t strtab = 0, strsz = 0;
    std::vector<std::pair<std::int64_t, std::uint64_t>> entries;
    for (std::uint64_t at = 0; at + sizeof(Dyn) <= dynamic.p_filesz; at += sizeof(Dyn)) {
        Dyn entry{};
        // The section ends at DT_NULL or at the first entry outside the file; entries gathered
        // before that are kept.
        if (!file.read(dynamic.p_offset + at, entry) || entry.d_tag == DT_NULL) break;
        if (entry.d_tag == DT_STRTAB) strtab = entry.d_un.d_ptr;
        if (entry.d_tag == DT_STRSZ) strsz = entry.d_un.d_val;
        entries.emplace_back(entry.d_tag, entry.d_un.d_val);
    }
    std::uint64_t tableOffset = 0;
    if (!strtab || !to_Offset(strtab, tableOffset) || tableOffset >= file.size()) return;
    // A missing or too large table size falls back to the end of the file, so string_At never
    // looks beyond the mapping.
    std::uint64_t tableEnd = strsz && strsz <= file.size() - tableOffset ? tableOffset + strsz : file.size();
    auto string_At = [&](std::uint64_t index) -> std::string {
        if (index >= tableEnd - tableOffset) return {};
        const char* begin = reinterpret_cast<const char*>(file.data() + tableOffset + index);
        // A string counts only if its terminator lies within the table; otherwise it comes back
        // empty.
        const void* end = std::memchr(begin, 0, tableEnd - tableOffset - index);
        return end ? std::string(begin, static_cast<const char*>(end)) : std::string();
    };
    for (const auto& [tag, value] : entries) {
        switch (tag) {
            case DT_NEEDED: {
                std::string name = string_At(value);
                if (!name.empty()) info.needed.push_back(name);
                break;
            }
            case DT_SONAME:
                info.soname = string_At(value);
                break;
            case DT_RPATH:
                info.rpath = string_At(value);
                break;
            case DT_RUNPATH:
                info.runpath = string_At(value);
                break;
            default:
                break;
        }
    }
}

std::vector<std::string> split(const std::string& list, char separator) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(list);
    while (std::getline(in, part, separator)) {
        if (!part.empty()) parts.push_back(part);
    }
    return parts;
}

// /etc/ld.so.conf with its include lines (glob patterns, relative to /etc).
void read_LdConf(const std::string& path, std::vector<std::string>& folders, std::set<std::string>& seen,
                 int depth) {
    // The set stops files that include each other and keeps a file from being read twice; the
    // depth bounds a long chain of includes.
    if (depth > 8 || !seen.insert(path).second) return;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        if (!(words >> word)) continue;
        if (word == "include") {
            std::string pattern;
            while (words >> pattern) {
                if (pattern[0] != '/') pattern = "/etc/" + pattern;
                glob_t found{};
                if (::glob(pattern.c_str(), 0, nullptr, &found) == 0) {
                    // The nested file's folders are added here, so the list keeps the order in
                    // which the include lines stand.
                    for (std::size_t i = 0; i < found.gl_pathc; ++i)
                        read_LdConf(found.gl_pathv[i], folders, seen, depth + 1);
                }
                ::globfree(&found);
            }
        } else if (word[0] == '/') {
            folders.push_back(word);
        }
    }
}

std::string folder_Of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    // A file directly under the root gives "/", not an empty string, and a bare name gives the
    // current folder.
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
}

// Accepts only what read_Elf can read; without a file to compare with, any class and machine will
// do.
bool compatible(const std::string& path, const ElfInfo* with) {
    auto info = read_Elf(path);
    if (!info) return false;
    return !with || (info->elfClass == with->elfClass && info->machine == with->machine);
}

}  // namespace

std::optional<ElfInfo> read_Elf(const std::string& path) {
    CMappedFile file(path);
    if (!file.is_Open()) return std::nullopt;
    unsigned char ident[EI_NIDENT] = {};
    if (!file.read(0, ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return std::nullopt;
    const unsigned char nativeOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
    // Headers are copied as they lie in the file and never byte-swapped, so only the native order
    // can be read.
    if (ident[EI_DATA] != nativeOrder) return std::nullopt;
    ElfInfo info;
    info.elfClass = ident[EI_CLASS];
    if (info.elfClass == ELFCLASS64) {
        Elf64_Ehdr header{};
        file.read(0, header);
        info.machine = header.e_machine;
        read_Dynamic<Elf64_Ehdr, Elf64_Phdr, Elf64_Dyn>(file, info);
    } else if (info.elfClass == ELFCLASS32) {
        Elf32_Ehdr header{};
        file.read(0, header);
        info.machine = header.e_machine;
        read_Dynamic<Elf32_Ehdr, Elf32_Phdr, Elf32_Dyn>(file, info);
    } else {
        return std::nullopt;
    }
    return info;
}

std::vector<unsigned> get_ElfVersion(const std::string& path) {
    auto info = read_Elf(path);
    if (!info || info->soname.empty()) return {};
    auto numbers_After = [](const std::string& text, std::size_t from) {
        std::vector<unsigned> numbers;
        for (const std::string& part : split(text.substr(from), '.')) {
            // Stops at the first part that is not a plain number. The limit of five digits also
            // keeps stoul and the cast in range.
            if (part.find_first_not_of("0123456789") != std::string::npos || part.size() > 5) break;
            numbers.push_back(static_cast<unsigned>(std::stoul(part)));
        }
        return numbers;
    };
    std::size_t so = info->soname.find(".so.");
    if (so == std::string::npos) return {};
    std::vector<unsigned> version = numbers_After(info->soname, so + 4);
    if (version.empty()) return {};
    char resolved[PATH_MAX];
    // Resolving links leads from a name such as libz.so.1 to the real file, whose name may carry
    // more numbers.
    if (::realpath(path.c_str(), resolved)) {
        std::string name = resolved;
        name = name.substr(name.rfind('/') + 1);
        // There must be something behind the dot. With soname libz.so.1 and file libz.so.1.2.13,
        // the text read starts at "2.13" and adds 2 and 13 to the 1.
        if (name.size() > info->soname.size() + 1 &&
            name.compare(0, info->soname.size(), info->soname) == 0 && name[info->soname.size()] == '.') {
            for (unsigned number : numbers_After(name, info->soname.size() + 1))
                version.push_back(number);
        }
    }
    if (version.size() > 4) version.resize(4);
    return version;
}

const std::vector<std::string>& get_SystemLibraryFolders() {
    static const std::vector<std::string> folders = [] {
        std::vector<std::string> list;
        std::set<std::string> seen;
        // Configured folders come before the built-in ones, so they win when both hold a library
        // of the same name.
        read_LdConf("/etc/ld.so.conf", list, seen, 0);
        for (const char* builtIn : {"/lib/x86_64-linux-gnu", "/usr/lib/x86_64-linux-gnu", "/lib64",
                                    "/usr/lib64", "/lib", "/usr/lib"}) {
            list.push_back(builtIn);
        }
        return list;
    }();
    return folders;
}

// Collects the folders in order of precedence, then probes each one. A readable file of the wrong
// class or machine does not end the search; the next folder is tried. The result is the folder and
// name joined, with links left unresolved.
std::string find_Library(const std::string& name, const std::string& from, const ElfInfo* fromInfo) {
    auto try_In = [&](const std::string& folder) -> std::string {
        std::string candidate = folder + "/" + name;
        return ::access(candidate.c_str(), R_OK) == 0 && compatible(candidate, fromInfo) ? candidate
                                                                                         : std::string();
    };
    // A name with a slash is a path of its own.
    if (name.find('/') != std::string::npos) return compatible(name, fromInfo) ? name : std::string();
    std::string origin = folder_Of(from);
    std::vector<std::string> folders = {origin};
    auto add_List = [&](const std::string& list) {
        // Empty parts of the list are dropped by split. The placeholder in either spelling becomes
        // the folder of the requesting file: "$ORIGIN/../lib" for /opt/a/bin/x gives
        // /opt/a/bin/../lib.
        for (std::string folder : split(list, ':')) {
            for (std::size_t at; (at = folder.find("$ORIGIN")) != std::string::npos;)
                folder.replace(at, 7, origin);
            for (std::size_t at; (at = folder.find("${ORIGIN}")) != std::string::npos;)
                folder.replace(at, 9, origin);
            folders.push_back(folder);
        }
    };
    // The order of these three lines is the precedence: rpath goes before the environment and only
    // counts without a runpath, while runpath goes after it.
    if (fromInfo && fromInfo->runpath.empty()) add_List(fromInfo->rpath);
    if (const char* libraryPath = std::getenv("LD_LIBRARY_PATH")) add_List(libraryPath);
    if (fromInfo) add_List(fromInfo->runpath);
    for (const std::string& folder : get_SystemLibraryFolders())
        folders.push_back(folder);
    for (const std::string& folder : folders) {
        std::string found = try_In(folder);
        if (!found.empty()) return found;
    }
    return {};
}

}  // namespace general
