/*
 * Provides Windows' module functions on top of the ELF loader. A module handle is the address
 * where the object's lowest segment is mapped, not the handle of dlopen; a locked table links the
 * two for libraries on which references were taken. Loading turns a name into a file name, looks
 * through folders, opens the file and counts the reference, which FreeLibrary gives back. Queries
 * by address or name walk the loader's list of objects instead and so also find libraries that the
 * program links.
 */
#include "platform/win/module.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/path.h"

namespace {

// Kept for each thread, like the last error that it explains. load_Library and GetProcAddress
// clear it on entry.
thread_local std::string t_loadError;

// References taken by LoadLibrary and GetModuleHandleEx; each one is one dlopen that FreeLibrary closes.
struct Loaded {
    void* handle;
    // Opening a loaded library again gives the same dlopen handle, so one handle and a count stand
    // for all the references.
    int count;
};

struct Modules {
    std::mutex lock;
    std::map<HMODULE, Loaded> loaded;
};

// Never destroyed, so that FreeLibrary still works from destructors that run at exit.
Modules& modules() {
    static auto* all = new Modules;
    return *all;
}

HMODULE no_Module(DWORD error) {
    SetLastError(error);
    return nullptr;
}

// The address goes in; the base is filled in by the callback once an object holds it.
struct SegmentSearch {
    std::uintptr_t address;
    std::uintptr_t base;
};

// Whether a loaded object's segments hold the searched address; its base is where its lowest segment's page
// is mapped, as dladdr's dli_fbase gives it.
int find_SegmentHolding(dl_phdr_info* info, std::size_t, void* data) {
    auto* search = static_cast<SegmentSearch*>(data);
    std::uintptr_t lowest = UINTPTR_MAX;
    bool holds = false;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD) continue;
        const std::uintptr_t start = info->dlpi_addr + segment.p_vaddr;
        lowest = std::min(lowest, start);
        // Compares the distance rather than an end address, which could overflow. The size in
        // memory includes zero-filled data that the file does not contain.
        if (search->address >= start && search->address - start < segment.p_memsz) holds = true;
    }
    // Zero lets dl_iterate_phdr go on to the next object; the 1 below ends the walk.
    if (!holds) return 0;
    // Rounds down to a page: with 4096-byte pages, a lowest segment at 0x401234 gives the base
    // 0x401000.
    search->base = lowest & ~(static_cast<std::uintptr_t>(::getpagesize()) - 1);
    return 1;
}

// Not dladdr: it also looks for the nearest symbol, a walk over the object's whole symbol table, and the
// resource tables of a library with thousands of symbols ask this for every table they register.
HMODULE base_Of(const void* address) {
    if (!address) return nullptr;
    SegmentSearch search{reinterpret_cast<std::uintptr_t>(address), 0};
    if (::dl_iterate_phdr(find_SegmentHolding, &search) == 0 || !search.base) return nullptr;
    return reinterpret_cast<HMODULE>(search.base);
}

// The base of a module opened with dlopen: the module holds its own dynamic section.
HMODULE base_OfHandle(void* handle) {
    link_map* map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
    return base_Of(map->l_ld);
}

// Worked out on the first call and kept; dlopen with a null name stands for the main program.
HMODULE program_Base() {
    static HMODULE base = [] { return base_OfHandle(::dlopen(nullptr, RTLD_LAZY)); }();
    return base;
}

std::u16string program_Path() {
    std::vector<char> buffer(4096);
    ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0) return {};
    // readlink writes no terminator, so the length it returns bounds the text.
    return win::from_NativePath(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
}

// The file path of a module base; empty when no module starts there.
std::u16string path_Of(HMODULE module) {
    if (!module || module == program_Base()) return program_Path();
    Dl_info info;
    // dladdr accepts an address anywhere in a module; the comparison lets only the base itself
    // pass as a handle.
    if (!::dladdr(module, &info) || info.dli_fbase != module || !info.dli_fname || !*info.dli_fname)
        return {};
    return win::get_FullPath(win::from_NativePath(info.dli_fname));
}

