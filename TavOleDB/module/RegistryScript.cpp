/*
 * Turns a tree of script keys into registry writes or deletions below a root. apply_Script takes
 * the top-level keys in order. register_Key writes a key, then its values, then its children, and
 * passes the first failure up, while unregister_Key reports nothing. Both work on children through
 * the parent's open handle and close it once the children are done.
 */
#include "TavOleDB/module/RegistryScript.h"

namespace oledb_provider {

namespace {

HRESULT from_Status(LSTATUS status) {
    return status == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(static_cast<DWORD>(status));
}

std::u16string expanded(const char16_t* text, const std::u16string& module) {
    std::u16string result = text ? text : u"";
    const std::u16string_view marker = u"%MODULE%";
    // The search resumes behind the inserted path, so a path that itself contains the marker
    // cannot make the loop endless. A 10-character path put in at 0 moves the next search to 10.
    for (std::size_t at = result.find(marker); at != std::u16string::npos;
         at = result.find(marker, at + module.size()))
        result.replace(at, marker.size(), module);
    return result;
}

HRESULT write_Value(HKEY key, const ScriptValue& value, const std::u16string& module) {
    if (value.type == REG_DWORD)
        return from_Status(RegSetValueExW(key, value.name, 0, REG_DWORD,
                                          reinterpret_cast<const BYTE*>(&value.number), sizeof value.number));
    const std::u16string text = expanded(value.text, module);
    // The size is in bytes and includes the final null: the text "0" gives (1 + 1) * 2 = 4.
    return from_Status(RegSetValueExW(key, value.name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                      static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))));
}

HRESULT register_Key(HKEY parent, const ScriptKey& key, const std::u16string& module) {
    // Drops subkeys of an earlier registration that the script no longer names; the result is
    // ignored because the key may not exist yet.
    if (key.removal == Removal::removedFirst) RegDeleteTreeW(parent, key.name);
    HKEY handle = nullptr;
    HRESULT hr = from_Status(
        RegCreateKeyExW(parent, key.name, 0, nullptr, 0, KEY_WRITE | KEY_READ, nullptr, &handle, nullptr));
    if (FAILED(hr)) return hr;
    for (const ScriptValue& value : key.values) {
        hr = write_Value(handle, value, module);
        if (FAILED(hr)) break;
    }
    for (const ScriptKey& child : key.keys) {
        // A failed value also skips the children, yet the handle is still closed below.
        if (FAILED(hr)) break;
        hr = register_Key(handle, child, module);
    }
    RegCloseKey(handle);
    return hr;
}

void unregister_Key(HKEY parent, const ScriptKey& key) {
    // A removable key goes with its whole subtree, so its children need no visit of their own.
    if (key.removal != Removal::never) {
        RegDeleteTreeW(parent, key.name);
        return;
    }
    // A kept key loses only what the script put below it.
    HKEY handle = nullptr;
    if (RegOpenKeyExW(parent, key.name, 0, KEY_WRITE | KEY_READ, &handle) != ERROR_SUCCESS) return;
    for (const ScriptValue& value : key.values)
        RegDeleteValueW(handle, value.name);
    for (const ScriptKey& child : key.keys)
        unregister_Key(handle, child);
    RegCloseKey(handle);
}

}  // namespace

HRESULT apply_Script(HKEY root, const std::vector<ScriptKey>& keys, bool registering,
                     const std::u16string& module) {
    for (const ScriptKey& key : keys) {
        if (!registering) {
            unregister_Key(root, key);
            continue;
        }
        const HRESULT hr = register_Key(root, key, module);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

}  // namespace oledb_provider
