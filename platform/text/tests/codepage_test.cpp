/*
 * Checks conversions between the bytes of many code pages and UTF-16 text, both through the text::
 * functions and through the Windows-style calls. Expected bytes are spelled out where a code page
 * fixes them; elsewhere a text is encoded and decoded again, or one conversion is compared with
 * another. The tests build their own data and share only the byte-string helper and the last
 * error. Since a last error may stay from an earlier call, it is set to 0 before a call whose
 * error code is to be checked.
 */
#include "platform/text/codepage.h"

#include <gtest/gtest.h>

#include "platform/text/append.h"
#include "platform/text/text.h"
#include "platform/win/error.h"

namespace {

// Takes int so that values above 0x7F can stand in braces without a narrowing error where char is
// signed.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values)
        out.push_back(static_cast<char>(v));
    return out;
}

TEST(TextCodePage, Names) {
    const std::pair<UINT, const char*> names[] = {
        {0, "WINDOWS-1252"},    {1, "CP850"},           {65001, "UTF-8"},      {65000, "UTF-7"},
        {1250, "WINDOWS-1250"}, {1258, "WINDOWS-1258"}, {437, "CP437"},        {850, "CP850"},
        {852, "CP852"},         {28591, "ISO-8859-1"},  {28599, "ISO-8859-9"}, {20127, "ASCII"},
        {1200, "UTF-16LE"},     {1201, "UTF-16BE"},     {866, "CP866"},        {12345, ""},
        {37, "IBM037"},         {10000, "MACINTOSH"},   {20866, "KOI8-R"},     {28605, "ISO-8859-15"},
    };
    for (auto [cp, name] : names) {
        EXPECT_EQ(text::get_CodePageName(cp), name) << cp;
        // An empty name marks a code page that is not known; 12345 must be refused here too.
        EXPECT_EQ(IsValidCodePage(cp), *name ? TRUE : FALSE) << cp;
    }
}

// Appending keeps what is in the buffer and adds the bytes to_Utf8 makes: runs of ASCII, two-, three- and
// four-byte characters, and unpaired surrogates as U+FFFD.
TEST(TextUtf8, AppendingAddsWhatConvertingMakes) {
    // A surrogate pair becomes one character: 0x10000 + 0x3D * 0x400 + 0x200 = U+1F600, four
    // bytes. The literal is split before the b because the hex escape would take it as a further
    // digit.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"", ""},
        {u"plain ASCII line", "plain ASCII line"},
        {u"M\u00fcller \u0141\u00f3d\u017a",
         bytes({'M', 0xC3, 0xBC, 'l', 'l', 'e', 'r', ' ', 0xC5, 0x81, 0xC3, 0xB3, 'd', 0xC5, 0xBA})},
        {u"\u20ac5", bytes({0xE2, 0x82, 0xAC, '5'})},
        {u"a\xD83D\xDE00"
         u"b",
         bytes({'a', 0xF0, 0x9F, 0x98, 0x80, 'b'})},
        {u"x\xD83Dy\xDE00", bytes({'x', 0xEF, 0xBF, 0xBD, 'y', 0xEF, 0xBF, 0xBD})},
        // Beyond ASCII at every place of a group of four units, and ASCII's last unit.
        {u"abc\u00e4efghi\u20acklmn\x7F", bytes({'a', 'b', 'c', 0xC3, 0xA4, 'e', 'f', 'g', 'h', 'i', 0xE2,
                                                 0x82, 0xAC, 'k', 'l', 'm', 'n', 0x7F})},
        {u"\u0100bcdefg\xD83D\xDE00",
         bytes({0xC4, 0x80, 'b', 'c', 'd', 'e', 'f', 'g', 0xF0, 0x9F, 0x98, 0x80})},
        {u"\u00e4\u00f6\u00fc\u00df\u00c4",
         bytes({0xC3, 0xA4, 0xC3, 0xB6, 0xC3, 0xBC, 0xC3, 0x9F, 0xC3, 0x84})},
    };
    for (const auto& [in, want] : cases) {
        std::string out = "kept";
        text::append_Utf8(out, in);
        EXPECT_EQ(out, "kept" + want) << want;
        EXPECT_EQ(text::to_Utf8(in), want);
    }
}

