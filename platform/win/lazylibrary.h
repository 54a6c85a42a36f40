// A library linked through stubs that load it on the first call of one of its functions
// (cmake/TavLazyLink.cmake writes them): a process that reads a family file without drawing or transforming
// maps neither the library nor what it needs. The stubs hold one slot per function; a slot first points to a
// thunk that asks the resolver below for the function, and then to the function itself.
#pragma once

#include "platform/win/types.h"

namespace win {

// Laid out as the generated stubs write it.
struct LazyLibrary {
    const char* file;          // the library's name as the loader finds it ("libcairo.so.2")
    const char* const* names;  // a function's name by its slot
    void** slots;              // what each stub jumps to
    void* handle;              // the opened library, null until the first call
};

// The library of the file ("libcairo.so.2") when the process has it already, linked or opened by anyone;
// null when not. Nothing is loaded, and the thread's last error stays as it was.
HMODULE find_LoadedLibrary(const char* file);

}  // namespace win

// The function of the slot, which the slot then holds. A library or function that cannot be found ends the
// process with its name, as the loader does at start for a library that is linked.
extern "C" void* tav_lazy_resolve(win::LazyLibrary* library, unsigned slot);