// The index behind the last separator: 4 for "lib/x.dll", 0 for a name without a folder.
std::size_t name_Start(std::u16string_view path) {
    std::size_t cut = path.size();
    while (cut > 0 && !win::is_Separator(path[cut - 1]))
        --cut;
    return cut;
}

// "X.dll" and "X" name the file "X.so"; "X." names "X"; any other extension stays.
std::u16string library_FileName(std::u16string_view name) {
    const std::size_t start = name_Start(name);
    const std::size_t dot = name.rfind(u'.');
    // A dot in a folder name is no extension: "a.b/tool" becomes "a.b/tool.so". In "libx.so.2" the
    // extension is ".2", so the name stays.
    if (dot == std::u16string_view::npos || dot < start) return std::u16string(name) + u".so";
    if (dot + 1 == name.size()) return std::u16string(name.substr(0, dot));
    if (text::equals_NoCase(name.substr(dot), u".dll")) return std::u16string(name.substr(0, dot)) + u".so";
    return std::u16string(name);
}

void add_Reference(HMODULE base, void* handle) {
    std::lock_guard guard(modules().lock);
    // An entry already there keeps its handle, and the new one starts at 0, so the increment gives
    // 1 for the first load and 2 for the second.
    auto [it, added] = modules().loaded.try_emplace(base, Loaded{handle, 0});
    ++it->second.count;
}

// Tells a file of another format from one the loader cannot open, so that the caller can report
// ERROR_BAD_EXE_FORMAT.
bool is_Elf(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;  // let the loader say what is wrong
    char magic[4] = {};
    ssize_t n = ::read(fd, magic, sizeof magic);
    ::close(fd);
    return n == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' && magic[3] == 'F';
}

HMODULE open_Library(const std::string& given) {
    // Only names with a folder are checked; for a bare name, the loader alone knows which file it
    // will pick.
    if (given.find('/') != std::string::npos && !is_Elf(given)) {
        t_loadError = given + ": not a shared library";
        return no_Module(ERROR_BAD_EXE_FORMAT);
    }
    // A link is opened as the file it leads to: the loader finds the library's own dependencies ($ORIGIN)
    // beside that file, not beside the link.
    std::string path = given;
    // A bare name must stay bare, since dlopen searches its library path only for names without a
    // slash.
    if (path.find('/') != std::string::npos) {
        if (char* real = ::realpath(path.c_str(), nullptr)) {
            path = real;
            std::free(real);
        }
    }
    // RTLD_NOW makes an unresolved function fail here, with a message, and not at its first call.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* text = ::dlerror();
        t_loadError = text ? text : path + ": cannot be loaded";
        return no_Module(ERROR_MOD_NOT_FOUND);
    }
    HMODULE base = base_OfHandle(handle);
    if (!base) {
        ::dlclose(handle);
        t_loadError = path + ": no module base";
        return no_Module(ERROR_MOD_NOT_FOUND);
    }
    // From here on the table owns this dlopen; each successful load needs one FreeLibrary.
    add_Reference(base, handle);
    SetLastError(ERROR_SUCCESS);
    return base;
}

// A dlopen handle for a module base: the one LoadLibrary keeps, else a new reference the caller closes.
struct HandleRef {
    void* handle = nullptr;
    bool owned = false;
    ~HandleRef() {
        if (owned) ::dlclose(handle);
    }
};

