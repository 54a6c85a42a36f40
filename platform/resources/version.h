// Version resources: the block of nested entries a module carries as RT_VERSION 1 (tav_version_resource() in
// cmake/TavResources.cmake builds it), read from a module file without loading it and queried by path.
#pragma once

#include "platform/win/types.h"

// The fixed part of a version resource ("\" of VerQueryValueW).
struct VS_FIXEDFILEINFO {
    DWORD dwSignature;  // 0xFEEF04BD
    DWORD dwStrucVersion;
    DWORD dwFileVersionMS;  // major << 16 | minor
    DWORD dwFileVersionLS;  // third << 16 | fourth
    DWORD dwProductVersionMS;
    DWORD dwProductVersionLS;
    DWORD dwFileFlagsMask;
    DWORD dwFileFlags;
    DWORD dwFileOS;
    DWORD dwFileType;
    DWORD dwFileSubtype;
    DWORD dwFileDateMS;
    DWORD dwFileDateLS;
};

// The size of the file's version resource; 0 with ERROR_RESOURCE_TYPE_NOT_FOUND for a file without one (any
// file that is not one of our modules) or ERROR_FILE_NOT_FOUND. `handle` receives 0 and may be null.
DWORD GetFileVersionInfoSizeW(LPCWSTR file, LPDWORD handle);
// Copies the version resource into data (at most size bytes; a smaller buffer fails with
// ERROR_INSUFFICIENT_BUFFER).
BOOL GetFileVersionInfoW(LPCWSTR file, DWORD handle, DWORD size, LPVOID data);
// Finds an entry of a version resource by its path: "\" gives the VS_FIXEDFILEINFO (length in bytes),
// "\VarFileInfo\Translation" the language and code-page pairs (length in bytes) and
// "\StringFileInfo\<language><code page>\<name>" a text (length in characters with the terminator). Keys
// compare without regard to case. FALSE when there is no such entry or the block is damaged.
BOOL VerQueryValueW(LPCVOID block, LPCWSTR subBlock, LPVOID* buffer, UINT* length);
