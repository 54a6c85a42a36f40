// The settings store over a profile (INI) file: chart configuration files and the settings copy of an
// object through a temporary file. It is the common library's store (strings stored escaped, numbers as
// hexadecimal structures with a checksum, paths relative to the file), made with create_IniSettings.
#pragma once

#include "TavCommon/settings/CIniSettings.h"
#include "TavCommon/settings/Properties.h"

using common::CIniSettings;

// The name the core's copy helpers use for the same store.
using CProfileProperties = common::CIniSettings;
