// Whole texts handed out line by line, the growable buffer, and whole files decoded into a text buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "TavCore/formats/text/CTextBuffer.h"
#include "TavCore/formats/text/ScanUnits.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

CBlock<char16_t> block_Of(std::u16string_view text) {
    CBlock<char16_t> block(static_cast<char16_t*>(std::malloc((text.size() + 1) * sizeof(char16_t))));
    std::memcpy(block.get(), text.data(), text.size() * sizeof(char16_t));
    block[text.size()] = 0;
    return block;
}

struct LineCase {
    std::u16string text;
    std::vector<std::u16string> lines;
    std::vector<LineEnd> ends;
};

TEST(TextBuffer, HandsOutLinesByEveryKindOfBreak) {
    using enum LineEnd;
    const LineCase cases[] = {
        {u"A\r\nB", {u"A", u"B"}, {line_Break, text_End}},
        {u"A\r\n", {u"A"}, {line_Break}},
        {u"A\n\rB\n", {u"A", u"", u"B"}, {line_Break, line_Break, line_Break}},
        {u"A\rB\r\r\n", {u"A", u"B", u""}, {line_Break, line_Break, line_Break}},
        {std::u16string(u"A\0B\n", 4), {u"A", u"B"}, {zero_Unit, line_Break}},
        {u"\n", {u""}, {line_Break}},
        // Control units below a carriage return that end no line.
        {u"A\tB\v\f\x01C\n", {u"A\tB\v\f\x01C"}, {line_Break}},
        {u"", {}, {}},
        // Lines longer than the scan's blocks of eight, with units whose top bit is set.
        {u"0 @I1_0@ INDI\x8000\xFFFF\x800D\r\n1 NAME Anne \x00E9/Boleyn/\v more text\n2 DATE 1507",
         {u"0 @I1_0@ INDI\x8000\xFFFF\x800D", u"1 NAME Anne \x00E9/Boleyn/\v more text", u"2 DATE 1507"},
         {line_Break, line_Break, text_End}},
    };
    for (const auto& c : cases) {
        CTextBuffer buffer;
        buffer.attach(block_Of(c.text), c.text.size());
        std::vector<std::u16string> lines;
        std::vector<LineEnd> ends;
        while (const char16_t* line = buffer.read_TextLine()) {
            lines.emplace_back(line);
            ends.push_back(buffer.get_LineEnd());
        }
        EXPECT_EQ(lines, c.lines) << text::to_Utf8(c.text);
        EXPECT_EQ(ends, c.ends) << text::to_Utf8(c.text);
        EXPECT_EQ(buffer.get_LineCount(), LONG(c.lines.size()));
        EXPECT_EQ(buffer.read_TextLine(), nullptr);
    }
}

// The scan for units below a bound, at every place in and past its blocks of eight.
TEST(TextBuffer, ScanFindsTheFirstUnitBelowTheBound) {
    for (const char16_t stop : {u'\0', u'\f', u'\r'}) {
        for (const char16_t other : {u'\x0E', u'A', u'\x8000', u'\x800D', u'\xFFFF'}) {
            for (std::size_t count = 0; count <= 40; ++count) {
                for (std::size_t at = 0; at <= 41; ++at) {
                    std::u16string units(41, other);
                    if (at < units.size()) units[at] = stop;
                    const std::size_t expected = at < count ? at : count;
                    EXPECT_EQ(find_UnitBelow(units.data(), count, u'\r' + 1), expected)
                        << int(stop) << " " << int(other) << " " << count << " " << at;
                }
            }
        }
    }
}

TEST(TextBuffer, EightBitTextEndsAtItsFirstZeroByte) {
    CTextBufferA buffer;
    buffer.assign("0 HEAD\r\n1 CHAR \xE9\t\n\0ANSEL", 25);
    EXPECT_EQ(buffer.get_Length(), 18u);
    EXPECT_STREQ(buffer.read_TextLineA(), "0 HEAD");
    EXPECT_STREQ(buffer.read_TextLineA(), "1 CHAR \xE9\t");
    EXPECT_EQ(buffer.read_TextLineA(), nullptr);
}

TEST(WideBuffer, GrowsToTwiceItsCapacityPlusTheAppendedUnits) {
    CWideBuffer buffer;
    ASSERT_TRUE(buffer.reserve(4));
    EXPECT_NE(buffer.get_Scratch(), nullptr);
    ASSERT_TRUE(buffer.append(u"abcd", 4));
    EXPECT_EQ(buffer.capacity(), 4u);
    ASSERT_TRUE(buffer.append(u"e", 1));
    EXPECT_EQ(buffer.capacity(), 9u);
    // Zero units are appended like any other.
    ASSERT_TRUE(buffer.append(u"f\0g", 3));
    EXPECT_EQ(std::u16string(buffer.data(), buffer.size()), std::u16string(u"abcdef\0g", 8));
    EXPECT_EQ(buffer.capacity(), 9u);
    EXPECT_EQ(std::u16string(buffer.c_str()), u"abcdef");
    EXPECT_EQ(buffer.size(), 8u);
}

std::u16string testdata(const char* name) {
    return text::widen(std::string(TAV_TESTDATA "/gedcom/") + name);
}

TEST(TextBuffer, LoadsTheSampleInEachEncodingAsTheSameLines) {
    std::vector<std::u16string> first;
    for (const char* name : {"555SAMPLE.GED", "555SAMPLE16LE.GED", "555SAMPLE16BE.GED"}) {
        CTextBuffer buffer;
        ASSERT_TRUE(buffer.load_File(testdata(name).c_str(), false)) << name;
        // The 16-bit files name their CHAR otherwise and end three lines in a blank.
        std::vector<std::u16string> lines;
        while (const char16_t* line = buffer.read_TextLine()) {
            std::u16string_view text = line;
            while (text.ends_with(u' '))
                text.remove_suffix(1);
            lines.emplace_back(text.find(u"1 CHAR ") == std::u16string_view::npos ? text : u"1 CHAR");
        }
        ASSERT_GT(lines.size(), 20u);
        if (first.empty()) {
            first = lines;
            // UTF-8 with its mark: the mark is read as a character by the text loader.
            EXPECT_EQ(first[0], u"\uFEFF0 HEAD");
        } else {
            lines[0].insert(lines[0].begin(), u'\uFEFF');
            EXPECT_EQ(lines, first) << name;
        }
    }
}

// A text file with a UTF-8 mark and no CHAR line (as a text import writes it) reads as UTF-8.
TEST(TextBuffer, LoadsAUtf8FileByItsMark) {
    tavtest::TempFolder folder;
    const std::u16string path = folder.write("persons.txt",
                                             "\xEF\xBB\xBF"
                                             "1\r\n\xC5\x81ukasz\r\nM\xC3\xBCller\r\n");
    CTextBuffer buffer;
    ASSERT_TRUE(buffer.load_File(path.c_str(), false));
    std::vector<std::u16string> lines;
    while (const char16_t* line = buffer.read_TextLine())
        lines.emplace_back(line);
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"\uFEFF"
                                                  "1",
                                                  u"\u0141ukasz", u"M\u00FCller"}));
}

TEST(TextBuffer, MissingFileLeavesTheBufferEmpty) {
    CTextBuffer buffer;
    EXPECT_FALSE(buffer.load_File(testdata("no-such-file.ged").c_str(), false));
    EXPECT_EQ(buffer.get_Start(), nullptr);
    EXPECT_EQ(buffer.read_TextLine(), nullptr);
}

}  // namespace
