#include "platform/win/lazylibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// One open at a time, so that a library is opened once however many threads make their first call together.
std::mutex& lazy_Opening() {
    static std::mutex mutex;
    return mutex;
}

[[noreturn]] void end_Unloadable(const char* what, const char* name) {
    const char* reason = ::dlerror();
    std::fprintf(stderr, "%s %s cannot be loaded: %s\n", what, name, reason ? reason : "not found");
    std::abort();
}

// Whether the loaded object's path names the library's file ("/lib/x86_64-linux-gnu/libcairo.so.2").
bool names_File(const char* path, const char* file) {
    const char* slash = std::strrchr(path, '/');
    return std::strcmp(slash ? slash + 1 : path, file) == 0;
}

// The function where the process has it already, from the library itself: a library that the program links
// is not opened again, which would have the loader build its lists of dependencies a second time.
void* loaded_Function(const char* file, const char* name) {
    void* function = ::dlsym(RTLD_DEFAULT, name);
    Dl_info info{};
    if (!function || !::dladdr(function, &info) || !info.dli_fname) return nullptr;
    return names_File(info.dli_fname, file) ? function : nullptr;
}

}  // namespace

bool win::is_LibraryLoaded(const char* file) {
    // Walks the loaded objects instead of asking the loader to open the library without loading it, which
    // would build its lists of dependencies as an open does.
    const auto is_Wanted = [](dl_phdr_info* info, std::size_t, void* wanted) {
        return info->dlpi_name && names_File(info->dlpi_name, static_cast<const char*>(wanted)) ? 1 : 0;
    };
    return ::dl_iterate_phdr(is_Wanted, const_cast<char*>(file)) != 0;
}

extern "C" __attribute__((visibility("default"))) void* tav_lazy_resolve(win::LazyLibrary* library,
                                                                         unsigned slot) {
    void* handle = __atomic_load_n(&library->handle, __ATOMIC_ACQUIRE);
    if (!handle) {
        if (void* function = loaded_Function(library->file, library->names[slot])) {
            __atomic_store_n(&library->slots[slot], function, __ATOMIC_RELEASE);
            return function;
        }
        std::lock_guard<std::mutex> lock(lazy_Opening());
        handle = __atomic_load_n(&library->handle, __ATOMIC_ACQUIRE);
        if (!handle) {
            // Stays open for the life of the process, as a linked library does.
            handle = ::dlopen(library->file, RTLD_NOW | RTLD_LOCAL);
            if (!handle) end_Unloadable("library", library->file);
            __atomic_store_n(&library->handle, handle, __ATOMIC_RELEASE);
        }
    }
    void* function = ::dlsym(handle, library->names[slot]);
    if (!function) end_Unloadable("function", library->names[slot]);
    __atomic_store_n(&library->slots[slot], function, __ATOMIC_RELEASE);
    return function;
}
