// The process-wide table of registered module resources, used by the resource functions.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/resources/resources.h"

namespace res::detail {

// A type or name reduced to what lookups compare: a number (text empty) or a text.
struct Key {
    std::uint32_t id = 0;
    std::u16string_view text;
};

// MAKEINTRESOURCEW numbers and "#123" texts become numbers; a null pointer is the number 0, which never
// matches.
Key key_Of(LPCWSTR value);
Key key_Of(const ResId& value);
bool same(const Key& a, const Key& b);

// A null module means the main program.
HMODULE resolve(HMODULE module);

// The entries of that type and name, smallest size first. Returns 0 or the Win32 error of the miss.
LONG find_Entries(HMODULE module, const Key& type, const Key& name, std::vector<const ResourceEntry*>& out);
// The distinct names of a type: texts first (case-insensitive order), then numbers ascending.
LONG list_Names(HMODULE module, const Key& type, std::vector<Key>& out);
// True when the entry belongs to a registered table.
bool is_Registered(const ResourceEntry* entry);
// The text with that id. Returns 0 or the Win32 error of the miss.
LONG find_Text(HMODULE module, UINT id, std::u16string_view& out);

}  // namespace res::detail
