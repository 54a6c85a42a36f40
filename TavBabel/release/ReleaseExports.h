// The release steps the maker's build tooling calls by name.
#pragma once

#include "platform/win/export.h"
#include "platform/win/types.h"

// Puts the distribution partner's (0-7) contact text into the release folder and its internet shortcut into
// the setup's source data, and compiles the help project; false when an input is missing or a step failed.
extern "C" TAV_EXPORT bool PrepareInstallW(LPCWSTR releaseFolder, int partner);
// ".\distribute\<package name>.exe" for the package without edition word; the text stays valid for a few
// more calls on this thread.
extern "C" TAV_EXPORT LPCWSTR GetPackageNameW(unsigned languageMask);
// Writes and compiles the setup scripts of the editions in the flags (0x20: all four), for the ANSI (0x01)
// and Unicode (0x02) builds; false when a release object cannot be made.
extern "C" TAV_EXPORT bool MakeInstallW(unsigned languageMask, unsigned flags);
// Copies the built package to "<folder>\setup\<language folder>\kestrum.exe"; whether the copy succeeded.
extern "C" TAV_EXPORT bool CopyInstallW(LPCWSTR releaseFolder, int language);
// Publishes the built package, the update archive and its description on the maker's web server below the
// remote folder, with a new row of the download page; false when a step failed. The login comes from the
// build environment's settings and the secret store.
extern "C" TAV_EXPORT bool RemoteInstallW(LPCWSTR remoteFolder, unsigned languageMask);
