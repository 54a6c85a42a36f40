/*
 * Checks how GUIDs are made from literals, parsed, printed and generated. One value built at
 * compile time serves as the reference: its fields are compared first, then the text functions and
 * the OLE calls have to agree with it in both directions. Generated GUIDs are checked only for
 * their format bits and for being distinct.
 */
#include "platform/com/guid.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

constexpr GUID kReader = com::make_guid("06CA5CBD-A449-4648-AAE7-47BB2810AC82");

TEST(Guid, LiteralParsesFieldsInOrder) {
    EXPECT_EQ(kReader.Data1, 0x06CA5CBDu);
    EXPECT_EQ(kReader.Data2, 0xA449);
    EXPECT_EQ(kReader.Data3, 0x4648);
    // The last two groups are taken byte by byte in the order written, so AAE7 gives 0xAA and then
    // 0xE7.
    const std::uint8_t tail[8] = {0xAA, 0xE7, 0x47, 0xBB, 0x28, 0x10, 0xAC, 0x82};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(kReader.Data4[i], tail[i]) << i;
}

TEST(Guid, TextRoundTripIsUpperCaseWithBraces) {
    EXPECT_EQ(com::to_String(kReader), "{06CA5CBD-A449-4648-AAE7-47BB2810AC82}");
    // Lower-case digits are accepted on input, although output is upper case.
    auto parsed = com::parse_Guid(u"{06ca5cbd-a449-4648-aae7-47bb2810ac82}");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, kReader);
    EXPECT_EQ(com::parse_Guid(com::to_U16String(kReader)), kReader);
    EXPECT_EQ(com::to_String(GUID_NULL), "{00000000-0000-0000-0000-000000000000}");
}

TEST(Guid, RejectsMalformedText) {
    const char16_t* bad[] = {
        u"",
        u"{06CA5CBD-A449-4648-AAE7-47BB2810AC8}",             // one digit short
        u"{06CA5CBD-A449-4648-AAE7-47BB2810AC822}",           // one digit long
        u"{06CA5CBD-A449-4648-AAE747BB2810AC82-}",            // dash misplaced
        u"{06CA5CBD-A449-4648-AAE7-47BB2810AC8G}",            // not hex
        u"(06CA5CBD-A449-4648-AAE7-47BB2810AC82)",            // wrong brackets
        u"{06CA5CBD-A449-4648-AAE7-47BB2810AC82",             // missing brace
        u"{06CA5CBD A449-4648-AAE7-47BB2810AC82}",            // space for dash
        u"{06CA5CBD-A449-4648-AAE7-47BB2810AC\u0668\u0662}",  // non-ASCII digits
    };
    for (const char16_t* text : bad)
        EXPECT_FALSE(com::parse_Guid(std::u16string_view(text))) << com::to_String(kReader);
}

TEST(Guid, OleFunctions) {
    CLSID clsid;
    EXPECT_EQ(CLSIDFromString(u"{06CA5CBD-A449-4648-AAE7-47BB2810AC82}", &clsid), S_OK);
    EXPECT_EQ(clsid, kReader);
    // Braces are required here. clsid still holds kReader from the call above, so the next check
    // shows that a failure resets it.
    EXPECT_EQ(CLSIDFromString(u"06CA5CBD-A449-4648-AAE7-47BB2810AC82", &clsid), CO_E_CLASSSTRING);
    EXPECT_EQ(clsid, GUID_NULL);

    char16_t buffer[39];
    // The text has 38 characters and needs a 39th place for the terminating null. A buffer of 38
    // therefore gives 0, and the count returned for 39 includes the null.
    EXPECT_EQ(StringFromGUID2(kReader, buffer, 38), 0);
    ASSERT_EQ(StringFromGUID2(kReader, buffer, 39), 39);
    EXPECT_EQ(std::u16string(buffer), u"{06CA5CBD-A449-4648-AAE7-47BB2810AC82}");
}

TEST(Guid, CreatedGuidsAreVersion4AndDistinct) {
    std::unordered_set<GUID> seen;
    for (int i = 0; i < 200; ++i) {
        GUID g;
        ASSERT_EQ(CoCreateGuid(&g), S_OK);
        // The top four bits of Data3 hold the version, and the top two bits of Data4[0] must be
        // 10, the standard variant.
        EXPECT_EQ(g.Data3 >> 12, 4);
        EXPECT_EQ(g.Data4[0] & 0xC0, 0x80);
        EXPECT_TRUE(seen.insert(g).second);
    }
}

}  // namespace
