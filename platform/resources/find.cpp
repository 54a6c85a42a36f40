// Finding and loading embedded resources with the Win32 shapes.
#include <string>

#include "platform/com/hresult.h"
#include "platform/resources/registry.h"
#include "platform/win/error.h"

using res::ResourceEntry;
using res::detail::Key;
using res::detail::key_Of;

namespace {

const ResourceEntry* entry_Of(HRSRC resource) {
    auto* entry = reinterpret_cast<const ResourceEntry*>(resource);
    if (!res::detail::is_Registered(entry)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return entry;
}

// The name as the enumeration callback sees it: a number in the pointer, or a terminated text.
LPWSTR name_Pointer(const Key& name, std::u16string& text) {
    if (name.text.empty()) return const_cast<LPWSTR>(MAKEINTRESOURCEW(name.id));
    text.assign(name.text);
    return text.data();
}

}  // namespace

namespace res {

std::vector<const ResourceEntry*> find_Variants(HMODULE module, LPCWSTR name, LPCWSTR type) {
    std::vector<const ResourceEntry*> found;
    if (LONG error = detail::find_Entries(module, key_Of(type), key_Of(name), found)) SetLastError(error);
    return found;
}

}  // namespace res

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
    auto variants = res::find_Variants(module, name, type);
    if (variants.empty()) return nullptr;
    // The entry without a size when there is one, else the largest.
    const ResourceEntry* chosen = variants.front()->size == 0 ? variants.front() : variants.back();
    return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(chosen));
}

HRSRC FindResourceExW(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language) {
    return FindResourceW(module, name, type);
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
    const ResourceEntry* entry = entry_Of(resource);
    return entry ? const_cast<BYTE*>(entry->begin) : nullptr;
}

LPVOID LockResource(HGLOBAL data) {
    return data;
}

DWORD SizeofResource(HMODULE module, HRSRC resource) {
    const ResourceEntry* entry = entry_Of(resource);
    return entry ? static_cast<DWORD>(entry->end - entry->begin) : 0;
}

BOOL FreeResource(HGLOBAL data) {
    return FALSE;
}

BOOL EnumResourceNamesW(HMODULE module, LPCWSTR type, ENUMRESNAMEPROCW proc, LONG_PTR param) {
    if (!proc) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<Key> names;
    if (LONG error = res::detail::list_Names(module, key_Of(type), names)) {
        SetLastError(error);
        return FALSE;
    }
    // The callback runs without the registry lock, so it may look resources up itself.
    HMODULE handle = res::detail::resolve(module);
    std::u16string text;
    for (const Key& name : names) {
        if (!proc(handle, type, name_Pointer(name, text), param)) {
            SetLastError(ERROR_RESOURCE_ENUM_USER_STOP);
            return FALSE;
        }
    }
    return TRUE;
}
