// The data-file reader of the importer: the core's GEDCOM line parser opened on a file whose bytes are the
// OEM code page, over small hand-written files (see fixtures/tarvolin/README.md).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/formats/gedcom/CGedcomParser.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

// A parsed line copied into strings of its own, so it can be kept and compared after the parser
// has moved on.
struct Line {
    ULONG level;
    std::string xref, tag, value;
    bool operator==(const Line&) const = default;
};

std::string utf8(const char16_t* text) {
    return text ? text::to_Utf8(text) : std::string();
}

// Every line from the first record on, in file order.
std::vector<Line> lines_Of(CGedcomParser& parser) {
    std::vector<Line> lines;
    // Despite its name, first_Record moves on with each call and returns the lines one by one,
    // whatever their level, until null marks the end.
    while (const CGedcomLine* line = parser.first_Record())
        lines.push_back({line->level_, utf8(line->xref_), utf8(line->tag_), utf8(line->value_)});
    return lines;
}

// The folder is declared before the parser and so outlives it. When the file does not open, the
// failure is recorded and an empty list follows.
std::vector<Line> read(const std::string& bytes) {
    tavtest::TempFolder folder;
    CGedcomParser parser;
    EXPECT_TRUE(parser.open_File(folder.write("a.gdf", bytes).c_str()));
    return lines_Of(parser);
}

TEST(TarvolinReader, SplitsLinesAfterTheHeader) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Line> lines;
    };
    // The expected result of the first four cases, which differ in header, line ends and stray
    // lines alone. The two blanks inside the name must survive.
    const std::vector<Line> indi = {{0, "@I3@", "INDI", ""}, {1, "", "NAME", "Karl  /Meier/"}};
    const Case cases[] = {
        {"header skipped", "0 HEAD\n1 SOUR X\n1 CHAR IBMPC\n0 @I3@ INDI\n1 NAME Karl  /Meier/\n", indi},
        {"no header", "0 @I3@ INDI\n1 NAME Karl  /Meier/\n", indi},
        {"dos line ends", "0 HEAD\r\n1 SOUR X\r\n0 @I3@ INDI\r\n1 NAME Karl  /Meier/\r\n", indi},
        {"lines without a level", "0 HEAD\n\n  ab INDI\n0 @I3@ INDI\n\n  xy\n1 NAME Karl  /Meier/\n", indi},
        {"reference at level 1", "1 @I3@ INDI\n", {{1, "@I3@", "INDI", ""}}},
        // 0x81 is a u with diaeresis in code page 850 and unassigned in 1252.
        {"oem bytes",
         "0 HEAD\n0 @I1@ INDI\n1 NAME M\x81ller \x8e\xe1\n",
         {{0, "@I1@", "INDI", ""}, {1, "", "NAME", "Müller Äß"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.bytes), c.lines) << c.name;
}

TEST(TarvolinReader, JoinsContinuationLinesAndNavigatesRecords) {
    tavtest::TempFolder folder;
    CGedcomParser parser;
    ASSERT_TRUE(parser.open_File(
        folder.write("a.gdf", "0 HEAD\n0 @I1@ INDI\n1 NOTE abc\n2 CONC def\n2 CONT ghi\n1 SEX M\n0 TRLR\n")
            .c_str()));
    ASSERT_NE(parser.first_Record(), nullptr);
    const CGedcomLine* note = parser.next_Child();
    ASSERT_NE(note, nullptr);
    // CONC adds its text directly, CONT after a CR LF, so three lines of the file give one text.
    EXPECT_EQ(utf8(parser.get_Text()), "abcdef\r\nghi");
    // Asking for level 1 passes over the note's level 2 lines.
    const CGedcomLine* sex = parser.next_Record(1);
    ASSERT_NE(sex, nullptr);
    EXPECT_EQ(utf8(sex->tag_), "SEX");
    // The next line has level 0 and is no child of SEX. It must not be used up by this call, since
    // next_Record(0) still has to find it.
    EXPECT_EQ(parser.next_Child(), nullptr);
    const CGedcomLine* trailer = parser.next_Record(0);
    ASSERT_NE(trailer, nullptr);
    EXPECT_EQ(utf8(trailer->tag_), "TRLR");
    // Rules out a length of 0, for which the check of the end position would say little.
    EXPECT_GT(parser.get_Length(), 0);
    // At the end the position stands one past the length.
    EXPECT_EQ(parser.get_Position(), parser.get_Length() + 1);
}

TEST(TarvolinReader, FilesWithoutLinesDoNotOpen) {
    tavtest::TempFolder folder;
    CGedcomParser parser;
    EXPECT_FALSE(parser.open_File(folder.write("empty.gdf", "").c_str()));
    EXPECT_FALSE(parser.open_File(folder.wide("missing.gdf").c_str()));
    EXPECT_FALSE(parser.open_File(folder.write("text.gdf", "no level here\n").c_str()));
    EXPECT_FALSE(parser.open_File(folder.write("a.gdf", "0 HEAD\n").c_str(), false));
    // After a failed opening the parser has no line to give.
    EXPECT_EQ(parser.first_Record(), nullptr);
    // A reopened parser forgets the earlier file.
    ASSERT_TRUE(parser.open_File(folder.write("b.gdf", "0 @I1@ INDI\n").c_str()));
    ASSERT_TRUE(parser.open_File(folder.write("c.gdf", "0 @I2@ INDI\n").c_str()));
    // The record of b.gdf was not read before the second opening, so a leftover would show up here
    // as @I1@.
    EXPECT_EQ(utf8(parser.first_Record()->xref_), "@I2@");
}

}  // namespace
