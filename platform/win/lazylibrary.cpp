#include "platform/win/lazylibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/module.h"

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

// The function where the process has the library already, from the library itself: a library that the program
// links is not opened again, which would have the loader build its lists of dependencies a second time.
void* loaded_Function(const char* file, const char* name) {
    const HMODULE library = win::find_LoadedLibrary(file);
    if (!library) return nullptr;
    void* function = ::dlsym(RTLD_DEFAULT, name);
    return function && win::get_ModuleOf(function) == library ? function : nullptr;
}

}  // namespace

HMODULE win::find_LoadedLibrary(const char* file) {
    const DWORD error = GetLastError();
    const HMODULE library = GetModuleHandleW(text::from_Utf8(file ? file : "").c_str());
    SetLastError(error);
    return library;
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
