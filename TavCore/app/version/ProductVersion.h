// The product's name, version and build number and the registry paths of its settings, for every module that
// links the shared core sources. Texts come from the linking module and are formatted into the general
// library's text ring (valid until the ring wraps).
#pragma once

#include "platform/com/guid.h"
#include "platform/win/types.h"

namespace version {

// Texts 4096 (product name), 4097 (version "major.minor") and 4099.
const char16_t* get_ProductName();
const char16_t* get_VersionNumberText();
const char16_t* get_SecondaryText();

// The build date ("Apr  7 2009", as the compiler writes it) as whole days since 30 December 1899; -1 when
// the text is no date.
LONG day_Number(const char16_t* buildDate);
// The day number of this build, computed once.
LONG get_BuildNumber();

// Major and minor from the version text and the build number; false (build untouched) when the text is not
// two numbers separated by a point.
bool get_VersionInfo(int* major, int* minor, int* build, bool* beta);
// "v2.6(n) (UNICODE)".
const char16_t* get_VersionText();
GUID* get_AppGuid(GUID* out);
// The settings identifier in registry form, "{6889DFBA-...}".
const char16_t* get_AppGuidString();
// "SOFTWARE\<product>\<major>.<minor>\<guid>".
const char16_t* get_RegistryPath();
// "SOFTWARE\<product>\all\<guid>": the key every version shares.
const char16_t* get_SharedRegistryPath();

}  // namespace version
