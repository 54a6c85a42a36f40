// Values: every type through memory and the hive file, the size rules, enumeration, RegGetValueW's filters
// and the expansion of REG_EXPAND_SZ.
#include <cstring>

#include "platform/registry/tests/RegistryFixture.h"
#include "platform/text/text.h"

namespace {

using Bytes = std::vector<BYTE>;

// Splits each UTF-16 unit low byte first and adds no terminator, so u"abc" gives the six bytes 61
// 00 62 00 63 00. Cases that need unterminated data call this directly.
Bytes raw(std::u16string_view s) {
    Bytes b;
    for (char16_t c : s) {
        b.push_back(static_cast<BYTE>(c & 0xFF));
        b.push_back(static_cast<BYTE>(c >> 8));
    }
    return b;
}
// A string value's data: the text with its terminator.
Bytes sz(std::u16string_view s) {
    // The appended zero counts towards the string's length, so raw writes it out as two zero
    // bytes: sz(u"") is two bytes long, not an empty vector.
    return raw(std::u16string(s) + u'\0');
}

// The name reaches the API through c_str(), so it must not contain a zero character. The data is
// compared byte for byte, and the label serves only to identify a failing case.
struct ValueCase {
    const char* label;
    std::u16string name;
    DWORD type;
    Bytes data;
};

// One list drives both the writing and the reading back. All cases go into the same key, so each
// name must be unique even without regard to case, or a later case would overwrite an earlier one.
// The multi string gives its length of 9 (3 + 1 + 3 + 1 + 1) because construction from a plain
// literal would stop at the first zero.
const std::vector<ValueCase>& value_Cases() {
    static const std::vector<ValueCase> cases = {
        {"string with quotes, backslashes and umlauts", u"Name", REG_SZ,
         sz(u"C:\\Programme\\\"Ostrelle\" \u00fc\u20ac")},
        {"empty string", u"Empty", REG_SZ, sz(u"")},
        {"string with line breaks", u"Lines", REG_SZ, sz(u"a\r\nb")},
        {"string without terminator", u"Raw", REG_SZ, raw(u"abc")},
        {"string with an odd size", u"Odd", REG_SZ, {0x41, 0x00, 0x42}},
        {"string with a pair of surrogates", u"Emoji", REG_SZ, sz(u"\U0001F333")},
        {"string with an unpaired surrogate", u"Lone", REG_SZ, sz(u"\xD800x")},
        {"expandable string", u"Path", REG_EXPAND_SZ, sz(u"%HOME%\\bin")},
        {"multi string", u"List", REG_MULTI_SZ, raw(std::u16string(u"one\0two\0\0", 9))},
        {"dword", u"Count", REG_DWORD, {0x78, 0x56, 0x34, 0x12}},
        {"dword of two bytes", u"Short", REG_DWORD, {1, 2}},
        {"big-endian dword", u"Big", REG_DWORD_BIG_ENDIAN, {0x12, 0x34, 0x56, 0x78}},
        {"qword", u"Large", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 0x80}},
        {"binary over several lines", u"Blob", REG_BINARY, Bytes(100, 0xAB)},
        {"empty binary", u"Nothing", REG_BINARY, {}},
        {"none", u"None", REG_NONE, {}},
        {"none with data", u"NoneData", REG_NONE, {0xFF}},
        {"default value", u"", REG_SZ, sz(u"default")},
        {"name with quotes and backslashes", u"say \"hi\" \\ there", REG_DWORD, {1, 0, 0, 0}},
        {"name with an equals sign", u"a=hex:01", REG_SZ, sz(u"x")},
    };
    return cases;
}

