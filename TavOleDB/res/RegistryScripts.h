// The library's registry scripts, all under HKEY_CLASSES_ROOT.
#pragma once

#include <vector>

#include "TavOleDB/module/RegistryScript.h"

namespace oledb_provider {

// Script 101: the OLE DB provider's ProgIDs and class.
const std::vector<ScriptKey>& script_101();
// The type library's registration.
const std::vector<ScriptKey>& type_LibraryScript();

}  // namespace oledb_provider