TEST(TextCodePage, RoundTrips) {
    struct Row {
        UINT cp;
        std::u16string text;
        std::string encoded;
    } rows[] = {
        {1252, u"€ äöüÄÖÜß", bytes({0x80, 0x20, 0xE4, 0xF6, 0xFC, 0xC4, 0xD6, 0xDC, 0xDF})},
        {CP_ACP, u"Grüße", bytes({'G', 'r', 0xFC, 0xDF, 'e'})},
        {850, u"äöüÄÖÜß", bytes({0x84, 0x94, 0x81, 0x8E, 0x99, 0x9A, 0xE1})},
        {CP_OEMCP, u"Ä─", bytes({0x8E, 0xC4})},
        {28592, u"Łódź", bytes({0xA3, 0xF3, 'd', 0xBC})},
        {65001, u"Jörg €\U0001F600", "Jörg €\U0001F600"},
        {1200, u"Aä", bytes({'A', 0, 0xE4, 0})},
        {1201, u"Aä", bytes({0, 'A', 0, 0xE4})},
        {65000, u"Hi Mom -\u263A-!", ""},  // UTF-7: checked by the round trip and the decode below
        {65000, u"A\u2262\u0391. Grüße", ""},
    };
    for (const Row& row : rows) {
        auto encoded = text::to_CodePage(row.text, row.cp);
        ASSERT_TRUE(encoded) << row.cp;
        // UTF-7 lets the same text be written in more than one way, so its rows leave the bytes
        // empty and rely on decoding.
        if (!row.encoded.empty()) {
            EXPECT_EQ(*encoded, row.encoded) << row.cp;
        }
        auto decoded = text::from_CodePage(*encoded, row.cp);
        ASSERT_TRUE(decoded) << row.cp;
        EXPECT_EQ(*decoded, row.text) << row.cp;
    }
    // In base64 J, j and o are 9, 35 and 40, whose first 16 bits are 0x263A. The first minus after
    // them ends the run and vanishes, the second is text.
    EXPECT_EQ(text::from_CodePage("Hi Mom -+Jjo--!", CP_UTF7), u"Hi Mom -\u263A-!");
    EXPECT_EQ(text::from_CodePage("A+ImIDkQ.", CP_UTF7), u"A\u2262\u0391.");
}

TEST(TextCodePage, UnmappableCharactersBecomeQuestionMarks) {
    // ó has the byte F3 in 1252, while Ł and ź have none and are replaced one for one.
    EXPECT_EQ(text::to_CodePage(u"Łódź", 1252),
              "?\xF3"
              "d?");
    EXPECT_EQ(text::to_CodePage(u"€", 850), "?");
    EXPECT_EQ(text::to_CodePage(u"a\U0001F600b", 1252), "a?b");  // a surrogate pair is one character
    EXPECT_EQ(text::to_CodePage(std::u16string(u"a\xD800"
                                               u"b"),
                                1252),
              "a?b");
    EXPECT_EQ(text::to_CodePage(u"Ü", 20127), "?");
    // Undecodable bytes become U+FFFD, and nothing else is lost.
    EXPECT_EQ(text::from_CodePage(bytes({'a', 0xC4, 'b'}), 20127), u"a\uFFFDb");
    // E4 opens a three-byte sequence, but b cannot continue it: only E4 is replaced and b is kept.
    EXPECT_EQ(text::from_CodePage(bytes({'a', 0xE4, 'b'}), CP_UTF8), u"a\uFFFDb");
    // An unknown code page gives no result at all, which differs from the present but empty text
    // that an empty input gives.
    EXPECT_FALSE(text::to_CodePage(u"x", 12345));
    EXPECT_FALSE(text::from_CodePage("x", 12345));
}

TEST(TextCodePage, EveryAnsiByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    auto decoded = text::from_CodePage(all, CP_ACP);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), all.size());
    // The bytes start at 1, so byte b sits at index b - 1. 0x81 is undefined in 1252 and comes
    // back as the C1 control.
    EXPECT_EQ((*decoded)[0x81 - 1], u'\u0081');
    EXPECT_EQ((*decoded)[0x80 - 1], u'€');
    EXPECT_EQ(text::to_CodePage(*decoded, CP_ACP), all);
}

// The ANSI and OEM code pages decode ASCII without their tables: as their tables do, also where text beyond
// ASCII makes the table decode the same bytes.
TEST(TextCodePage, AsciiDecodesAsTheTablesDo) {
    std::string ascii;
    for (int b = 0; b < 0x80; ++b)
        ascii.push_back(static_cast<char>(b));
    for (UINT cp : {CP_ACP, CP_OEMCP, text::ANSI_CODE_PAGE, text::OEM_CODE_PAGE}) {
        const auto plain = text::from_CodePage(ascii, cp);
        ASSERT_TRUE(plain) << cp;
        EXPECT_EQ(*plain, text::widen(ascii)) << cp;
        // E4 is beyond ASCII in both code pages and gives one unit, so the ASCII part must come
        // out as before and the length grow by 1.
        const auto mixed = text::from_CodePage(ascii + bytes({0xE4}), cp);
        ASSERT_TRUE(mixed) << cp;
        EXPECT_EQ(mixed->substr(0, ascii.size()), *plain) << cp;
        EXPECT_EQ(mixed->size(), ascii.size() + 1) << cp;
        char16_t out[0x80];
        EXPECT_EQ(MultiByteToWideChar(cp, MB_ERR_INVALID_CHARS, ascii.data(), 0x80, out, 0x80), 0x80) << cp;
        EXPECT_EQ(std::u16string(out, 0x80), *plain) << cp;
        EXPECT_EQ(text::from_CodePage("", cp), u"") << cp;
        EXPECT_EQ(text::from_CodePage("events.xml", cp), u"events.xml") << cp;
    }
    EXPECT_EQ(text::from_CodePage(bytes({'a', 0x84, 'b'}), CP_OEMCP), u"a\u00e4b");
}