// A handle from the table is only borrowed. The other two ways take a reference of their own,
// which HandleRef closes when it goes out of scope.
bool handle_For(HMODULE module, HandleRef& ref) {
    {
        std::lock_guard guard(modules().lock);
        auto it = modules().loaded.find(module);
        if (it != modules().loaded.end()) {
            ref.handle = it->second.handle;
            return true;
        }
    }
    if (module == program_Base()) {
        ref.handle = ::dlopen(nullptr, RTLD_LAZY);
        ref.owned = ref.handle != nullptr;
        return ref.owned;
    }
    Dl_info info;
    if (!::dladdr(module, &info) || info.dli_fbase != module || !info.dli_fname) return false;
    // RTLD_NOLOAD gives a handle only if the library is still loaded, and that handle adds a
    // reference.
    ref.handle = ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
    ref.owned = ref.handle != nullptr;
    return ref.owned;
}

struct LoadedName {
    std::u16string path;
    const void* address;
};

// Collects first, so that the comparisons and base_Of's own walk run outside the loader's
// callback. The main program is listed with an empty path.
std::vector<LoadedName> loaded_Modules() {
    std::vector<LoadedName> names;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            // The start of the first loaded segment is enough: base_Of turns it into the module's
            // base.
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_LOAD) continue;
                const void* address =
                    reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                auto* out = static_cast<std::vector<LoadedName>*>(data);
                out->push_back({win::from_NativePath(info->dlpi_name ? info->dlpi_name : ""), address});
                break;
            }
            return 0;
        },
        &names);
    return names;
}

}  // namespace

namespace win {

HMODULE get_ModuleOf(const void* address) {
    return base_Of(address);
}

std::string get_LoadError() {
    return t_loadError;
}

// A name with a folder is looked for in that folder only. A bare name is tried beside the asking
// module, in the current folder and in the program's folder, then left to the loader.
HMODULE load_Library(std::u16string_view name, DWORD, HMODULE asking) {
    t_loadError.clear();
    if (name.empty()) return no_Module(ERROR_INVALID_PARAMETER);
    const std::u16string file = library_FileName(name);
    const std::size_t start = name_Start(file);

    if (start > 0) {
        const std::u16string full = get_FullPath(file);
        const std::size_t cut = full.rfind(u'/') + 1;
        auto found =
            find_NoCase(std::u16string_view(full).substr(0, cut), std::u16string_view(full).substr(cut));
        if (!found) {
            t_loadError = text::to_Utf8(full) + ": no such file";
            return no_Module(ERROR_MOD_NOT_FOUND);
        }
        return open_Library(to_NativePath(*found));
    }

    // Without an asking module, the program takes its place.
    std::u16string askingPath = path_Of(asking ? asking : program_Base());
    const std::u16string folders[] = {askingPath.substr(0, askingPath.rfind(u'/') + 1),
                                      win::get_CurrentFolder(), get_ProgramFolder()};
    for (const std::u16string& folder : folders) {
        if (folder.empty()) continue;
        // The first match decides: if it fails to open, the remaining folders are not tried.
        if (auto found = find_NoCase(folder, file)) return open_Library(to_NativePath(*found));
    }
    // The system's own library path, by the exact name.
    return open_Library(to_NativePath(file));
}

HMODULE load_LibraryInFolder(std::u16string_view path, HMODULE asking) {
    const std::u16string full = get_FullPath(path);
    const std::string folder = to_NativePath(full.substr(0, full.rfind(u'/') + 1));
    HMODULE module = nullptr;
    // The last error and the load error belong to the thread that loads, so both are carried over
    // to the caller's thread after the join.
    DWORD error = ERROR_SUCCESS;
    std::string loadError;
    std::thread loader([&] {
        // Unshared, the thread's current folder is its own: changing it moves no other thread's. A folder
        // that cannot be entered leaves the load where it was, as a refused context does.
        if (::unshare(CLONE_FS) == 0) {
            [[maybe_unused]] const int entered = ::chdir(folder.c_str());
        }
        module = load_Library(full, 0, asking);
        error = GetLastError();
        loadError = t_loadError;
    });
    loader.join();
    t_loadError = loadError;
    SetLastError(error);
    return module;
}

}  // namespace win

