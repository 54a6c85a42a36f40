// Reading, writing, deleting and enumerating values.
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/registry/RegistryState.h"
#include "platform/text/text.h"
#include "platform/win/env.h"

using namespace registry;

namespace {

// Selects the types whose data RegGetValueW terminates before copying it out; other types leave it
// byte for byte.
bool is_TextType(DWORD type) {
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// The value of that name in the first layer that has it.
const CValue* find_Value(const std::vector<const CKey*>& keys, std::u16string_view name) {
    // The order of the keys decides which layer wins, so callers must pass the upper layer first.
    // The result points into the key's own values: use it under the same lock and before changing
    // the key.
    for (const CKey* key : keys)
        if (const CValue* value = key->find_Value(name)) return value;
    return nullptr;
}

// The values of a key seen through its layers, sorted without regard to case; upper layers hide lower ones.
std::vector<std::pair<std::u16string_view, const CValue*>> merge_Values(
    const std::vector<const CKey*>& keys) {
    // Holds views and pointers into the keys, not copies, so the list must not outlive the lock or
    // a change to those keys.
    std::vector<std::pair<std::u16string_view, const CValue*>> merged;
    for (const CKey* key : keys)
        for (const auto& [name, value] : key->values)
            merged.emplace_back(name, &value);
    // The sort must be stable: equal names keep their layer order, and the unique step below then
    // keeps the first, which is the upper layer's. With "Path" above "PATH", "Path" remains. Both
    // comparisons have to agree on which names are equal, because unique looks only at neighbours.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const auto& a, const auto& b) { return CNoCaseLess()(a.first, b.first); });
    merged.erase(
        std::unique(merged.begin(), merged.end(),
                    [](const auto& a, const auto& b) { return text::equals_NoCase(a.first, b.first); }),
        merged.end());
    return merged;
}

// The caller's buffer rules: with a null buffer only the size is reported; a buffer smaller than the data
// gets ERROR_MORE_DATA (and is left alone); in every case *size becomes the size of the data.
LSTATUS copy_Data(const std::vector<BYTE>& data, void* buffer, LPDWORD size) {
    LSTATUS status = ERROR_SUCCESS;
    // With a buffer, size is read without a null check, so each caller has to refuse a buffer that
    // comes without a size.
    if (buffer) {
        if (*size < data.size())
            status = ERROR_MORE_DATA;
        else if (!data.empty())
            std::memcpy(buffer, data.data(), data.size());
    }
    // Written last, because the comparison above needs the caller's capacity. It is also set on
    // ERROR_MORE_DATA, so that the caller can retry with enough room.
    if (size) *size = static_cast<DWORD>(data.size());
    return status;
}

// Joins byte pairs, low byte first, and drops an odd last byte: 41 00 42 gives "A". Zero
// characters are kept, so the caller has to cut at the terminator.
std::u16string to_Text(const std::vector<BYTE>& data) {
    std::u16string s;
    for (std::size_t i = 0; i + 1 < data.size(); i += 2)
        s.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return s;
}

// The reverse of to_Text; it adds no terminator.
std::vector<BYTE> to_Bytes(std::u16string_view s) {
    std::vector<BYTE> bytes;
    for (char16_t c : s) {
        bytes.push_back(static_cast<BYTE>(c & 0xFF));
        bytes.push_back(static_cast<BYTE>(c >> 8));
    }
    return bytes;
}

// A REG_EXPAND_SZ value's data with its references expanded (terminated, as a REG_SZ value would be).
std::vector<BYTE> expand_Data(const std::vector<BYTE>& data) {
    std::u16string s = to_Text(data);
    // Cuts at the first zero character. Without one, find returns npos, the largest value, and min
    // picks the full length.
    s.resize(std::min(s.size(), s.find(u'\0')));
    std::vector<BYTE> bytes = to_Bytes(win::expand_Environment(s));
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// Text data the way RegGetValueW hands it out: whole characters, terminated (twice for REG_MULTI_SZ).
std::vector<BYTE> terminate_Text(std::vector<BYTE> data, DWORD type) {
    // Completes a half character first, since the steps below add and test whole units: 41 00 42
    // becomes 41 00 42 00 and then gets its terminator, 6 bytes in all.
    if (data.size() % 2) data.push_back(0);
    // Data shorter than the wanted zeros counts as unterminated, which also keeps the iterator
    // from moving before the beginning.
    auto zeros_At_End = [&](std::size_t units) {
        if (data.size() < units * 2) return false;
        return std::all_of(data.end() - static_cast<std::ptrdiff_t>(units * 2), data.end(),
                           [](BYTE b) { return b == 0; });
    };
    // An empty multi string gets a single zero unit, a non-empty one must end in two.
    std::size_t needed = type == REG_MULTI_SZ && !data.empty() ? 2 : 1;
    // Adds only what is lacking: the 6 bytes of an unterminated "abc" become 8, while terminated
    // data keeps its size.
    while (!zeros_At_End(needed))
        data.insert(data.end(), {0, 0});
    return data;
}

// Whether RegGetValueW's type filter lets a value through: ERROR_SUCCESS, ERROR_UNSUPPORTED_TYPE, or
// ERROR_DATATYPE_MISMATCH for a number of the wrong size.
LSTATUS check_Filter(DWORD flags, DWORD type, std::size_t size) {
    // Keeps only the type bits, so that flags such as RRF_NOEXPAND do not upset the equality tests
    // below.
    DWORD types = flags & RRF_RT_ANY;
    switch (type) {
        case REG_NONE:
            return types & RRF_RT_REG_NONE ? ERROR_SUCCESS : ERROR_UNSUPPORTED_TYPE;
        case REG_SZ:
            return types & RRF_RT_REG_SZ ? ERROR_SUCCESS : ERROR_UNSUPPORTED_TYPE;
        // RegGetValueW gets here only with RRF_NOEXPAND; otherwise it has already turned the type
        // into REG_SZ.
        case REG_EXPAND_SZ:
            return types & RRF_RT_REG_EXPAND_SZ ? ERROR_SUCCESS : ERROR_UNSUPPORTED_TYPE;
        case REG_MULTI_SZ:
            return types & RRF_RT_REG_MULTI_SZ ? ERROR_SUCCESS : ERROR_UNSUPPORTED_TYPE;
        case REG_DWORD:
            // The type is tested before the size. A REG_DWORD of 3 bytes is thus a mismatch for
            // RRF_RT_REG_DWORD, but an unsupported type for RRF_RT_REG_SZ.
            if (!(types & RRF_RT_REG_DWORD)) return ERROR_UNSUPPORTED_TYPE;
            return size == 4 ? ERROR_SUCCESS : ERROR_DATATYPE_MISMATCH;
        case REG_QWORD:
            if (!(types & RRF_RT_REG_QWORD)) return ERROR_UNSUPPORTED_TYPE;
            return size == 8 ? ERROR_SUCCESS : ERROR_DATATYPE_MISMATCH;
        case REG_BINARY:
            if (!(types & RRF_RT_REG_BINARY)) return ERROR_UNSUPPORTED_TYPE;
            // RRF_RT_DWORD and RRF_RT_QWORD take binary data of the number's size only.
            if (types == RRF_RT_DWORD && size != 4) return ERROR_DATATYPE_MISMATCH;
            // The equality matters: a filter that names other types as well, or REG_BINARY alone,
            // takes binary data of any size.
            if (types == RRF_RT_QWORD && size != 8) return ERROR_DATATYPE_MISMATCH;
            return ERROR_SUCCESS;
        default:
            // Types without a filter bit of their own, such as REG_DWORD_BIG_ENDIAN, pass only
            // when the filter is the full RRF_RT_ANY.
            return types == RRF_RT_ANY ? ERROR_SUCCESS : ERROR_UNSUPPORTED_TYPE;
    }
}

// The keys of a handle or of its subkey (opened for reading values, as the shell's and RegGetValueW's
// lookups do).
std::vector<const CKey*> keys_Below(CRegistry& reg, HKEY hKey, LPCWSTR subKey) {
    CHandle& handle = reg.get_Handle(hKey);
    CKeyPath sub = split_Path(subKey);
    // Without a subkey the handle's own key is read, so the handle itself needs KEY_QUERY_VALUE.
    if (sub.empty()) return reg.check_Handle(handle, KEY_QUERY_VALUE);
    // With a subkey the handle is only a starting point: it is checked without asking for a right,
    // and the keys returned here are not used.
    reg.check_Handle(handle, 0);
    CKeyPath path = join_Path(handle.path, sub);
    auto keys = reg.find_Keys(handle.view, path);
    if (keys.empty()) fail(ERROR_FILE_NOT_FOUND);
    return keys;
}

// Sets or deletes one value of the handle's key in the writable layer.
void set_Value(CHandle& handle, CRegistry& reg, std::u16string_view name, std::optional<CValue> value) {
    // The callback tells change_Key whether anything changed. Writing the same type and data again
    // returns false and leaves writeTime as it was.
    reg.change_Key(handle, KEY_SET_VALUE, [&](CKey& key) {
        auto it = key.values.find(name);
        // An empty optional means delete, and deleting a name that is not there is an error.
        if (!value) {
            if (it == key.values.end()) fail(ERROR_FILE_NOT_FOUND);
            key.values.erase(it);
        } else if (it == key.values.end()) {
            key.values.emplace(std::u16string(name), std::move(*value));
        } else if (it->second.type == value->type && it->second.data == value->data) {
            return false;
        } else {
            // Only the type and data are replaced; the entry keeps the name it was first stored
            // under.
            it->second = std::move(*value);
        }
        key.writeTime = now_FileTime();
        return true;
    });
}

}  // namespace

LSTATUS RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                         LPDWORD lpcbData) {
    // Arguments are checked before the lock is taken, so these errors come back even for an
    // invalid handle.
    if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    return run_Locked([&](CRegistry& reg) {
        auto keys = reg.check_Handle(reg.get_Handle(hKey), KEY_QUERY_VALUE);
        const CValue* value = find_Value(keys, text::view(lpValueName));
        if (!value) return ERROR_FILE_NOT_FOUND;
        // Written before the copy, so the caller learns the type even when the buffer is too
        // small.
        if (lpType) *lpType = value->type;
        return copy_Data(value->data, lpData, lpcbData);
    });
}

LSTATUS RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                       DWORD cbData) {
    // Null with size 0 passes and stores an empty value; the vector built below is then an empty
    // range.
    if (!lpData && cbData) return ERROR_NOACCESS;
    std::u16string_view name = text::view(lpValueName);
    if (name.size() > kMaxValueName || !is_StorableName(name)) return ERROR_INVALID_PARAMETER;
    return run_Locked([&](CRegistry& reg) {
        // Copies the data, so the caller may reuse its buffer once the call returns.
        CValue value{dwType, std::vector<BYTE>(lpData, lpData + cbData)};
        set_Value(reg.get_Handle(hKey), reg, name, std::move(value));
        return ERROR_SUCCESS;
    });
}

