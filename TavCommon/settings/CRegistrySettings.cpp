/*
 * Keeps settings as values of one open registry key, which stands for the current section below a
 * base key. Choosing a section closes the old key and opens or creates the next, and reads and
 * writes then go through that handle and fail while it is null. A read accepts a value only when
 * its registry type, and for integers and structures its size, is the expected one. Text goes
 * through one shared string member, so a returned pointer lasts only until a later text read
 * changes it.
 */
#include "TavCommon/settings/CRegistrySettings.h"

#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr const char16_t* USER_BASE_KEY = u"Software\\Velmor Morav";

HKEY try_Open(HKEY root, const char16_t* path, REGSAM access) {
    HKEY key = nullptr;
    return RegOpenKeyExW(root, path, 0, access, &key) == ERROR_SUCCESS ? key : nullptr;
}

// RegCreateKeyExW also makes missing parent keys, so the base key need not exist before its first
// section is chosen.
HKEY try_Create(HKEY root, const char16_t* path) {
    HKEY key = nullptr;
    LSTATUS status =
        RegCreateKeyExW(root, path, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, &key, nullptr);
    return status == ERROR_SUCCESS ? key : nullptr;
}

}  // namespace

// The separator is added unconditionally and trimmed afterwards, so an empty part needs no special
// case: base "" and section "a" give "\a", then "a". Base "x\" and section "\a\" give "x\a".
std::u16string make_SectionKeyPath(std::u16string_view baseKey, std::u16string_view section) {
    std::u16string path;
    path.reserve(baseKey.size() + 1 + section.size());
    auto append = [&path](std::u16string_view part) {
        for (char16_t c : part)
            if (c != u'\\' || path.empty() || path.back() != u'\\') path += c;
    };
    append(baseKey);
    append(u"\\");
    append(section);
    if (!path.empty() && path.back() == u'\\') path.pop_back();
    if (!path.empty() && path.front() == u'\\') path.erase(0, 1);
    return path;
}

CRegistrySettings::CRegistrySettings(HKEY root, const char16_t* baseKey)
    : root_(root ? root : HKEY_CURRENT_USER), baseKey_(baseKey ? baseKey : u"") {
    // The base constructor has already set the section to "default", and root_ and baseKey_ are
    // initialised, so the path can be built here.
    open_Section(get_Section());
}

bool CRegistrySettings::set_Section(const char16_t* name) {
    CSettingsBase::set_Section(name);
    open_Section(name);
    return key_ != nullptr;
}

void CRegistrySettings::open_Section(const char16_t* name) {
    // The old key is closed first, so a null name or a failure of the three tries below leaves no
    // key open, rather than the previous section's.
    key_.reset();
    if (!name) return;
    std::u16string path = make_SectionKeyPath(baseKey_, name);
    HKEY key = try_Open(root_, path.c_str(), KEY_QUERY_VALUE | KEY_SET_VALUE);
    // A key that the user may only read still serves reads; writes to it then fail in
    // RegSetValueExW.
    if (!key) key = try_Open(root_, path.c_str(), KEY_QUERY_VALUE);
    if (!key) key = try_Create(root_, path.c_str());
    key_.reset(key);
}

bool CRegistrySettings::read_Struct(const char16_t* key, void* buffer, UINT size) {
    if (!key_ || !key || (!buffer && size)) return false;
    // Read aside first, so that a value of another size leaves the buffer as it was.
    std::vector<BYTE> data(size);
    DWORD type = 0;
    DWORD read = size;
    // A longer stored value makes the query fail and a shorter one leaves read below size, so only
    // an exact match is copied. With size 0 only an empty REG_BINARY value matches.
    if (RegQueryValueExW(key_.get(), key, nullptr, &type, data.data(), &read) != ERROR_SUCCESS ||
        type != REG_BINARY || read != size)
        return false;
    if (size) std::memcpy(buffer, data.data(), size);
    return true;
}

