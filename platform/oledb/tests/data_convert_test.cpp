/*
 * Exercises the conversion object and can_Convert, mostly with UTF-16 text as the source. A helper
 * runs one conversion and gathers the result code, cell status and length, because a cell's
 * outcome is spread over all three. The cases cover numbers, text cut to a buffer, and pairs of
 * types that are refused.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/oledb/DataConvert.h"

namespace {

struct Converted {
    HRESULT hr;
    DBSTATUS status;
    DBLENGTH length;
};

// The source length is in bytes, hence two per UTF-16 unit. The const_cast is needed because
// DataConvert takes its source as a plain void pointer.
Converted convert_Text(const std::u16string& text, DBTYPE to, void* target, DBLENGTH max) {
    ComPtr<IDataConvert> convert = oledb::new_DataConvert();
    Converted out{};
    out.hr = convert->DataConvert(DBTYPE_WSTR, to, text.size() * 2, &out.length,
                                  const_cast<char16_t*>(text.data()), target, max, DBSTATUS_S_OK, &out.status,
                                  0, 0, DBDATACONVERT_DEFAULT);
    return out;
}

TEST(DataConvert, TextToNumbers) {
    struct Case {
        std::u16string text;
        DBTYPE type;
        HRESULT hr;
        DBSTATUS status;
        long long value;
    } cases[] = {
        {u"17", DBTYPE_I4, S_OK, DBSTATUS_S_OK, 17},
        {u" -5 ", DBTYPE_I4, S_OK, DBSTATUS_S_OK, -5},
        {u"300", DBTYPE_UI1, DB_E_CANTCONVERTVALUE, DBSTATUS_E_DATAOVERFLOW, 0},
        {u"12x", DBTYPE_I4, DB_E_CANTCONVERTVALUE, DBSTATUS_E_CANTCONVERTVALUE, 0},
        {u"", DBTYPE_I8, DB_E_CANTCONVERTVALUE, DBSTATUS_E_CANTCONVERTVALUE, 0},
        {u"9000000000", DBTYPE_I8, S_OK, DBSTATUS_S_OK, 9000000000LL},
    };
    for (const Case& c : cases) {
        long long value = 0;
        const Converted out = convert_Text(c.text, c.type, &value, sizeof value);
        EXPECT_EQ(out.hr, c.hr) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(out.status, c.status);
        if (c.hr == S_OK) {
            long long expected = 0;
            // Compares just the bytes that the conversion reports. On a little-endian machine the
            // low four bytes of -5 as a long long are FB FF FF FF, the same as a 4-byte -5.
            std::memcpy(&expected, &c.value, out.length);
            EXPECT_EQ(std::memcmp(&value, &expected, out.length), 0);
        }
    }
}

TEST(DataConvert, TextIsCutToTheBufferWithATerminator) {
    char16_t wide[4] = {u'x', u'x', u'x', u'x'};
    // The buffer holds 8 bytes, which is three characters and a terminator, while the full text
    // needs 7 × 2 = 14.
    Converted out = convert_Text(u"Kennedy", DBTYPE_WSTR, wide, sizeof wide);
    EXPECT_EQ(out.hr, S_OK);
    EXPECT_EQ(out.status, DBSTATUS_S_TRUNCATED);
    EXPECT_EQ(out.length, 14u);  // the whole value's length
    EXPECT_EQ(std::u16string(wide), u"Ken");

    char narrow[16] = {};
    // The accented letter is one UTF-16 unit but two UTF-8 bytes, so narrow text can be longer in
    // bytes than in characters.
    out = convert_Text(u"Jos\u00e9", DBTYPE_STR, narrow, sizeof narrow);
    EXPECT_EQ(out.status, DBSTATUS_S_OK);
    EXPECT_EQ(std::string(narrow), "Jos\xc3\xa9");
}

TEST(DataConvert, RefusesWhatItCannotConvert) {
    EXPECT_TRUE(oledb::can_Convert(DBTYPE_WSTR, DBTYPE_I4));
    EXPECT_TRUE(oledb::can_Convert(DBTYPE_GUID, DBTYPE_GUID));
    EXPECT_FALSE(oledb::can_Convert(DBTYPE_WSTR, DBTYPE_GUID));
    // The by-reference bit makes this a different target type, 0x4082 instead of 0x82.
    EXPECT_FALSE(oledb::can_Convert(DBTYPE_WSTR, DBTYPE_WSTR | DBTYPE_BYREF));
    GUID target{};
    const Converted out = convert_Text(u"x", DBTYPE_GUID, &target, sizeof target);
    EXPECT_EQ(out.hr, DB_E_UNSUPPORTEDCONVERSION);
}

}  // namespace