BOOL FreeLibrary(HMODULE module) {
    void* handle = nullptr;
    {
        std::lock_guard guard(modules().lock);
        auto it = modules().loaded.find(module);
        if (it == modules().loaded.end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Copied out because the entry may be erased next. The dlclose runs after the lock is
        // released: a library's destructors may call back into these functions, and the mutex
        // cannot be locked twice by one thread.
        handle = it->second.handle;
        if (--it->second.count == 0) modules().loaded.erase(it);
    }
    ::dlclose(handle);
    return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    t_loadError.clear();
    // Small integers in place of a name are ordinals, which ELF exports do not have.
    if (!name || IS_INTRESOURCE(name)) {
        t_loadError = "exports are found by name only";
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    if (!module) module = program_Base();
    HandleRef ref;
    if (!handle_For(module, ref)) {
        t_loadError = "no module at that address";
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    ::dlerror();
    // The dlerror call above drops any older message, so that the text read on failure belongs to
    // this lookup. A symbol found in another module leaves no message and gets the text made here.
    void* symbol = ::dlsym(ref.handle, name);
    // dlsym also searches what the module links; only the module's own exports count.
    if (!symbol || base_Of(symbol) != module) {
        const char* text = ::dlerror();
        t_loadError = text ? text : std::string(name) + ": not exported by the module";
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(symbol);
}

DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size) {
    const std::u16string path = path_Of(module);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!buffer || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The path needs one place more than its length. One of 10 characters in a buffer of 10 is cut
    // to 9 and a terminator, and the return value 10, equal to the size, shows the cut.
    if (path.size() < size) {
        path.copy(buffer, path.size());
        buffer[path.size()] = 0;
        SetLastError(ERROR_SUCCESS);
        return static_cast<DWORD>(path.size());
    }
    path.copy(buffer, size - 1);
    buffer[size - 1] = 0;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

// Takes no reference, so the result alone must not be passed to FreeLibrary.
HMODULE GetModuleHandleW(LPCWSTR name) {
    if (!name) return program_Base();
    const std::u16string_view given = text::view(name);
    const std::u16string mapped = library_FileName(given);
    const bool byPath = name_Start(given) > 0;
    const std::u16string wanted = byPath ? win::get_FullPath(mapped) : mapped;
    // The name is also compared unchanged: "tool" maps to "tool.so", but a program file named
    // "tool" has no extension.
    const std::u16string wantedAsIs = byPath ? win::get_FullPath(given) : std::u16string(given);
    for (const LoadedName& loaded : loaded_Modules()) {
        std::u16string path = loaded.path.empty() ? program_Path() : loaded.path;
        std::u16string_view candidate =
            byPath ? std::u16string_view(path) : std::u16string_view(path).substr(name_Start(path));
        if (text::equals_NoCase(candidate, wanted) || text::equals_NoCase(candidate, wantedAsIs)) {
            // Null when the module was unloaded after the list was made; the search then goes on.
            if (HMODULE base = base_Of(loaded.address)) return base;
        }
    }
    return no_Module(ERROR_MOD_NOT_FOUND);
}

BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module) {
    if (!module) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // With the address flag, the name parameter is not text but an address inside the module.
    HMODULE base = (flags & GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS) ? base_Of(name) : GetModuleHandleW(name);
    *module = base;
    if (!base) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return FALSE;
    }
    // The program is not counted, since it cannot be unloaded.
    if (flags & GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT || base == program_Base()) return TRUE;
    Dl_info info;
    if (::dladdr(base, &info) && info.dli_fname) {
        const int pin = (flags & GET_MODULE_HANDLE_EX_FLAG_PIN) ? RTLD_NODELETE : 0;
        // Loads nothing new: it raises the loader's count for the module, and add_Reference
        // records that for a later FreeLibrary.
        if (void* handle = ::dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | pin)) {
            if (pin)
                ::dlclose(handle);  // RTLD_NODELETE keeps it for good; no reference to give up later
            else
                add_Reference(base, handle);
        }
    }
    return TRUE;
}
