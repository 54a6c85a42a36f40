// Loaded modules over dlopen/dladdr. An HMODULE is the module's base address (where its first segment is
// mapped), so the program, libraries linked at start and libraries loaded later are keyed alike.
//
// Library names follow Windows': "X.dll" (or "X" without an extension) is the file "X.so"; other
// extensions (".gfl", ".so.6") stay. A name without a folder is looked up in the folder of the module that
// asks, then in the current folder, then in the program's folder and finally on the system's library path;
// within a folder the file name matches ignoring case. A missing library or export returns null with the last
// error ERROR_MOD_NOT_FOUND or ERROR_PROC_NOT_FOUND (ERROR_BAD_EXE_FORMAT for a file that is no library);
// the loader's own text is kept for the log (win::get_LoadError).
#pragma once

#include <string>
#include <string_view>

#include "platform/win/types.h"

using FARPROC = void (*)();

inline constexpr DWORD DONT_RESOLVE_DLL_REFERENCES = 0x00000001;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE = 0x00000002;
inline constexpr DWORD LOAD_WITH_ALTERED_SEARCH_PATH = 0x00000008;
inline constexpr DWORD LOAD_LIBRARY_AS_IMAGE_RESOURCE = 0x00000020;
inline constexpr DWORD LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE = 0x00000040;

inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_PIN = 0x1;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT = 0x2;
inline constexpr DWORD GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS = 0x4;

namespace win {

// Hidden and inline, so every module (program or library) that includes this header holds a copy of its own;
// its address lies inside the module whose code names it.
__attribute__((visibility("hidden"))) inline const char this_ModuleAnchor = 0;

// LoadLibraryExW with the module that asks given explicitly (null: the program).
HMODULE load_Library(std::u16string_view name, DWORD flags, HMODULE asking);
// LoadLibraryExW of a file while the file's own folder is the current folder, for the library's start-up
// code. The load runs on a short-lived thread with a file-system context of its own, so the current folder
// that the process's other threads see never changes; where the system refuses the thread such a context,
// the library loads without the change.
HMODULE load_LibraryInFolder(std::u16string_view path, HMODULE asking);
// The module that contains an address, without taking a reference (null when none does).
HMODULE get_ModuleOf(const void* address);

// The module whose code calls this. Inline and hidden, so each module gets a copy of its own and no
// optimisation (inlining, tail calls) can make it answer for another module.
__attribute__((visibility("hidden"))) inline HMODULE this_Module() {
    return get_ModuleOf(&this_ModuleAnchor);
}

}  // namespace win

// The asking module is the caller's: its folder is searched first. A library loaded "as data" is loaded
// normally: its resources are registered by its own start-up code.
__attribute__((visibility("hidden"))) inline HMODULE LoadLibraryExW(LPCWSTR name, HANDLE, DWORD flags) {
    return win::load_Library(name ? std::u16string_view(name) : std::u16string_view(), flags,
                             win::this_Module());
}
__attribute__((visibility("hidden"))) inline HMODULE LoadLibraryW(LPCWSTR name) {
    return LoadLibraryExW(name, nullptr, 0);
}
// Gives up one reference of LoadLibrary or GetModuleHandleEx; the library unloads with its last one.
BOOL FreeLibrary(HMODULE module);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
// The module's full path (null: the program). Returns the length; a buffer that is too small receives the
// cut path and the result is `size` with ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
// A loaded module by file name (null: the program).
HMODULE GetModuleHandleW(LPCWSTR name);
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS `name` is an address within the module. Without
// GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT the module gets a reference that FreeLibrary gives up.
BOOL GetModuleHandleExW(DWORD flags, LPCWSTR name, HMODULE* module);

namespace win {

// The loader's text of this thread's last failed load or lookup (empty when there was none).
std::string get_LoadError();

using ::FreeLibrary;
using ::GetModuleFileNameW;
using ::GetModuleHandleExW;
using ::GetModuleHandleW;
using ::GetProcAddress;
using ::LoadLibraryExW;
using ::LoadLibraryW;

}  // namespace win