LSTATUS RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    return run_Locked([&](CRegistry& reg) {
        CHandle& handle = reg.get_Handle(hKey);
        std::u16string_view name = text::view(lpValueName);
        auto keys = reg.check_Handle(handle, KEY_SET_VALUE);
        // A value that only the machine's classes hold cannot be deleted through the user's view.
        auto top = reg.get_Layers(handle.view, handle.path).front();
        // The top layer may lack the key altogether, hence the null test on topKey below.
        const CKey* topKey = reg.get_Root(*top.hive).find(top.path);
        // Separates two failures: a value found only in a lower layer is denied, while one found
        // in no layer goes on to set_Value, which reports ERROR_FILE_NOT_FOUND.
        if (!(topKey && topKey->find_Value(name)) && find_Value(keys, name)) fail(ERROR_ACCESS_DENIED);
        set_Value(handle, reg, name, std::nullopt);
        return ERROR_SUCCESS;
    });
}

LSTATUS RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName,
                      LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    if (!lpValueName || !lpcchValueName || lpReserved || (lpData && !lpcbData))
        return ERROR_INVALID_PARAMETER;
    return run_Locked([&](CRegistry& reg) {
        // The merged list is built anew on each call, so an index holds only while the values stay
        // the same. Deleting entry 0 during a loop moves the old entry 1 to 0, and the loop would
        // skip it.
        auto values = merge_Values(reg.check_Handle(reg.get_Handle(hKey), KEY_QUERY_VALUE));
        if (dwIndex >= values.size()) return ERROR_NO_MORE_ITEMS;
        const auto& [name, value] = values[dwIndex];
        LSTATUS status = ERROR_SUCCESS;
        // The capacity has to include the terminator. A failing call reports the length with it, a
        // successful one without: "A" needs 2 and reports 1.
        if (name.size() + 1 > *lpcchValueName) {
            *lpcchValueName = static_cast<DWORD>(name.size() + 1);
            status = ERROR_MORE_DATA;
        } else {
            std::copy(name.begin(), name.end(), lpValueName);
            lpValueName[name.size()] = 0;
            *lpcchValueName = static_cast<DWORD>(name.size());
        }
        if (lpType) *lpType = value->type;
        // When the name did not fit, a null buffer is passed, so the data is left alone but its
        // size is still reported. The name's error comes before one from the data.
        LSTATUS dataStatus = copy_Data(value->data, status == ERROR_SUCCESS ? lpData : nullptr, lpcbData);
        return status != ERROR_SUCCESS ? status : dataStatus;
    });
}