// Every unit a single-byte code page's table holds is written back as the first byte that gives it; units
// of its blocks that it lacks, and units of blocks it has none of, are written as the default character.
TEST(TextCodePage, EncodingFindsTheFirstByteOfEachUnit) {
    for (UINT cp : {1250u, 1251u, 1252u, 1253u, 437u, 850u, 866u, 28595u, 20127u, 10000u}) {
        std::string all;
        for (int b = 0; b < 256; ++b)
            all.push_back(static_cast<char>(b));
        const auto decoded = text::from_CodePage(all, cp);
        ASSERT_TRUE(decoded) << cp;
        // The loop below uses a byte as the index of its unit, which holds only with one unit for
        // each byte.
        ASSERT_EQ(decoded->size(), 256u) << cp;
        for (int b = 0; b < 256; ++b) {
            const char16_t unit = (*decoded)[static_cast<std::size_t>(b)];
            // U+FFFD marks a byte without a character, and the table gives it no byte to be
            // written back as.
            if (unit == u'\uFFFD') continue;
            // find yields the lowest byte with this unit. The table agrees because
            // CSingleByteTable::build fills from 255 down, so that a lower byte overwrites a
            // higher one.
            const auto first = decoded->find(unit);
            EXPECT_EQ(text::to_CodePage(std::u16string(1, unit), cp), all.substr(first, 1)) << cp << " " << b;
        }
        // In 1252, U+0101 shares its high byte with Œ (U+0152) and so reaches a block in use,
        // while U+4E00 falls to the empty block 0.
        for (char16_t unit : {u'\u0101', u'\u20AD', u'\u4E00', u'\uFFFC', u'\uFFFF'}) {
            if (decoded->find(unit) != std::u16string::npos) continue;
            BOOL usedDefault = FALSE;
            char out = 0;
            EXPECT_EQ(WideCharToMultiByte(cp, 0, &unit, 1, &out, 1, nullptr, &usedDefault), 1) << cp;
            EXPECT_EQ(out, '?') << cp << " " << int(unit);
            EXPECT_TRUE(usedDefault) << cp << " " << int(unit);
        }
    }
}

// Bytes a single-byte code page leaves undefined: those of 80 to 9F are the C1 controls of their value, valid
// and written back as themselves; any other is U+FFFD and invalid.
TEST(TextCodePage, UndefinedSingleBytes) {
    const struct {
        UINT cp;
        int byte;
        char16_t unit;
    } cases[] = {
        {1250, 0x81, u'\u0081'}, {1250, 0x83, u'\u0083'}, {1250, 0x88, u'\u0088'},
        {1250, 0x90, u'\u0090'}, {1250, 0x98, u'\u0098'}, {1252, 0x9D, u'\u009D'},
        {1253, 0x8C, u'\u008C'}, {1253, 0xAA, u'\uFFFD'}, {1253, 0xFF, u'\uFFFD'},
    };
    for (const auto& c : cases) {
        const std::string byte = bytes({c.byte});
        EXPECT_EQ(text::from_CodePage(byte, c.cp), std::u16string(1, c.unit)) << c.cp << " " << c.byte;
        char16_t out[2];
        const int strict = MultiByteToWideChar(c.cp, MB_ERR_INVALID_CHARS, byte.data(), 1, out, 2);
        // 0x81 of 1250 gives U+0081 and passes the strict flag with length 1; 0xAA of 1253 gives
        // U+FFFD and fails with 0.
        EXPECT_EQ(strict, c.unit == u'\uFFFD' ? 0 : 1) << c.cp << " " << c.byte;
        if (c.unit != u'\uFFFD') {
            EXPECT_EQ(text::to_CodePage(std::u16string(1, c.unit), c.cp), byte) << c.cp << " " << c.byte;
        }
    }
}

