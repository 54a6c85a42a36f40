// The application profile over the current user's registry hive.
#include "platform/registry/profile.h"

#include <cstring>
#include <mutex>
#include <optional>

#include "platform/registry/registry.h"
#include "platform/text/text.h"

namespace registry {

namespace {

// Guards profileRoot and is held just while it is copied or replaced, so it is never held during a
// Reg* call, which takes the registry's own lock.
std::mutex rootMutex;
std::u16string profileRoot;

// An open key, closed on scope exit.
class CKeyHolder {
public:
    CKeyHolder() = default;
    ~CKeyHolder() {
        if (key_) RegCloseKey(key_);
    }
    // A copy would close the same handle a second time.
    CKeyHolder(const CKeyHolder&) = delete;
    CKeyHolder& operator=(const CKeyHolder&) = delete;
    HKEY get() const { return key_; }
    // For one open per holder: a second would overwrite the handle without closing the first.
    PHKEY out() { return &key_; }

private:
    HKEY key_ = nullptr;
};

// "<root>\<section>" below HKEY_CURRENT_USER; nothing without a root or a section.
std::optional<std::u16string> section_Path(LPCWSTR section) {
    std::u16string path = get_ProfileRoot();
    if (path.empty() || !section) return std::nullopt;
    // An empty section means the root itself. With root Software\Maker\App, the section "View"
    // gives Software\Maker\App\View.
    if (*section) path += u'\\' + std::u16string(section);
    return path;
}

// Opens the section, or creates it for writing.
bool open_Section(LPCWSTR section, bool create, REGSAM access, CKeyHolder& key) {
    auto path = section_Path(section);
    if (!path) return false;
    // Creating also makes missing levels above the section, so the first write needs no setup. If
    // either call fails, the holder keeps null and closes nothing.
    LSTATUS status = create ? RegCreateKeyExW(HKEY_CURRENT_USER, path->c_str(), 0, nullptr,
                                              REG_OPTION_NON_VOLATILE, access, nullptr, key.out(), nullptr)
                            : RegOpenKeyExW(HKEY_CURRENT_USER, path->c_str(), 0, access, key.out());
    return status == ERROR_SUCCESS;
}

// The data of an entry when it has the given type.
std::optional<std::vector<BYTE>> read_Entry(LPCWSTR section, LPCWSTR entry, DWORD type) {
    CKeyHolder key;
    // Opens without creating, so reading a missing section leaves no empty key behind.
    if (!entry || !open_Section(section, false, KEY_QUERY_VALUE, key)) return std::nullopt;
    // The value may change between asking its size and reading it; ask again while it grows.
    std::vector<BYTE> data;
    while (true) {
        DWORD actual = 0;
        // Set anew on each pass, because the call overwrites it with the size it found.
        DWORD size = static_cast<DWORD>(data.size());
        LSTATUS status =
            RegQueryValueExW(key.get(), entry, nullptr, &actual, data.empty() ? nullptr : data.data(), &size);
        // The first pass has no buffer, so success with a size above 0 means "now read". A value
        // of 4 bytes that grows to 10 takes three passes: ask, ERROR_MORE_DATA with 10, read. An
        // empty value returns on the first.
        if (status == ERROR_MORE_DATA || (status == ERROR_SUCCESS && data.empty() && size > 0)) {
            data.resize(size);
            continue;
        }
        // Types are not converted: a number stored as REG_SZ is no match for REG_DWORD.
        if (status != ERROR_SUCCESS || actual != type) return std::nullopt;
        // Cuts the buffer down if the value shrank between the two calls.
        data.resize(size);
        return data;
    }
}

BOOL write_Entry(LPCWSTR section, LPCWSTR entry, DWORD type, const BYTE* data, DWORD size) {
    CKeyHolder key;
    if (!entry || !open_Section(section, true, KEY_SET_VALUE, key)) return FALSE;
    return RegSetValueExW(key.get(), entry, 0, type, data, size) == ERROR_SUCCESS;
}

}  // namespace

void set_ProfileRoot(LPCWSTR company, LPCWSTR application) {
    std::u16string root;
    if (company && application) {
        root = u"Software";
        // An empty company is left out, giving Software\App without a doubled backslash.
        if (*company) root += u'\\' + std::u16string(company);
        root += u'\\' + std::u16string(application);
    }
    std::lock_guard lock(rootMutex);
    profileRoot = std::move(root);
}

std::u16string get_ProfileRoot() {
    std::lock_guard lock(rootMutex);
    // The copy is made before the lock is released, so callers hold a string that a later
    // set_ProfileRoot cannot change.
    return profileRoot;
}

std::u16string GetProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR defaultValue) {
    auto data = read_Entry(section, entry, REG_SZ);
    if (!data) return std::u16string(text::view(defaultValue));
    std::u16string value;
    // Joins byte pairs, low byte first: 0x41 0x00 becomes "A". Comparing i + 1 ignores an odd last
    // byte and also copes with empty data.
    for (std::size_t i = 0; i + 1 < data->size(); i += 2)
        value.push_back(static_cast<char16_t>((*data)[i] | ((*data)[i + 1] << 8)));
    // Drops the stored terminator and whatever follows it; data without one is kept whole.
    return value.substr(0, value.find(u'\0'));
}

BOOL WriteProfileStringW(LPCWSTR section, LPCWSTR entry, LPCWSTR value) {
    if (!entry) {
        auto path = section_Path(section);
        // A missing section gives FALSE. An empty section name stands for the root, so the
        // application's whole profile goes.
        return path && SHDeleteKeyW(HKEY_CURRENT_USER, path->c_str()) == ERROR_SUCCESS;
    }
    if (!value) {
        CKeyHolder key;
        // Opened without creating: deleting from a missing section fails and does not make it.
        return open_Section(section, false, KEY_SET_VALUE, key) &&
               RegDeleteValueW(key.get(), entry) == ERROR_SUCCESS;
    }
    // The terminator is stored too: "ab" takes 6 bytes.
    auto size = static_cast<DWORD>((text::length(value) + 1) * sizeof(char16_t));
    return write_Entry(section, entry, REG_SZ, reinterpret_cast<const BYTE*>(value), size);
}

UINT GetProfileIntW(LPCWSTR section, LPCWSTR entry, int defaultValue) {
    auto data = read_Entry(section, entry, REG_DWORD);
    // Data of another length than 4 bytes gives the default as well. A negative default comes back
    // as its unsigned pattern, -1 as 0xFFFFFFFF, and casting to int restores it.
    if (!data || data->size() != sizeof(DWORD)) return static_cast<UINT>(defaultValue);
    DWORD value;
    std::memcpy(&value, data->data(), sizeof value);
    return value;
}

BOOL WriteProfileIntW(LPCWSTR section, LPCWSTR entry, int value) {
    DWORD data = static_cast<DWORD>(value);
    return write_Entry(section, entry, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}

BOOL GetProfileBinary(LPCWSTR section, LPCWSTR entry, std::vector<BYTE>& data) {
    auto value = read_Entry(section, entry, REG_BINARY);
    data = value ? std::move(*value) : std::vector<BYTE>();
    // Moving the bytes out leaves the optional engaged, so this still tells whether the entry was
    // found, even one with no bytes.
    return value.has_value();
}

BOOL WriteProfileBinary(LPCWSTR section, LPCWSTR entry, const BYTE* data, UINT bytes) {
    return write_Entry(section, entry, REG_BINARY, data, bytes);
}

}  // namespace registry