LSTATUS RegGetValueW(HKEY hkey, LPCWSTR lpSubKey, LPCWSTR lpValue, DWORD dwFlags, LPDWORD pdwType,
                     PVOID pvData, LPDWORD pcbData) {
    if (!(dwFlags & RRF_RT_ANY) || (pvData && !pcbData)) return ERROR_INVALID_PARAMETER;
    // Asking for REG_EXPAND_SZ alone needs RRF_NOEXPAND, since expanded values come out as REG_SZ.
    DWORD types = dwFlags & RRF_RT_ANY;
    // RRF_RT_ANY contains the REG_EXPAND_SZ bit too, but is exempt: it accepts the expanded REG_SZ
    // as well.
    if ((types & RRF_RT_REG_EXPAND_SZ) && types != RRF_RT_ANY && !(dwFlags & RRF_NOEXPAND))
        return ERROR_INVALID_PARAMETER;
    // Saved now because copy_Data overwrites *pcbData with the needed size. Clearing a 4-byte
    // buffer by a reported 8 would write past its end.
    DWORD capacity = pcbData ? *pcbData : 0;
    LSTATUS status = run_Locked([&](CRegistry& reg) {
        const CValue* value = find_Value(keys_Below(reg, hkey, lpSubKey), text::view(lpValue));
        if (!value) return ERROR_FILE_NOT_FOUND;
        DWORD type = value->type;
        std::vector<BYTE> data = value->data;
        // The order counts: expansion comes before the filter, so that RRF_RT_REG_SZ accepts
        // expandable values, and termination after it, so that the filter sees the size without
        // added zeros.
        if (type == REG_EXPAND_SZ && !(dwFlags & RRF_NOEXPAND)) {
            data = expand_Data(data);
            type = REG_SZ;
        }
        if (LSTATUS filter = check_Filter(dwFlags, type, data.size()); filter != ERROR_SUCCESS) return filter;
        if (is_TextType(type)) data = terminate_Text(std::move(data), type);
        if (pdwType) *pdwType = type;
        return copy_Data(data, pvData, pcbData);
    });
    // Clears the whole buffer the caller offered, on every failure from the locked part,
    // ERROR_MORE_DATA included.
    if (status != ERROR_SUCCESS && (dwFlags & RRF_ZEROONFAILURE) && pvData) std::memset(pvData, 0, capacity);
    return status;
}

LSTATUS SHGetValueW(HKEY hkey, LPCWSTR pszSubKey, LPCWSTR pszValue, LPDWORD pdwType, void* pvData,
                    LPDWORD pcbData) {
    if (pvData && !pcbData) return ERROR_INVALID_PARAMETER;
    return run_Locked([&](CRegistry& reg) {
        const CValue* value = find_Value(keys_Below(reg, hkey, pszSubKey), text::view(pszValue));
        if (!value) return ERROR_FILE_NOT_FOUND;
        // Only this type is altered. Other text is handed out as stored: an unterminated "abc"
        // gives 6 bytes here, but 8 through RegGetValueW.
        if (value->type == REG_EXPAND_SZ) {
            if (pdwType) *pdwType = REG_SZ;
            return copy_Data(expand_Data(value->data), pvData, pcbData);
        }
        if (pdwType) *pdwType = value->type;
        return copy_Data(value->data, pvData, pcbData);
    });
}