// Reads each case in two steps, size and type first and then the data. A failed ASSERT leaves only
// this helper, so the calling test carries on after it.
void expect_Values(HKEY key) {
    for (const auto& c : value_Cases()) {
        SCOPED_TRACE(c.label);
        // No case uses 0xFFFF as its type. Starting from 0 would hide a type that was never
        // written, because REG_NONE is 0.
        DWORD type = 0xFFFF, size = 0;
        ASSERT_EQ(RegQueryValueExW(key, c.name.c_str(), nullptr, &type, nullptr, &size), ERROR_SUCCESS);
        EXPECT_EQ(type, c.type);
        Bytes data(size);
        // The size still holds the first call's answer, so the buffer fits exactly. For empty data
        // the pointer may be null, which turns this into a second size query that succeeds as
        // well.
        ASSERT_EQ(RegQueryValueExW(key, c.name.c_str(), nullptr, nullptr, data.data(), &size), ERROR_SUCCESS);
        EXPECT_EQ(data, c.data);
    }
}

}  // namespace

TEST_F(RegistryTest, EveryValueTypeSurvivesMemoryAndFile) {
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\Types");
    // An empty case may pass a null data pointer with size 0, which RegSetValueExW accepts; null
    // is refused only with a nonzero size.
    for (const auto& c : value_Cases())
        ASSERT_EQ(
            RegSetValueExW(key, c.name.c_str(), 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())),
            ERROR_SUCCESS)
            << c.label;
    expect_Values(key);
    // The first round reads what was just set; the drop makes the second one depend on what was
    // stored. The handle stays open across it and must still lead to the key.
    registry::drop_Cache();
    expect_Values(key);
    RegCloseKey(key);
}

TEST_F(RegistryTest, QuerySizesAndMoreData) {
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\Sizes");
    ASSERT_EQ(set_String(key, u"Text", u"hello"), ERROR_SUCCESS);

    DWORD type = 0, size = 0;
    // The value was set as "Text" and is asked for as "text": lookups ignore case.
    EXPECT_EQ(RegQueryValueExW(key, u"text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 12u);  // five characters and the terminator
    EXPECT_EQ(type, REG_SZ);

    char16_t buffer[8];
    std::memset(buffer, 0x55, sizeof buffer);
    // Ten bytes would hold the five characters but not the terminator, so the call must fail and
    // report 12. The type is reset below so that REG_SZ afterwards proves the failing call wrote
    // it.
    size = 10;
    type = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 12u);
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(buffer[0], 0x5555);  // left alone
    size = 12;
    EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(buffer), u"hello");

    // A buffer without a size is refused, since the call could not know how much fits.
    EXPECT_EQ(RegQueryValueExW(key, u"Text", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), nullptr),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegQueryValueExW(key, u"Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // The default value exists only once it is set; null and empty names both mean it.
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
    // Set under the empty name and read back through a null one, to show that both reach the same
    // value.
    ASSERT_EQ(set_String(key, u"", u"d"), ERROR_SUCCESS);
    EXPECT_EQ(get_String(key, nullptr), u"d");

    EXPECT_EQ(RegSetValueExW(key, u"x", 0, REG_BINARY, nullptr, 4), ERROR_NOACCESS);
    // Null data of size 0 is allowed, so in this call and the next the name alone causes the
    // error: first a line break, then a length of 16384.
    EXPECT_EQ(RegSetValueExW(key, u"bad\nname", 0, REG_BINARY, nullptr, 0), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(RegSetValueExW(key, std::u16string(16384, u'n').c_str(), 0, REG_BINARY, nullptr, 0),
              ERROR_INVALID_PARAMETER);

    EXPECT_EQ(RegDeleteValueW(key, u"TEXT"), ERROR_SUCCESS);
    EXPECT_EQ(get_String(key, u"Text"), std::nullopt);
    EXPECT_EQ(RegDeleteValueW(key, u"Text"), ERROR_FILE_NOT_FOUND);
    RegCloseKey(key);
}

// The values are set out of order to show that enumeration sorts them by name, with the default
// value's empty name first.
TEST_F(RegistryTest, EnumerateValues) {
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\V");
    set_Dword(key, u"b", 2);
    set_String(key, u"A", u"text");
    set_String(key, nullptr, u"default");

    std::vector<std::u16string> names;
    std::vector<DWORD> types;
    char16_t name[16];
    BYTE data[32];
    for (DWORD i = 0;; ++i) {
        // The sizes are set again on each turn because the call overwrites them. After the default
        // value nameSize is 0, and the next name would no longer fit.
        DWORD nameSize = 16, dataSize = sizeof data, type = 0;
        LSTATUS status = RegEnumValueW(key, i, name, &nameSize, nullptr, &type, data, &dataSize);
        if (status == ERROR_NO_MORE_ITEMS) break;
        ASSERT_EQ(status, ERROR_SUCCESS);
        // On success nameSize leaves out the terminator, so it is the exact length of the name.
        names.emplace_back(name, nameSize);
        types.push_back(type);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"", u"A", u"b"}));
    EXPECT_EQ(types, (std::vector<DWORD>{REG_SZ, REG_SZ, REG_DWORD}));

    // Index 1 is "A", whose data "text" takes 10 bytes with its terminator; 4 are too few.
    DWORD nameSize = 16, dataSize = 4;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &nameSize, nullptr, nullptr, data, &dataSize), ERROR_MORE_DATA);
    EXPECT_EQ(dataSize, 10u);
    // One unit has room for the terminator only. On failure the reported count includes the
    // terminator, hence 2 for "A", while a successful call would report 1.
    nameSize = 1;
    dataSize = sizeof data;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &nameSize, nullptr, nullptr, data, &dataSize), ERROR_MORE_DATA);
    EXPECT_EQ(nameSize, 2u);
    nameSize = 16;
    EXPECT_EQ(RegEnumValueW(key, 1, name, &nameSize, nullptr, nullptr, data, nullptr),
              ERROR_INVALID_PARAMETER);
    RegCloseKey(key);
}

