/*
 * Walks a registry key tree depth first and reports it as SAX events. parse opens the requested
 * key below key_ and brackets the walk with the document events, while report_Key handles one key
 * and calls itself for each subkey it can open. A key's values are gathered before its element
 * starts, because they become the attributes of that element. All levels of the recursion share
 * the name and data buffers, so whatever is needed after a nested call must be copied out first.
 * Keys and values that cannot be read are passed over, but a failing event stops the walk.
 */
#include "streams/RegistrySaxReader.h"

#include <algorithm>
#include <cstring>

#include "platform/text/format.h"
#include "streams/Guard.h"

namespace streams {

namespace {

// Starting sizes, in characters for names and in bytes for data; report_Key enlarges the buffers
// for keys that need more.
constexpr std::size_t kNameBuffer = 256 + 1;
constexpr std::size_t kDataBuffer = 256;

// Closes the key on every way out of a scope, including early returns and exceptions.
struct KeyCloser {
    HKEY key;
    ~KeyCloser() { RegCloseKey(key); }
};

// The text of a string or number value; false for the types that are left out.
bool text_Of(DWORD type, const BYTE* data, DWORD size, std::u16string* text) {
    switch (type) {
        case REG_SZ:
        case REG_EXPAND_SZ: {
            // The size is in bytes, and stored strings may end with no terminator, one or several.
            // For example, 8 bytes holding "ab" and two nulls give 4 characters, which the loop
            // below trims to "ab". An odd last byte is dropped by the division.
            std::u16string value(size / sizeof(char16_t), u'\0');
            std::memcpy(value.data(), data, value.size() * sizeof(char16_t));
            while (!value.empty() && value.back() == u'\0')
                value.pop_back();
            *text = std::move(value);
            return true;
        }
        case REG_DWORD: {
            if (size < sizeof(DWORD)) return false;
            DWORD number;
            std::memcpy(&number, data, sizeof number);
            *text = text::format(u"%u", number);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace

CRegistrySaxReader::CRegistrySaxReader(HKEY root, const char16_t* subkey)
    : valueName_(kNameBuffer), subkeyName_(kNameBuffer), data_(kDataBuffer) {
    LSTATUS status = RegOpenKeyExW(root, subkey, 0, KEY_READ, &key_);
    // The destructor does not run after a throwing constructor, which is right here because no key
    // was opened.
    if (status != ERROR_SUCCESS) throw HRESULT_FROM_WIN32(status);
}

CRegistrySaxReader::~CRegistrySaxReader() {
    RegCloseKey(key_);
}

HRESULT CRegistrySaxReader::parse(VARIANT input) {
    return guard([&]() -> HRESULT {
        com::Variant name;
        HRESULT hr = VariantChangeType(&name, &input, 0, VT_BSTR);
        if (FAILED(hr)) return hr;
        hr = start_Document();
        if (FAILED(hr)) return hr;
        HKEY key = nullptr;
        // A null BSTR is a valid empty string in COM, so it is replaced by a literal before the
        // call.
        if (RegOpenKeyExW(key_, V_BSTR(&name) ? V_BSTR(&name) : u"", 0, KEY_READ, &key) != ERROR_SUCCESS)
            return S_OK;
        KeyCloser closer{key};
        std::u16string_view path = name.view();
        // For "A\B\C" the element is named "C"; a path without a backslash is used whole.
        std::size_t slash = path.rfind(u'\\');
        hr = report_Key(key,
                        std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1)));
        if (FAILED(hr)) return hr;
        hr = end_Document();
        return FAILED(hr) ? hr : S_OK;
    });
}

HRESULT CRegistrySaxReader::report_Key(HKEY key, const std::u16string& name) {
    DWORD subkeys = 0, longestSubkey = 0, values = 0, longestValueName = 0, longestData = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr, &values,
                         &longestValueName, &longestData, nullptr, nullptr) != ERROR_SUCCESS)
        return S_OK;
    // The reported lengths leave out the terminator, hence the 1. With a longest subkey name of
    // 300 and a longest value name of 40, both name buffers hold at least 301 characters; short
    // names keep the minimum of 257. The buffers never shrink.
    std::size_t names = std::max<std::size_t>(std::max(longestSubkey, longestValueName) + 1, kNameBuffer);
    if (valueName_.size() < names) valueName_.resize(names);
    if (subkeyName_.size() < names) subkeyName_.resize(names);
    if (data_.size() < longestData) data_.resize(longestData);

    clear_Attributes();
    std::u16string keyText;
    for (DWORD i = 0; i < values; ++i) {
        // Both lengths are set anew in each round: RegEnumValueW takes them as capacities and
        // overwrites them with the actual lengths.
        DWORD nameLength = static_cast<DWORD>(valueName_.size());
        DWORD size = static_cast<DWORD>(data_.size());
        DWORD type = REG_NONE;
        if (RegEnumValueW(key, i, valueName_.data(), &nameLength, nullptr, &type, data_.data(), &size) !=
            ERROR_SUCCESS)
            continue;
        std::u16string text;
        if (type == REG_NONE || !text_Of(type, data_.data(), size, &text)) continue;
        // A value without a name is the key's default value, which becomes the element's text
        // instead of an attribute.
        if (nameLength > 0)
            add_Attribute(std::u16string_view(valueName_.data(), nameLength), std::move(text));
        else if (!text.empty())
            keyText = std::move(text);
    }
    HRESULT hr = start_Element(name);
    if (FAILED(hr)) return hr;
    if (!keyText.empty()) {
        hr = write_Characters(keyText);
        if (FAILED(hr)) return hr;
    }
    // Subkeys follow the text, so an element's own characters come before its children.
    for (DWORD i = 0; i < subkeys; ++i) {
        DWORD length = static_cast<DWORD>(subkeyName_.size());
        if (RegEnumKeyExW(key, i, subkeyName_.data(), &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            continue;
        // Copied: reading the subkey may grow the shared buffer.
        std::u16string subkeyName(subkeyName_.data(), length);
        HKEY subkey = nullptr;
        if (RegOpenKeyExW(key, subkeyName.c_str(), 0, KEY_READ, &subkey) != ERROR_SUCCESS) continue;
        KeyCloser closer{subkey};
        hr = report_Key(subkey, subkeyName);
        if (FAILED(hr)) return hr;
    }
    return end_Element();
}

}  // namespace streams