bool CRegistrySettings::query_Text(const char16_t* key) {
    if (!key_ || !key) return false;
    // Another process may grow the value between asking its size and reading it: ask again then.
    for (int attempt = 0; attempt < 4; ++attempt) {
        DWORD type = 0;
        DWORD size = 0;
        if (RegQueryValueExW(key_.get(), key, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            type != REG_SZ)
            return false;
        // Sizes are in bytes. "abc" stored with its terminator reports 8, so 5 characters (10
        // bytes) are offered; the read returns 8, which gives 4 characters, and the cut at the
        // terminator leaves 3. The extra character also covers an odd byte count.
        value_.assign(size / sizeof(char16_t) + 1, u'\0');
        DWORD read = static_cast<DWORD>(value_.size() * sizeof(char16_t));
        LSTATUS status =
            RegQueryValueExW(key_.get(), key, nullptr, &type, reinterpret_cast<BYTE*>(value_.data()), &read);
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS || type != REG_SZ) return false;
        value_.resize(read / sizeof(char16_t));
        // The stored bytes need not end in a terminator, or may hold one early.
        if (auto end = value_.find(u'\0'); end != std::u16string::npos) value_.resize(end);
        return true;
    }
    return false;
}

bool CRegistrySettings::read_String(const char16_t* key, const char16_t** value,
                                    const char16_t* defaultValue) {
    if (!value) return false;
    if (query_Text(key)) {
        *value = value_.c_str();
        return true;
    }
    // The default is copied into value_ too, so the caller gets the same kind of pointer either
    // way; only the result tells a stored text from a default.
    if (defaultValue) {
        value_ = defaultValue;
        *value = value_.c_str();
    } else {
        *value = nullptr;
    }
    return false;
}

bool CRegistrySettings::read_Int(const char16_t* key, int* value, int defaultValue) {
    if (!value) return false;
    DWORD type = 0;
    DWORD number = 0;
    DWORD read = sizeof number;
    if (key_ && key &&
        RegQueryValueExW(key_.get(), key, nullptr, &type, reinterpret_cast<BYTE*>(&number), &read) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && read == sizeof number) {
        *value = static_cast<int>(number);
        return true;
    }
    *value = defaultValue;
    return false;
}

bool CRegistrySettings::set_Value(const char16_t* key, DWORD type, const void* data, std::size_t bytes) {
    // The byte count is checked before the cast to DWORD, which would otherwise cut a larger count
    // down and store only part of the data.
    if (!key_ || !key || (!data && bytes) || bytes > std::numeric_limits<DWORD>::max()) return false;
    return RegSetValueExW(key_.get(), key, 0, type, static_cast<const BYTE*>(data),
                          static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
}

bool CRegistrySettings::write_Struct(const char16_t* key, const void* data, UINT size) {
    return set_Value(key, REG_BINARY, data, size);
}

bool CRegistrySettings::write_String(const char16_t* key, const char16_t* value) {
    if (!value) return false;
    // The terminator is stored as part of the text: "abc" takes (3 + 1) * 2 = 8 bytes.
    return set_Value(key, REG_SZ, value, (std::char_traits<char16_t>::length(value) + 1) * sizeof(char16_t));
}

bool CRegistrySettings::write_Int(const char16_t* key, int value) {
    // The bit pattern is kept, so -1 is stored as 0xFFFFFFFF and read_Int casts it back to -1.
    DWORD number = static_cast<DWORD>(value);
    return set_Value(key, REG_DWORD, &number, sizeof number);
}

com::ComPtr<IProperties> create_KeySettings(HKEY root, const char16_t* baseKey) {
    com::ComPtr<IProperties> store;
    com::create_object<CRegistrySettings>(store.GetAddressOf(), root,
                                          baseKey);  // null when it cannot be made
    return store;
}

com::ComPtr<IProperties> create_RegistrySettings() {
    return create_KeySettings(HKEY_CURRENT_USER, USER_BASE_KEY);
}

com::ComPtr<IProperties> new_UserSettings() {
    return create_RegistrySettings();
}
