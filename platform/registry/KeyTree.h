// The in-memory tree of one hive: keys with case-insensitive names that keep the case of their creation,
// values by case-insensitive name, and the failure type the registry code throws internally.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/hresult.h"

namespace registry {

// A Win32 error code thrown inside the registry and returned by the Reg* function that caught it.
struct CRegistryError {
    LONG code;
};
[[noreturn]] inline void fail(LONG code) {
    throw CRegistryError{code};
}

// Orders names without regard to case (the registry's rule for keys and values).
struct CNoCaseLess {
    using is_transparent = void;
    bool operator()(std::u16string_view a, std::u16string_view b) const;
};

struct CValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

// A key path below a hive's root or below the root of a view, one name per level.
using CKeyPath = std::vector<std::u16string>;

class CKey {
public:
    using Children = std::map<std::u16string, std::unique_ptr<CKey>, CNoCaseLess>;
    using Values = std::map<std::u16string, CValue, CNoCaseLess>;

    Children children;
    Values values;
    // The last change, in FILETIME units (100 ns since 1601).
    ULONGLONG writeTime = 0;

    CKey* find_Child(std::u16string_view name) const;
    // The child of that name; created (with the given time) when missing.
    CKey& make_Child(std::u16string_view name, ULONGLONG time, bool* created = nullptr);
    const CValue* find_Value(std::u16string_view name) const;

    // The key at a path (its first `count` names) below this one, or null.
    const CKey* find(const CKeyPath& path, std::size_t count) const;
    const CKey* find(const CKeyPath& path) const { return find(path, path.size()); }
    CKey* find(const CKeyPath& path, std::size_t count) {
        return const_cast<CKey*>(std::as_const(*this).find(path, count));
    }
    CKey* find(const CKeyPath& path) { return find(path, path.size()); }
};

// Longest key name and longest value name, in characters.
inline constexpr std::size_t kMaxKeyName = 255;
inline constexpr std::size_t kMaxValueName = 16383;

// Splits a subkey text into names. A null or empty text is the empty path; one trailing backslash is allowed.
// A leading backslash or an empty name inside gives ERROR_BAD_PATHNAME, a name above 255 characters
// ERROR_INVALID_PARAMETER.
CKeyPath split_Path(const char16_t* subKey);

// Names that a hive file can hold: no line breaks, no unpaired surrogates (such keys and values are refused).
bool is_StorableName(std::u16string_view name);

// A time since the Unix epoch, and the current time, in FILETIME units.
ULONGLONG to_FileTime(long long seconds, long nanoseconds);
ULONGLONG now_FileTime();

}  // namespace registry
