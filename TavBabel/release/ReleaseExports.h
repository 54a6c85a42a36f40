// The release steps the maker's build tooling calls by name.
#pragma once

#include "platform/win/export.h"
#include "platform/win/types.h"

// ".\distribute\<package name>.exe" for the package without edition word; the text stays valid for a few
// more calls on this thread.
extern "C" TAV_EXPORT LPCWSTR GetPackageNameW(unsigned languageMask);
// Writes and compiles the setup scripts of the editions in the flags (0x20: all four), for the ANSI (0x01)
// and Unicode (0x02) builds; false when a release object cannot be made.
extern "C" TAV_EXPORT bool MakeInstallW(unsigned languageMask, unsigned flags);
// Copies the built package to "<folder>\setup\<language folder>\kestrum.exe"; whether the copy succeeded.
extern "C" TAV_EXPORT bool CopyInstallW(LPCWSTR releaseFolder, int language);