TEST_F(RegistryTest, GetValueFiltersTypes) {
    HKEY key = create(HKEY_CURRENT_USER, u"Software\\G");
    set_Dword(key, u"Dword", 7);
    const BYTE four[] = {1, 0, 0, 0}, three[] = {1, 2, 3};
    RegSetValueExW(key, u"Bin4", 0, REG_BINARY, four, 4);
    RegSetValueExW(key, u"Bin3", 0, REG_BINARY, three, 3);
    RegSetValueExW(key, u"ShortDword", 0, REG_DWORD, three, 3);
    const auto unterminated = raw(u"abc");
    RegSetValueExW(key, u"Raw", 0, REG_SZ, unterminated.data(), static_cast<DWORD>(unterminated.size()));
    set_String(key, u"Text", u"t");
    RegCloseKey(key);

    // The size is compared only when the call succeeds; the zeros in the failing rows are
    // placeholders.
    struct Case {
        const char16_t* value;
        DWORD flags;
        LSTATUS status;
        DWORD size;
    } cases[] = {
        {u"Dword", RRF_RT_REG_DWORD, ERROR_SUCCESS, 4},
        {u"Dword", RRF_RT_DWORD, ERROR_SUCCESS, 4},
        {u"Dword", RRF_RT_REG_SZ, ERROR_UNSUPPORTED_TYPE, 0},
        {u"Bin4", RRF_RT_DWORD, ERROR_SUCCESS, 4},
        {u"Bin3", RRF_RT_DWORD, ERROR_DATATYPE_MISMATCH, 0},
        {u"Bin3", RRF_RT_REG_BINARY, ERROR_SUCCESS, 3},
        {u"ShortDword", RRF_RT_REG_DWORD, ERROR_DATATYPE_MISMATCH, 0},
        {u"Raw", RRF_RT_REG_SZ, ERROR_SUCCESS, 8},  // terminated on the way out
        {u"Text", RRF_RT_ANY, ERROR_SUCCESS, 4},
        {u"Missing", RRF_RT_ANY, ERROR_FILE_NOT_FOUND, 0},
        {u"Text", 0, ERROR_INVALID_PARAMETER, 0},
        {u"Text", RRF_RT_REG_EXPAND_SZ, ERROR_INVALID_PARAMETER, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::to_Utf8(c.value));
        BYTE buffer[16];
        // The fill differs from zero, so a zero first byte after a failure shows that the call
        // cleared the buffer.
        std::memset(buffer, 0xEE, sizeof buffer);
        DWORD size = sizeof buffer;
        LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, u"Software\\G", c.value, c.flags | RRF_ZEROONFAILURE,
                                      nullptr, buffer, &size);
        EXPECT_EQ(status, c.status) << c.flags;
        // Calls with invalid flags return before the clearing step, so their buffer keeps 0xEE and
        // is not checked.
        if (status == ERROR_SUCCESS) {
            EXPECT_EQ(size, c.size);
        } else if (c.status != ERROR_INVALID_PARAMETER) {
            EXPECT_EQ(buffer[0], 0);  // RRF_ZEROONFAILURE
        }
    }
    char16_t chars[8];
    DWORD size = sizeof chars;
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, u"Software\\G", u"Raw", RRF_RT_REG_SZ, nullptr, chars, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(chars), u"abc");
    // The stored data is 6 bytes, but the reported size is 8: it counts the terminator that is
    // added on reading.
    size = 4;
    EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, u"Software\\G", u"Raw", RRF_RT_REG_SZ, nullptr, chars, &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, 8u);
    EXPECT_EQ(
        RegGetValueW(HKEY_CURRENT_USER, u"Software\\Missing", u"x", RRF_RT_ANY, nullptr, nullptr, nullptr),
        ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, ExpandableStringsAreExpandedOnRequest) {
    setenv("TAV_REG_TEST_HOME", "/opt/xslt", 1);
    HKEY key = create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tarvolin - Ostrelle\\XSLTProc\\1.1");
    // The three percent forms differ: a set variable is replaced, while an unset one and a lone
    // percent sign stay as written.
    set_String(key, u"Path", u"%TAV_REG_TEST_HOME%\\x %UNSET_TAV_VARIABLE% 100%", REG_EXPAND_SZ);
    RegCloseKey(key);
    const std::u16string expanded = u"/opt/xslt\\x %UNSET_TAV_VARIABLE% 100%";

    char16_t text[64];
    DWORD type = 0, size = sizeof text;
    ASSERT_EQ(SHGetValueW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tarvolin - Ostrelle\\XSLTProc\\1.1", u"Path", &type,
                          text, &size),
              ERROR_SUCCESS);
    // The value is stored as REG_EXPAND_SZ but reported as REG_SZ, because its references are
    // already replaced.
    EXPECT_EQ(type, REG_SZ);
    EXPECT_EQ(std::u16string(text), expanded);
    EXPECT_EQ(size, (expanded.size() + 1) * 2);
    // A buffer that is too small must still learn the size of the expanded text, not of the stored
    // one.
    size = 4;
    EXPECT_EQ(SHGetValueW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tarvolin - Ostrelle\\XSLTProc\\1.1", u"Path",
                          nullptr, text, &size),
              ERROR_MORE_DATA);
    EXPECT_EQ(size, (expanded.size() + 1) * 2);

    size = sizeof text;
    // The filter names only REG_SZ and still matches, since expansion changes the type before the
    // filter looks at it.
    ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tarvolin - Ostrelle\\XSLTProc\\1.1", u"Path",
                           RRF_RT_REG_SZ, &type, text, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), expanded);
    size = sizeof text;
    // With RRF_NOEXPAND the stored text and type come back unchanged, so the filter must name
    // REG_EXPAND_SZ.
    ASSERT_EQ(RegGetValueW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tarvolin - Ostrelle\\XSLTProc\\1.1", u"Path",
                           RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, &type, text, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(type, REG_EXPAND_SZ);
    EXPECT_EQ(std::u16string(text), u"%TAV_REG_TEST_HOME%\\x %UNSET_TAV_VARIABLE% 100%");
    EXPECT_EQ(SHGetValueW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Tarvolin - Ostrelle\\Missing", u"Path", nullptr,
                          nullptr, nullptr),
              ERROR_FILE_NOT_FOUND);
}
