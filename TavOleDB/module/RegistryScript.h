// Registry scripts: a tree of keys under a root, each with its values and how unregistering treats it. In
// register mode every key is made and its values written; in unregister mode the keys are removed again,
// except those marked never removed. Texts may name "%MODULE%", the library's own full path.
#pragma once

#include <string>
#include <vector>

#include "platform/registry/registry.h"

namespace oledb_provider {

enum class Removal {
    normal,       // removed on unregistering
    never,        // kept on unregistering (a shared key such as CLSID)
    removedFirst  // deleted with its subkeys before it is written, and removed on unregistering
};

struct ScriptValue {
    const char16_t* name;  // null: the key's default value
    DWORD type;            // REG_SZ or REG_DWORD
    const char16_t* text;
    DWORD number;
};

struct ScriptKey {
    const char16_t* name;
    Removal removal;
    std::vector<ScriptValue> values;
    std::vector<ScriptKey> keys;
};

// Applies the script's keys below the root. Registering fails with the first failing write (as
// HRESULT_FROM_WIN32 of its status); unregistering removes what it finds and ignores what is missing.
HRESULT apply_Script(HKEY root, const std::vector<ScriptKey>& keys, bool registering,
                     const std::u16string& module);

}  // namespace oledb_provider
