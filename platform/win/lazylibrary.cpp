#include "platform/win/lazylibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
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

}  // namespace

bool win::is_LibraryLoaded(const char* file) {
    void* handle = ::dlopen(file, RTLD_LAZY | RTLD_NOLOAD);
    if (!handle) return false;
    ::dlclose(handle);
    return true;
}

extern "C" __attribute__((visibility("default"))) void* tav_lazy_resolve(win::LazyLibrary* library,
                                                                         unsigned slot) {
    void* handle = __atomic_load_n(&library->handle, __ATOMIC_ACQUIRE);
    if (!handle) {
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
