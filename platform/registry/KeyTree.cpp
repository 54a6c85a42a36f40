// Keys, values and key paths of a hive held in memory.
#include "platform/registry/KeyTree.h"

#include <time.h>

#include "platform/text/text.h"

namespace registry {

// Searches and grows the in-memory key tree and turns subkey texts and clock times into the forms
// it uses. Both maps of a key are ordered by this comparison, so names that differ only in case
// are one entry. split_Path makes the list of names that CKey::find walks level by level, and bad
// input leaves it as a thrown CRegistryError.
bool CNoCaseLess::operator()(std::u16string_view a, std::u16string_view b) const {
    return text::compare_NoCase(a, b) < 0;
}

CKey* CKey::find_Child(std::u16string_view name) const {
    auto it = children.find(name);
    return it == children.end() ? nullptr : it->second.get();
}

// The parent's write time moves only when a child is really added; an existing child comes back
// untouched. The reference stays good while more children are added, since each child sits behind
// its own unique_ptr.
CKey& CKey::make_Child(std::u16string_view name, ULONGLONG time, bool* created) {
    auto it = children.find(name);
    if (created) *created = it == children.end();
    if (it != children.end()) return *it->second;
    auto child = std::make_unique<CKey>();
    child->writeTime = time;
    CKey& result = *child;
    children.emplace(std::u16string(name), std::move(child));
    writeTime = time;
    return result;
}

const CValue* CKey::find_Value(std::u16string_view name) const {
    auto it = values.find(name);
    return it == values.end() ? nullptr : &it->second;
}

const CKey* CKey::find(const CKeyPath& path, std::size_t count) const {
    const CKey* key = this;
    for (std::size_t i = 0; i < count && key; ++i)
        key = key->find_Child(path[i]);
    return key;
}

CKeyPath split_Path(const char16_t* subKey) {
    CKeyPath path;
    std::u16string_view rest = text::view(subKey);
    if (rest.empty()) return path;
    if (rest.front() == u'\\') fail(ERROR_BAD_PATHNAME);
    if (rest.back() == u'\\') rest.remove_suffix(1);
    while (true) {
        std::size_t end = rest.find(u'\\');
        std::u16string_view name = rest.substr(0, end);
        if (name.empty()) fail(ERROR_BAD_PATHNAME);
        if (name.size() > kMaxKeyName) fail(ERROR_INVALID_PARAMETER);
        path.emplace_back(name);
        if (end == std::u16string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return path;
}

bool is_StorableName(std::u16string_view name) {
    return name.find_first_of(u"\r\n") == std::u16string_view::npos &&
           text::from_Utf8(text::to_Utf8(name)) == name;
}

// For example, 1 second and 250 ns give 116444736010000002: nanoseconds count in whole units of
// 100, the rest is cut off.
ULONGLONG to_FileTime(long long seconds, long nanoseconds) {
    // 1601-01-01 lies 11644473600 seconds before the Unix epoch.
    return static_cast<ULONGLONG>(seconds + 11644473600LL) * 10000000ULL +
           static_cast<ULONGLONG>(nanoseconds / 100);
}

ULONGLONG now_FileTime() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return to_FileTime(now.tv_sec, now.tv_nsec);
}

}  // namespace registry
