// Where the Java runtime is installed: the registry keys of the Java installer under HKEY_CURRENT_USER and
// HKEY_LOCAL_MACHINE, and on this platform the runtime that JAVA_HOME names or the system's default one.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace streams {

// The value (JavaHome, RuntimeLib) of the current version's key under root. E_FAIL when the main key or
// its CurrentVersion is missing; the registry's error as HRESULT when the version's value cannot be read.
HRESULT read_JavaValue(HKEY root, const char16_t* valueName, std::u16string& value);

// The Java home folders to try when the registry names none: JAVA_HOME, then the system's default runtime.
std::vector<std::u16string> default_JavaHomes();

// The launcher (bin/java) and the virtual machine library (lib/server/libjvm.so) of a home folder.
std::u16string launcher_Of(std::u16string_view home);
std::u16string runtimeLib_Of(std::u16string_view home);

}  // namespace streams
