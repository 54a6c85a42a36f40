// The text loader's decoders: UTF-16 by mark or zero byte, else the class of the header's CHAR value; and the
// recoding of names in ZIP archives.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TavCore/formats/text/CTextDecoder.h"
#include "platform/testing/MemoryStream.h"
#include "platform/text/text.h"

namespace {

using tavtest::Bytes;
using tavtest::bytes_Of;

// One input and what its decoding must give. The text is listed without its terminating zero,
// while the wide size counts it.
struct DecodeCase {
    const char* what;
    Bytes bytes;
    // Room for the longest possible result plus the terminator, not the exact length. Two bytes
    // per unit after a mark: 4 bytes with a mark give (4 - 2) / 2 + 1 = 2, and 5 bytes without one
    // give 5 / 2 + 1 = 3, the odd byte being dropped. Eight-bit text counts a unit per byte: the
    // 29 bytes of the utf-8 case ask for 30, though only 28 units come out.
    std::size_t wideSize;
    std::u16string text;
};

TEST(TextDecoders, ChooseFromTheFirstBytesAndDecode) {
    const DecodeCase cases[] = {
        {"16LE with mark", {0xFF, 0xFE, 0x41, 0x00}, 2, u"A"},
        {"16BE with mark", {0xFE, 0xFF, 0x00, 0x41}, 2, u"A"},
        {"16LE without mark", {0x30, 0x00, 0xE9, 0x00}, 3, u"0\u00E9"},
        {"16BE without mark", {0x00, 0x30, 0x01, 0x41, 0x00}, 3, u"0\u0141"},
        {"plain bytes are ANSI", {0x41, 0x42}, 3, u"AB"},
        {"ANSI", bytes_Of("0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME J\xFCrg /M\x80/"), 48,
         u"0 HEAD\n1 CHAR ANSI\n0 @I1@ INDI\n1 NAME J\u00FCrg /M\u20AC/"},
        {"IBMPC is the OEM code page", bytes_Of("0 HEAD\n1 CHAR IBMPC\n1 NOTE \x81\xE1"), 30,
         u"0 HEAD\n1 CHAR IBMPC\n1 NOTE \u00FC\u00DF"},
        {"utf-8 in lower case", bytes_Of("0 HEAD\n1 CHAR utf-8\n1 NOTE \xC3\xBC"), 30,
         u"0 HEAD\n1 CHAR utf-8\n1 NOTE \u00FC"},
        {"ANSEL with a blank and a return",
         bytes_Of("0 HEAD\n1 CHAR ANSEL \r\n1 NOTE \xE2"
                  "e\xA1"),
         33, u"0 HEAD\n1 CHAR ANSEL \r\n1 NOTE \u00E9\u0141"},
        {"a UTF-8 mark without CHAR", bytes_Of("\xEF\xBB\xBF\xC5\x81ukasz\nM\xC3\xBCller"), 19,
         u"\uFEFF\u0141ukasz\nM\u00FCller"},
        {"a UTF-8 mark outweighs CHAR ANSI",
         bytes_Of("\xEF\xBB\xBF"
                  "0 HEAD\n1 CHAR ANSI\n1 NOTE \xC3\xBC"),
         32,
         u"\uFEFF"
         "0 HEAD\n1 CHAR ANSI\n1 NOTE \u00FC"},
        {"CHAR after the first record is not seen",
         bytes_Of("0 HEAD\n0 @I1@ INDI\n1 CHAR UTF-8\n1 NOTE \xC3\xBC"), 42,
         u"0 HEAD\n0 @I1@ INDI\n1 CHAR UTF-8\n1 NOTE \u00C3\u00BC"},
    };
    for (const auto& c : cases) {
        // Decoding works on a copy, so the last check can compare it with the untouched case and
        // notice a decoder that writes into its input.
        Bytes source = c.bytes;
        TextDecoderPtr decoder = create_TextDecoder(source.data(), source.size());
        ASSERT_TRUE(decoder) << c.what;
        EXPECT_EQ(decoder->get_WideSize(source.size()), c.wideSize) << c.what;
        // The filler shows that the zero checked at text[n] was written by the decoder, as the
        // returned count leaves the terminator out.
        std::u16string text(decoder->get_WideSize(source.size()), u'#');
        std::size_t n = decoder->decode_Wide(text.data(), text.size(), source.data(), source.size());
        EXPECT_EQ(text.substr(0, n), c.text) << c.what;
        EXPECT_EQ(text[n], 0) << c.what;
        EXPECT_EQ(source, c.bytes) << c.what << ": the source stays as it was";
    }
}

// The choice looks at a pair of bytes, so shorter input yields an empty pointer, which a caller
// has to test before decoding.
TEST(TextDecoders, OneByteGetsNoDecoder) {
    BYTE one = 'A';
    EXPECT_FALSE(create_TextDecoder(&one, 1));
    EXPECT_FALSE(create_TextDecoder(nullptr, 0));
}

// The other output of the same decoder: UTF-8 goes to one byte per character, so C3 BC becomes FC
// and the three bytes E2 82 AC become 80. The expected codes hold for a Windows-1252 code page.
TEST(TextDecoders, DecodeIntoTheAnsiCodePage) {
    Bytes utf8 = bytes_Of("0 HEAD\n1 CHAR UTF-8\n1 NOTE \xC3\xBC\xE2\x82\xAC");
    TextDecoderPtr decoder = create_TextDecoder(utf8.data(), utf8.size());
    char out[64];
    std::size_t n = decoder->decode_Ansi(out, sizeof out, utf8.data(), utf8.size());
    EXPECT_EQ(std::string(out, n), "0 HEAD\n1 CHAR UTF-8\n1 NOTE \xFC\x80");
}

// The function gets no length and needs two readable bytes. A single zero byte tells the order by
// its place, while two zeros or none mean no UTF-16. The mark length is what a decoder has to
// skip, 0 when the text starts at once.
TEST(TextDecoders, Utf16DetectionTable) {
    const struct {
        Bytes bytes;
        bool utf16, littleEndian;
        ULONG mark;
    } cases[] = {
        {{0xFF, 0xFE}, true, true, 2},  {{0xFE, 0xFF}, true, false, 2},  {{0x30, 0x00}, true, true, 0},
        {{0x00, 0x30}, true, false, 0}, {{0x30, 0x31}, false, false, 0}, {{0x00, 0x00}, false, false, 0},
    };
    for (const auto& c : cases) {
        Utf16Detection found = detect_Utf16(c.bytes.data());
        EXPECT_EQ(found.utf16, c.utf16);
        EXPECT_EQ(found.littleEndian, c.littleEndian);
        EXPECT_EQ(found.markLength, c.mark);
    }
}

// Letter case does not matter, and whatever is not recognised, an empty or null value included,
// falls back to ANSI. That covers UNICODE too: eight-bit text with that value is read as ANSI.
TEST(TextDecoders, CharValueClasses) {
    const struct {
        const char16_t* value;
        TextCharset charset;
    } cases[] = {
        {u"ANSEL", TextCharset::ansel},  {u"ansel", TextCharset::ansel}, {u"IBMPC", TextCharset::oem},
        {u"ASCII", TextCharset::oem},    {u"LATIN1", TextCharset::ansi}, {u"latin2", TextCharset::ansi},
        {u"UTF-8", TextCharset::utf8},   {u"Utf8", TextCharset::utf8},   {u"ANSI", TextCharset::ansi},
        {u"UNICODE", TextCharset::ansi}, {u"", TextCharset::ansi},       {nullptr, TextCharset::ansi},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classify_GedcomCharset(c.value), c.charset) << text::to_Utf8(text::view(c.value));
}

// Blanks and tabs around level, tag and value are skipped. The next record of level 0 ends the
// search, so a CHAR after TRLR does not count, nor does one without a level number.
TEST(TextDecoders, SnifferReadsOnlyTheHeader) {
    const struct {
        const char* text;
        TextCharset charset;
    } cases[] = {
        {"0 HEAD\r\n1 SOUR X\r\n1 CHAR UTF-8\r\n", TextCharset::utf8},
        {"0 HEAD\n  2   CHAR\tIBMPC  \n", TextCharset::oem},
        // A tag in lower case needs CHAR in upper case elsewhere in its line.
        {"0 HEAD\n1 char UTF-8\n1 CHAR ANSEL\n", TextCharset::ansel},
        {"0 HEAD\n1 char UTF-8 CHAR ANSEL\n", TextCharset::ansel},
        {"0 HEAD\n0 TRLR\n1 CHAR UTF-8\n", TextCharset::ansi},
        {"0 HEAD\nCHAR UTF-8\n1 CHA\n", TextCharset::ansi},
        // A last line without a line feed is looked at within the bytes.
        {"0 HEAD\n1 CHAR UTF8", TextCharset::utf8},
        {"", TextCharset::ansi},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sniff_GedcomCharset(std::strlen(c.text), reinterpret_cast<const BYTE*>(c.text)), c.charset)
            << c.text;
}

// The table is indexed by the old code and holds the new one, so an entry equal to its index
// leaves that character alone.
TEST(TextDecoders, ZipNamesRecodeInto77AnsiCodes) {
    USHORT table[256];
    build_RecodeTable(table, kRecodeAnsi, kRecodeZipNames);
    int changed = 0;
    for (int i = 0; i < 256; ++i)
        changed += table[i] != i;
    EXPECT_EQ(changed, 77);
    // Both recoded entries and ones that must stay: 0x84 turns into 0xE4, while 0x41, 0x92 and
    // 0xFF map to themselves.
    const std::pair<int, int> samples[] = {{0x84, 0xE4}, {0x94, 0xF6}, {0x81, 0xFC},
                                           {0xD9, 0xDF}, {0x41, 0x41}, {0x7F, 0xA0},
                                           {0x92, 0x92}, {0xA9, 0x93}, {0xFF, 0xFF}};
    for (auto [from, to] : samples)
        EXPECT_EQ(table[from], to) << std::hex << from;
    // Columns the table does not keep recode nothing.
    build_RecodeTable(table, 2, kRecodeZipNames);
    // The first build left 0xE4 here, so finding 0x84 shows that a build with an unknown column
    // resets the entries instead of keeping the old ones.
    EXPECT_EQ(table[0x84], 0x84);
}

}  // namespace