TEST(TextCodePage, MultiByteToWideCharLengthRules) {
    const char* text =
        "Gr\xFC\xDF"
        "e";                                                             // "Grüße" in 1252
    // No buffer and a size of 0 ask for the length needed: -1 reads up to the zero byte, 5 + 1 =
    // 6.
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 6);  // the terminator counts
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, 5, nullptr, 0), 5);
    char16_t out[8] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, out, 8), 6);
    EXPECT_EQ(std::u16string(out), u"Grüße");

    SetLastError(0);
    char16_t small[3] = {u'#', u'#', u'#'};
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, small, 3), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    // Six units do not fit in three; the first unit must still be the filler, not the start of a
    // cut text.
    EXPECT_EQ(small[0], u'#');

    const struct {
        const char* src;
        int cb;
        char16_t* dst;
        int cch;
    } invalid[] = {{nullptr, 1, out, 8},
                   {text, 0, out, 8},
                   {text, -2, out, 8},
                   {text, 3, out, -1},
                   {text, 3, nullptr, 8}};
    // Each row breaks one rule only: null source, zero length, negative length other than -1,
    // negative room, room without a buffer.
    for (const auto& c : invalid) {
        SetLastError(0);
        EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, c.src, c.cb, c.dst, c.cch), 0);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(12345, 0, text, -1, out, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST(TextCodePage, InvalidInputWithAndWithoutTheStrictFlag) {
    const char bad[] = {'a', static_cast<char>(0xE4), 'b'};
    char16_t out[8];
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, bad, 3, out, 8), 3);
    EXPECT_EQ(out[1], u'\uFFFD');
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bad, 3, out, 8), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
    // U+FFFD written as such is valid.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "\xEF\xBF\xBD", 3, out, 8), 1);

    const char16_t lone[] = {u'a', 0xDC00, u'b'};
    char narrow[8];
    // The unpaired low surrogate is written as the three bytes of U+FFFD: 1 + 3 + 1 = 5.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, lone, 3, narrow, 8, nullptr, nullptr), 5);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone, 3, narrow, 8, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(TextCodePage, WideCharToMultiByteDefaultCharacter) {
    char out[16];
    // Starts as TRUE so that the call has to clear it when nothing is replaced.
    BOOL used = TRUE;
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"Grüße", -1, out, 16, nullptr, &used), 6);
    EXPECT_STREQ(out,
                 "Gr\xFC\xDF"
                 "e");
    EXPECT_EQ(used, FALSE);
    // Four units without the terminator, so the result is read by length; the caller's * takes the
    // place of Ł and ź.
    EXPECT_EQ(WideCharToMultiByte(1252, 0, u"Łódź", 4, out, 16, "*", &used), 4);
    EXPECT_EQ(std::string(out, 4),
              "*\xF3"
              "d*");
    EXPECT_EQ(used, TRUE);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"Łódź", 4, nullptr, 0, nullptr, nullptr), 4);
    // The Unicode code pages take neither a default character nor its flag.
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"x", 1, out, 16, "*", nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(WideCharToMultiByte(CP_UTF7, 0, u"x", 1, out, 16, nullptr, &used), 0);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_ACP, 0, u"abc", 3, out, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
}

TEST(TextCodePage, CodePageInfo) {
    CPINFO info;
    ASSERT_TRUE(GetCPInfo(1252, &info));
    EXPECT_EQ(info.MaxCharSize, 1u);
    EXPECT_EQ(info.DefaultChar[0], '?');
    // LeadByte lists ranges as pairs of first and last byte, and a zero ends the list; a
    // single-byte code page has none.
    EXPECT_EQ(info.LeadByte[0], 0);
    ASSERT_TRUE(GetCPInfo(CP_UTF8, &info));
    EXPECT_EQ(info.MaxCharSize, 4u);
    ASSERT_TRUE(GetCPInfo(932, &info));  // a double-byte code page
    EXPECT_EQ(info.MaxCharSize, 2u);
    EXPECT_EQ(info.LeadByte[0], 0x81);
    EXPECT_EQ(info.LeadByte[1], 0x9F);
    EXPECT_EQ(info.LeadByte[2], 0xE0);
    EXPECT_FALSE(GetCPInfo(12345, &info));
    EXPECT_FALSE(GetCPInfo(1252, nullptr));
}

TEST(TextCodePage, OemConversions) {
    char buffer[] = "\x84\x94\x81\xC4x";
    // One byte in gives one byte out, which lets source and target be the same. 0x84 is ä in 850
    // and becomes 0xE4; 0xC4 is a line-drawing character that 1252 lacks, hence the '?'.
    ASSERT_TRUE(OemToCharBuffA(buffer, buffer, 5));  // in place
    EXPECT_EQ(std::string(buffer, 5), "\xE4\xF6\xFC?x");
    EXPECT_FALSE(OemToCharBuffA(nullptr, buffer, 1));

    char oem[6] = "#####";
    ASSERT_TRUE(CharToOemBuffW(u"Äß€\U0001F600", oem, 5));
    // Unlike to_CodePage, which makes one '?' of a surrogate pair, this call replaces each half,
    // so five units give five bytes.
    EXPECT_EQ(std::string(oem, 5), "\x8E\xE1???");  // one byte for each unit
}

}  // namespace
