// Opening, creating, deleting and enumerating keys.
#include <algorithm>
#include <cstring>

#include "platform/registry/RegistryState.h"
#include "platform/text/text.h"

using namespace registry;

namespace {

// The rights a handle gets for what the caller asked; generic rights map onto the key rights.
REGSAM map_Access(REGSAM asked) {
    // The four generic bits lie outside KEY_ALL_ACCESS, so the mask below drops them and each is
    // turned into key rights by its own test.
    constexpr ACCESS_MASK kGenericRead = 0x80000000, kGenericWrite = 0x40000000, kGenericExecute = 0x20000000,
                          kGenericAll = 0x10000000, kMaximumAllowed = 0x02000000;
    // Bits outside KEY_ALL_ACCESS vanish here, the WOW64 view flags among them: KEY_READ |
    // KEY_WOW64_64KEY (0x20119) is stored as 0x20019.
    REGSAM access = asked & KEY_ALL_ACCESS;
    if (asked & (kGenericRead | kGenericExecute)) access |= KEY_READ;
    if (asked & kGenericWrite) access |= KEY_WRITE;
    if (asked & (kGenericAll | kMaximumAllowed)) access |= KEY_ALL_ACCESS;
    return access;
}

// Splits the 64-bit time into its halves: 0x0000000100000002 gives low 2 and high 1. A null target
// is skipped, so callers can pass optional parameters straight through.
void set_FileTime(PFILETIME out, ULONGLONG time) {
    if (!out) return;
    out->dwLowDateTime = static_cast<DWORD>(time);
    out->dwHighDateTime = static_cast<DWORD>(time >> 32);
}

// The subkeys of a key seen through its layers: sorted without regard to case, an upper layer's key hiding a
// lower one of the same name.
std::vector<std::pair<std::u16string_view, const CKey*>> merge_Children(
    const std::vector<const CKey*>& keys) {
    // Names and pointers are borrowed from the hive trees, so use the result before a tree is
    // changed or reloaded, while the registry's lock is still held.
    std::vector<std::pair<std::u16string_view, const CKey*>> merged;
    for (const CKey* key : keys)
        for (const auto& [name, child] : key->children)
            merged.emplace_back(name, child.get());
    // The keys arrive topmost first and a stable sort keeps that order among equal names, which is
    // what makes the upper layer win below. With "Foo" in the user's layer and "Bar" and "foo" in
    // the machine's, this gives Bar, Foo, foo, and then Bar, Foo.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const auto& a, const auto& b) { return CNoCaseLess()(a.first, b.first); });
    // std::unique keeps the first of adjacent equals, so the comparison has to treat the same
    // names as equal as the sort does.
    merged.erase(
        std::unique(merged.begin(), merged.end(),
                    [](const auto& a, const auto& b) { return text::equals_NoCase(a.first, b.first); }),
        merged.end());
    return merged;
}

// Copies a name with its terminator into a buffer of *size characters: ERROR_MORE_DATA (and *size the
// characters needed with the terminator) when it does not fit; else *size the length without the terminator.
LSTATUS copy_Name(std::u16string_view name, LPWSTR buffer, LPDWORD size) {
    // For "abc", a size of 3 fails and becomes 4, with the buffer untouched; a size of 4 succeeds
    // and becomes 3.
    if (name.size() + 1 > *size) {
        *size = static_cast<DWORD>(name.size() + 1);
        return ERROR_MORE_DATA;
    }
    std::copy(name.begin(), name.end(), buffer);
    buffer[name.size()] = 0;
    *size = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}

// Keys have no class texts here: an empty one is returned where one is asked for.
LSTATUS copy_EmptyClass(LPWSTR buffer, LPDWORD size) {
    // Without a buffer the size is left as it was. With one, even the empty text needs room for
    // its terminator: a size of 0 gives ERROR_MORE_DATA and 1.
    if (!buffer) return ERROR_SUCCESS;
    return copy_Name(u"", buffer, size);
}

// Deletes the key at a view path from the writable layer. A key found only in a lower layer (the machine's
// classes) cannot be deleted through the user's view.
LSTATUS delete_Key(HKEY hKey, LPCWSTR lpSubKey, bool tree) {
    return run_Locked([&](CRegistry& reg) {
        CHandle& handle = reg.get_Handle(hKey);
        // Asks for no rights, so this rejects a handle whose key is gone but not one opened for
        // reading.
        reg.check_Handle(handle, 0);
        CKeyPath sub = split_Path(lpSubKey);
        if (tree && sub.empty()) {
            // Only the key's contents go; the key itself stays.
            reg.change_Key(handle, 0, [](CKey& key) {
                // Must be taken before the clearing, after which both containers are empty. An
                // already empty key keeps its write time.
                bool changed = !key.values.empty() || !key.children.empty();
                key.values.clear();
                key.children.clear();
                if (changed) key.writeTime = now_FileTime();
                return changed;
            });
            return ERROR_SUCCESS;
        }
        // With an empty subkey and no tree flag, this is the handle's own key, and that key is
        // what gets deleted.
        CKeyPath path = join_Path(handle.path, sub);
        // A view's root has no parent to be removed from, and the code below takes the last name
        // off the path, which an empty path does not have.
        if (path.empty()) fail(ERROR_ACCESS_DENIED);
        auto layers = reg.get_Layers(handle.view, path);
        const CLayer& top = layers.front();
        // Decides nothing but the error code when the writable layer lacks the key: access denied
        // if a lower layer has it, not found otherwise. Views with one layer skip the loop and
        // keep false.
        bool lower = false;
        for (std::size_t i = 1; i < layers.size(); ++i)
            lower = lower || reg.get_Root(*layers[i].hive).find(layers[i].path);
        reg.modify(*top.hive, [&](CKey& root) {
            // Walks all names but the last, so for Software\Classes\.abc it stops at Classes,
            // whose child map holds the key to erase.
            CKey* parent = root.find(top.path, top.path.size() - 1);
            auto it = parent ? parent->children.find(top.path.back()) : CKey::Children::iterator();
            // The parent is tested first because without one the iterator belongs to no map and
            // must not be compared.
            if (!parent || it == parent->children.end())
                fail(lower ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND);
            // Looks at subkeys in the writable layer alone; values do not hold up the deletion,
            // nor do subkeys of a machine key with the same name. That machine key shows through
            // the classes view again once the user's is erased.
            if (!tree && !it->second->children.empty()) fail(ERROR_ACCESS_DENIED);
            parent->children.erase(it);
            parent->writeTime = now_FileTime();
            return true;
        });
        return ERROR_SUCCESS;
    });
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    // The registry's mutex is not recursive: code inside this body must work through reg and not
    // call another Reg* function.
    return run_Locked([&](CRegistry& reg) {
        CHandle& parent = reg.get_Handle(hKey);
        // Opening below a handle needs no particular right on it; the new handle gets its own
        // rights from samDesired.
        reg.check_Handle(parent, 0);
        CKeyPath path = join_Path(parent.path, split_Path(lpSubKey));
        // An empty path counts as existing, so the classes root opens even before anything was
        // written there. On failure the caller's handle stays null.
        if (!reg.exists(parent.view, path)) fail(ERROR_FILE_NOT_FOUND);
        *phkResult = reg.add_Handle(CHandle{parent.view, std::move(path), map_Access(samDesired)});
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                        REGSAM samDesired, const LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                        LPDWORD lpdwDisposition) {
    // A null subkey is refused here, while an empty one passes and yields another handle to the
    // parent's key.
    if (!phkResult || !lpSubKey) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    // Volatile keys, links and backup access do not exist here.
    if (dwOptions != REG_OPTION_NON_VOLATILE) return ERROR_INVALID_PARAMETER;
    return run_Locked([&](CRegistry& reg) {
        CHandle& parent = reg.get_Handle(hKey);
        reg.check_Handle(parent, 0);
        CKeyPath sub = split_Path(lpSubKey);
        CKeyPath path = join_Path(parent.path, sub);
        DWORD disposition = REG_OPENED_EXISTING_KEY;
        // Looks through every layer, so a key found in the machine's classes is opened where it is
        // and not copied into the user's.
        if (!reg.exists(parent.view, path)) {
            // The create right matters just for a missing key; an existing one opens without it.
            if (!(parent.access & KEY_CREATE_SUB_KEY)) fail(ERROR_ACCESS_DENIED);
            // All names are checked before the hive is touched, so a bad last name leaves no
            // half-made path behind.
            for (const auto& name : sub)
                if (!is_StorableName(name)) fail(ERROR_INVALID_PARAMETER);
            reg.change_Key(parent, 0, [&](CKey& key) {
                // One time for the whole call, so all keys made along the path carry the same
                // stamp.
                ULONGLONG now = now_FileTime();
                bool created = false;
                CKey* child = &key;
                for (const auto& name : sub)
                    child = &child->make_Child(name, now, &created);
                // Another process may have made the key since the check above, as the hive is
                // reloaded under its lock. Then nothing is created here and the caller is told
                // that the key existed.
                if (created) disposition = REG_CREATED_NEW_KEY;
                return created;
            });
        }
        *phkResult = reg.add_Handle(CHandle{parent.view, std::move(path), map_Access(samDesired)});
        if (lpdwDisposition) *lpdwDisposition = disposition;
        return ERROR_SUCCESS;
    });
}

LSTATUS RegCloseKey(HKEY hKey) {
    return run_Locked([&](CRegistry& reg) {
        reg.close_Handle(hKey);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegFlushKey(HKEY hKey) {
    // Every change is on disk when its call returns.
    return run_Locked([&](CRegistry& reg) {
        reg.check_Handle(reg.get_Handle(hKey), 0);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    // Null would otherwise stand for the handle's own key and delete it.
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    return delete_Key(hKey, lpSubKey, false);
}

LSTATUS RegDeleteTreeW(HKEY hKey, LPCWSTR lpSubKey) {
    return delete_Key(hKey, lpSubKey, true);
}

LSTATUS SHDeleteKeyW(HKEY hkey, LPCWSTR pszSubKey) {
    // Only null is refused: an empty string reaches delete_Key as an empty path and empties the
    // key, as RegDeleteTreeW does.
    if (!pszSubKey) return ERROR_INVALID_PARAMETER;
    return delete_Key(hkey, pszSubKey, true);
}

LSTATUS RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                      LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    if (!lpName || !lpcchName || lpReserved || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
    return run_Locked([&](CRegistry& reg) {
        // The list is rebuilt on each call, so an index holds only until a subkey comes or goes.
        // With A, B, C, deleting index 0 and then asking for index 1 gives C and skips B; delete
        // from the highest index down instead.
        auto children = merge_Children(reg.check_Handle(reg.get_Handle(hKey), KEY_ENUMERATE_SUB_KEYS));
        if (dwIndex >= children.size()) return ERROR_NO_MORE_ITEMS;
        const auto& [name, child] = children[dwIndex];
        LSTATUS status = copy_Name(name, lpName, lpcchName);
        // A short name buffer ends the call before class and time are written; the caller can
        // repeat the same index with the size now in *lpcchName.
        if (status != ERROR_SUCCESS) return status;
        status = copy_EmptyClass(lpClass, lpcchClass);
        set_FileTime(lpftLastWriteTime, child->writeTime);
        return status;
    });
}

LSTATUS RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved,
                         LPDWORD lpcSubKeys, LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen,
                         LPDWORD lpcValues, LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                         LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
    if (lpReserved || (lpClass && !lpcchClass)) return ERROR_INVALID_PARAMETER;
    return run_Locked([&](CRegistry& reg) {
        auto keys = reg.check_Handle(reg.get_Handle(hKey), KEY_QUERY_VALUE);
        auto children = merge_Children(keys);
        // Name lengths count characters without the terminator, so a caller sizing a buffer from
        // them must add one.
        std::size_t maxKey = 0;
        for (const auto& child : children)
            maxKey = std::max(maxKey, child.first.size());
        // Values: an upper layer's value hides a lower one of the same name.
        std::vector<const CKey*> seen;
        std::size_t valueCount = 0, maxName = 0, maxData = 0;
        // Stays 0, like the counts, when the handle stands for no key yet, as the classes root
        // may.
        ULONGLONG time = 0;
        for (const CKey* key : keys) {
            // Reports the newest time of all layers, whereas RegEnumKeyExW gives that of the
            // topmost key.
            time = std::max(time, key->writeTime);
            for (const auto& [name, value] : key->values) {
                // clang 14 captures no structured binding: the name goes in through an init-capture.
                bool hidden = std::any_of(seen.begin(), seen.end(), [&valueName = name](const CKey* k) {
                    return k->find_Value(valueName);
                });
                // Hidden values count neither in the number nor in the maxima: a, b above and b, c
                // below make 3 values.
                if (hidden) continue;
                ++valueCount;
                maxName = std::max(maxName, name.size());
                maxData = std::max(maxData, value.data.size());
            }
            // Added after the key's own values are counted; earlier, each value would find itself
            // and be taken as hidden.
            seen.push_back(key);
        }
        // A class buffer that is too small sets the result but does not stop the call: the other
        // outputs are still filled.
        LSTATUS status = lpClass ? copy_EmptyClass(lpClass, lpcchClass) : ERROR_SUCCESS;
        if (!lpClass && lpcchClass) *lpcchClass = 0;
        if (lpcSubKeys) *lpcSubKeys = static_cast<DWORD>(children.size());
        if (lpcbMaxSubKeyLen) *lpcbMaxSubKeyLen = static_cast<DWORD>(maxKey);
        if (lpcbMaxClassLen) *lpcbMaxClassLen = 0;
        if (lpcValues) *lpcValues = static_cast<DWORD>(valueCount);
        if (lpcbMaxValueNameLen) *lpcbMaxValueNameLen = static_cast<DWORD>(maxName);
        if (lpcbMaxValueLen) *lpcbMaxValueLen = static_cast<DWORD>(maxData);
        if (lpcbSecurityDescriptor) *lpcbSecurityDescriptor = 0;
        set_FileTime(lpftLastWriteTime, time);
        return status;
    });
}
