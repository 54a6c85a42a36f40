// What an ELF file tells about its dynamic linking: the shared objects it needs, its soname and search paths.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace general {

struct ElfInfo {
    int elfClass = 0;                 // ELFCLASS32 or ELFCLASS64
    unsigned machine = 0;             // e_machine
    std::vector<std::string> needed;  // DT_NEEDED in file order
    std::string soname;
    std::string rpath, runpath;  // as written, ':' separated
};

// Reads the dynamic section of the file; nullopt when it cannot be opened or is no ELF file of this
// machine's byte order. A file without a dynamic section has no entries.
std::optional<ElfInfo> read_Elf(const std::string& path);

// The version numbers a shared object carries: those of its soname ("libz.so.1" -> 1), extended by the
// further numbers of its file name when that begins with the soname ("libz.so.1.2.13" -> 1.2.13).
// Empty when the file has no soname with a version.
std::vector<unsigned> get_ElfVersion(const std::string& path);

// The folders the loader searches by default: those of /etc/ld.so.conf and the built-in ones.
const std::vector<std::string>& get_SystemLibraryFolders();

// Finds a needed shared object the way the loader would for `from`: the folder of `from` first, then its
// DT_RPATH (without DT_RUNPATH), LD_LIBRARY_PATH, its DT_RUNPATH and the system folders; only files of the
// same class and machine count. Empty when none is found.
std::string find_Library(const std::string& name, const std::string& from, const ElfInfo* fromInfo);

}  // namespace general
