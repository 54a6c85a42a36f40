// GEDCOM lines: splitting, names, the parser's navigation and joined values, and damage it reports.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "TavCore/formats/gedcom/CGedcomLine.h"
#include "TavCore/formats/gedcom/CGedcomParser.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"
#include "streams/streams.h"

namespace {

// Turns zero-terminated UTF-16 into UTF-8, so that the expectations can be narrow literals and a
// failed check prints readable text.
std::string utf8_Of(const char16_t* text) {
    return text::to_Utf8(text::view(text));
}

// "level|xref|tag|value" of one split line.
template <class Unit>
std::string shown(const GedcomLineParts<Unit>& parts) {
    // Each unit is widened through its unsigned type: where char is signed, a byte 0xE4 would
    // otherwise be sign-extended to 0xFFE4 instead of becoming U+00E4.
    auto part = [](const Unit* text) {
        std::u16string wide;
        for (; *text; ++text)
            wide.push_back(char16_t(std::make_unsigned_t<Unit>(*text)));
        return text::to_Utf8(wide);
    };
    return std::to_string(parts.level) + "|" + part(parts.xref) + "|" + part(parts.tag) + "|" +
           part(parts.value);
}

// Leading blanks before the level are skipped, but blanks at the end of the value stay. A level
// too large for 32 bits is held at 4294967295, so 99999999999 and 4294967295 split alike. A line
// that does not start with a number after its blanks is no GEDCOM line, and neither is one of
// blanks alone. When the tag follows the closing @ directly, as in "0 @I1@INDI", the xref is
// expected without that @.
TEST(GedcomLineSplit, PartsOfALine) {
    const struct {
        const char16_t* line;
        const char* parts;  // null: the line has no level
    } cases[] = {
        {u"0 @I12@ INDI", "0|@I12@|INDI|"},
        {u"   1\tNAME   John /Smith/  ", "1||NAME|John /Smith/  "},
        {u"1 NAME", "1||NAME|"},
        {u"NAME John", nullptr},
        {u"", nullptr},
        {u"\r\n \t", nullptr},
        {u"0 1 HEAD", "0||HEAD|"},
        {u"0 @I1@INDI", "0|@I1|INDI|"},
        {u"0 @I1@  INDI", "0|@I1@|INDI|"},
        {u"0 @I1@", "0|@I1@||"},
        {u"0@I1@ ", "0|@I1@||"},
        {u"0 @I1 INDI x", "0|@I1|INDI|x"},
        // A continuation line's text begins right after its one blank.
        {u"2 CONC  part", "2||CONC| part"},
        {u"2 CONT    indented", "2||CONT|   indented"},
        {u"42 _MILT", "42||_MILT|"},
        {u"4294967295 X", "4294967295||X|"},
        {u"99999999999 X", "4294967295||X|"},
    };
    for (const auto& c : cases) {
        // The split works on a writable buffer, so each case gets its own copy of the literal. The
        // copy has to live as long as the parts, which are read as pointers below.
        std::u16string line = c.line;
        GedcomLineParts<char16_t> parts;
        bool split = split_GedcomLine(line.data(), parts);
        EXPECT_EQ(split, c.parts != nullptr) << utf8_Of(c.line);
        // When the result and the expectation disagree, the check above has already reported it.
        // The guard keeps a null expectation out of the string comparison and parts of a failed
        // split out of shown.
        if (split && c.parts) {
            EXPECT_EQ(shown(parts), c.parts) << utf8_Of(c.line);
        } else if (!split) {
            // Comparing whole strings, length included, also reveals a terminating zero written
            // into a line that was then refused.
            EXPECT_EQ(line, c.line) << "a line without a level stays as it was";
        }
    }
}

// The same template on char units: blanks before the level go, while the blank after ANSEL belongs
// to the value and stays.
TEST(GedcomLineSplit, EightBitLinesSplitAlike) {
    std::string line = "  1 CHAR ANSEL ";
    GedcomLineParts<char> parts;
    ASSERT_TRUE(split_GedcomLine(line.data(), parts));
    EXPECT_EQ(shown(parts), "1||CHAR|ANSEL ");
}

// Only the first four characters count, so BIRTH equals BIRT and SCHE equals SCHEMA. A tag that
// ends earlier must end at the same place in both: BIR is not BIRT, and BIRT is not BI. A null tag
// does not match HEAD, and an empty tag matches only the empty one here.
TEST(GedcomLineSplit, TagsCompareOnFourCharacters) {
    const struct {
        const char16_t* tag;
        const char16_t* fixed;
        bool same, sameNoCase;
    } cases[] = {
        {u"BIRTH", u"BIRT", true, true}, {u"SCHEMA", u"SCHEMA", true, true}, {u"SCHE", u"SCHEMA", true, true},
        {u"BIR", u"BIRT", false, false}, {u"BIR", u"BIR", true, true},       {u"Head", u"HEAD", false, true},
        {u"", u"HEAD", false, false},    {nullptr, u"HEAD", false, false},   {u"BIRT", u"BI", false, false},
        {u"", u"", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(is_GedcomTag(c.tag, c.fixed), c.same) << utf8_Of(c.tag) << " " << utf8_Of(c.fixed);
        EXPECT_EQ(is_GedcomTagNoCase(c.tag, c.fixed), c.sameNoCase)
            << utf8_Of(c.tag) << " " << utf8_Of(c.fixed);
    }
}

// The given name ends at the first quote or slash, so "Paul" after the nickname and "Jr" after the
// surname appear in none of the three parts. Backslashes enclose a surname as slashes do. A
// surname without its closing mark runs to the end of the value, and a nickname without its
// closing quote runs to the surname's slash, keeping the blank before it.
TEST(GedcomLineSplit, PersonalNames) {
    const struct {
        const char16_t* value;
        const char16_t *given, *nickname, *surname;
    } cases[] = {
        {u"John \"Jack\" Paul /Smith/ Jr", u"John", u"Jack", u"Smith"},
        {u"/Smith/", u"", u"", u"Smith"},
        {u"John", u"John", u"", u""},
        {u"  Anna Maria \\von Berg\\", u"Anna Maria", u"", u"von Berg"},
        {u"Eva /M\u00FCller", u"Eva", u"", u"M\u00FCller"},
        {u"Hans \"Hansi /Meier/", u"Hans", u"Hansi ", u"Meier"},
        // Leading blanks of the surname and the nickname are dropped, as their own lines drop them.
        {u"Joe / DATE 16 Mar 1864", u"Joe", u"", u"DATE 16 Mar 1864"},
        {u"Eva \"  Evi\" /\tLind /", u"Eva", u"Evi", u"Lind "},
        {u"", u"", u"", u""},
    };
    for (const auto& c : cases) {
        // The line only points to this buffer, so the buffer must outlive the line and the three
        // results.
        std::u16string value = c.value;
        CGedcomLine line;
        line.value_ = value.data();
        const char16_t *given = nullptr, *nickname = nullptr, *surname = nullptr;
        line.split_Name(&given, &nickname, &surname);
        EXPECT_EQ(text::view(given), text::view(c.given)) << utf8_Of(c.value);
        EXPECT_EQ(text::view(nickname), text::view(c.nickname)) << utf8_Of(c.value);
        EXPECT_EQ(text::view(surname), text::view(c.surname)) << utf8_Of(c.value);
    }
}

// One parser serves all cases of a test, so the loops below also check that a new open starts
// afresh, whatever the case before left behind. The text is declared before the parser and is
// therefore destroyed after it.
class GedcomParserTest : public ::testing::Test {
protected:
    // Returns the parser's own result, so that a test can expect a failure. The text is kept in
    // the fixture, and its length is passed on explicitly because some texts contain zero
    // characters.
    HRESULT open(std::u16string_view text) {
        text_ = text;
        ComPtr<IReader> reader;
        EXPECT_EQ(CreateStringReaderW(&reader, text_.c_str(), ULONG(text_.size())), S_OK);
        // The local reference to the reader is gone once this returns, while the tests go on
        // reading records.
        return parser_.open_Stream(reader.Get());
    }

    // "level tag value" of a line, or "-" for none.
    static std::string line_Of(const CGedcomLine* line) {
        // The dash lets a null result be compared like a line. A blank is put before the value
        // only if there is one, so a bare trailer reads "0 TRLR".
        if (!line) return "-";
        return std::to_string(line->level_) + " " + utf8_Of(line->tag_) + (*line->value_ ? " " : "") +
               utf8_Of(line->value_);
    }

    std::u16string text_;
    CGedcomParser parser_;
};

// CONC appends its value as it stands, CONT puts a line break before it. After "1 CONC" one blank
// is the separator and the other two are text, which gives "First  part". In the case that begins
// with a level 2 child, the level 1 line ends the children, so nothing after "b" is joined.
TEST_F(GedcomParserTest, JoinsContinuationLines) {
    const struct {
        const char16_t* record;
        const char16_t* joined;
    } cases[] = {
        {u"0 NOTE First\n1 CONC   part\n1 CONT second", u"First  part\r\nsecond"},
        {u"0 NOTE a\n1 CONT   b", u"a\r\n  b"},
        {u"0 NOTE a \n1 CONC b\n1 CONC c", u"a bc"},
        {u"0 NOTE \n1 CONT \n1 CONT x", u"\r\n\r\nx"},
        // Other children are skipped with their own lines; deeper lines under a CONC too.
        {u"0 NOTE a\n1 SOUR @S1@\n2 CONC no\n1 CONC b\n2 CONT no", u"ab"},
        // The first child's level counts.
        {u"0 NOTE a\n2 CONC b\n1 CONC no\n2 CONC no", u"ab"},
        {u"0 NOTE only", u"only"},
    };
    for (const auto& c : cases) {
        // The trailer gives every case a following record, which shows that joining stops before
        // it.
        std::u16string text = std::u16string(c.record) + u"\n0 TRLR\n";
        ASSERT_EQ(open(text), S_OK);
        ASSERT_NE(parser_.first_Record(), nullptr);
        EXPECT_EQ(text::view(parser_.get_Text()), text::view(c.joined)) << utf8_Of(c.record);
        // Joining has used up the children, but the next record must still be there to read.
        EXPECT_EQ(parser_.next_Child(), nullptr);
        EXPECT_EQ(line_Of(parser_.next_Record(0)), "0 TRLR");
    }
}

TEST_F(GedcomParserTest, WalksHeaderRecordsAndChildren) {
    // Opening reads the header as well: the file name and date are available at once, and the
    // first record asked for is the one after the header.
    ASSERT_EQ(open(u"0 HEAD\r\n1 SOUR X\r\n2 VERS 1\r\n1 FILE C:\\data\\family.ged\r\n1 DATE 1 JAN 2000\r\n"
                   u"0 @I1@ INDI\r\n2 NAME A /B/\r\n2 SEX M\r\n1 BIRT\r\n0 @F1@ FAM\r\n0 TRLR"),
              S_OK);
    EXPECT_EQ(parser_.get_FileName(), u"family.ged");
    EXPECT_EQ(parser_.get_HeaderDate().packed(), CJulianDate(1, 1, 2000).packed());
    const CGedcomLine* record = parser_.first_Record();
    EXPECT_EQ(line_Of(record), "0 INDI");
    EXPECT_EQ(text::view(record->xref_), u"@I1@");
    // Children at level 2: the level-1 line after them ends the record's children.
    EXPECT_EQ(line_Of(parser_.next_Child()), "2 NAME A /B/");
    // Asking for level 2 stops at a line of a lower level. "1 BIRT" therefore gives null here, and
    // the later request for level 0 passes over it to reach FAM.
    EXPECT_EQ(line_Of(parser_.next_Record(2)), "2 SEX M");
    EXPECT_EQ(line_Of(parser_.next_Record(2)), "-");
    EXPECT_EQ(line_Of(parser_.next_Record(0)), "0 FAM");
    // FAM has no children. Finding that out must not use up the trailer, which the next call still
    // returns.
    EXPECT_EQ(line_Of(parser_.next_Child()), "-");
    EXPECT_EQ(line_Of(parser_.next_Record(0)), "0 TRLR");
    EXPECT_TRUE(parser_.is_AtEnd());
    EXPECT_EQ(line_Of(parser_.next_Record(0)), "-");
    EXPECT_EQ(line_Of(parser_.first_Record()), "-");
    EXPECT_TRUE(parser_.close());
}

// The name starts after the last slash or backslash, whichever comes later, so a path that ends in
// a separator has an empty name.
TEST_F(GedcomParserTest, FileNamesWithoutTheirFolder) {
    const struct {
        const char16_t* value;
        const char16_t* name;
    } cases[] = {
        {u"C:\\data\\family.ged", u"family.ged"},
        {u"/home/a/b.ged", u"b.ged"},
        {u"a/b\\c.ged", u"c.ged"},
        {u"plain.ged", u"plain.ged"},
        {u"folder\\", u""},
    };
    for (const auto& c : cases) {
        parser_.set_FileName(c.value);
        EXPECT_EQ(parser_.get_FileName(), text::view(c.name)) << utf8_Of(c.value);
    }
    // No fixed buffer: a long path keeps its whole name.
    std::u16string name(600, u'n');
    parser_.set_FileName((u"C:\\" + name).c_str());
    EXPECT_EQ(parser_.get_FileName(), name);
}

// The header's date is read as a date, not kept as text; a later open forgets the earlier one.
TEST_F(GedcomParserTest, HeaderDateIsParsed) {
    // Dates are given as day, month, year. An empty date is expected for a DATE without a value,
    // for a header without one, and for a DATE at level 2, which belongs to SOUR and not to the
    // header.
    const struct {
        const char16_t* header;
        CJulianDate date;
    } cases[] = {
        {u"0 HEAD\n1 DATE 20 NOV 1992\n", {20, 11, 1992}},
        {u"0 HEAD\n1 DATE 2 Oct 2019\n2 TIME 12:00\n", {2, 10, 2019}},
        {u"0 HEAD\n1 DATE BEF 1850\n", {0, 0, 1850, CJulianDate::BEFORE}},
        {u"0 HEAD\n1 DATE\n", {}},
        {u"0 HEAD\n1 SOUR X\n", {}},
        {u"0 HEAD\n1 SOUR X\n2 DATE 1 JAN 2000\n", {}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(open(std::u16string(c.header) + u"0 TRLR\n"), S_OK) << utf8_Of(c.header);
        const CJulianDate& read = parser_.get_HeaderDate();
        EXPECT_EQ(read.packed(), c.date.packed()) << utf8_Of(c.header);
        // Checked apart from the packed value, so that "BEF 1850" cannot pass as plain 1850.
        EXPECT_EQ(read.get_Qualifier(), c.date.get_Qualifier()) << utf8_Of(c.header);
        EXPECT_EQ(line_Of(parser_.first_Record()), "0 TRLR") << utf8_Of(c.header);
    }
}

TEST_F(GedcomParserTest, FileWithoutHeaderStartsAtItsFirstLine) {
    ASSERT_EQ(open(u"0 @I1@ INDI\n1 NAME X\n0 TRLR\n"), S_OK);
    EXPECT_EQ(line_Of(parser_.first_Record()), "0 INDI");
    EXPECT_EQ(parser_.get_FileName(), u"");
}

// Empty text, bare line ends and lines without a level number all end in E_FAIL, and afterwards
// the parser has no record to give.
TEST_F(GedcomParserTest, TextWithoutALevelFailsToOpen) {
    for (const char16_t* text : {u"", u"\r\n\r\n", u"HEAD\nNAME x\n"}) {
        EXPECT_EQ(open(text), E_FAIL) << utf8_Of(text);
        EXPECT_EQ(parser_.first_Record(), nullptr);
    }
}

TEST_F(GedcomParserTest, DamageIsListedAndReadingGoesOn) {
    using enum GedcomDamageKind;
    std::u16string text = u"0 HEAD\n1 CHAR UTF-8\nstray text\n0 @I1@ INDI\n3 NAME deep\n1 SEX F";
    text += std::u16string(u"\0", 1) + u"1 NOTE after zero\n100 _X\n99999999999 _Y\n0 TRLR";
    ASSERT_EQ(open(text), S_OK);
    std::vector<std::string> lines;
    // Repeated calls return the lines one after another whatever their level, so the damaged ones
    // are seen too.
    while (const CGedcomLine* line = parser_.first_Record())
        lines.push_back(line_Of(line));
    const std::vector<std::string> expected = {"0 INDI", "3 NAME deep",   "1 SEX F", "1 NOTE after zero",
                                               "100 _X", "4294967295 _Y", "0 TRLR"};
    EXPECT_EQ(lines, expected);
    const GedcomDamageList damage = {{3, no_Level},   {5, level_Jump}, {6, zero_Character}, {8, huge_Level},
                                     {8, level_Jump}, {9, huge_Level}, {9, level_Jump},     {10, cut_Line}};
    EXPECT_EQ(parser_.get_Damage(), damage);
}

// Records the header's SCHEMA lines and reads the first label under each, as the reader's parser does.
class CSchemaParser final : public CGedcomParser {
public:
    bool read_Schema() override {
        // The tag is copied before the next call, because asking for a child moves the parser on
        // from the schema line.
        std::string seen = utf8_Of(get_Line()->tag_);
        if (const CGedcomLine* label = next_Child())
            seen += ":" + utf8_Of(label->tag_) + "=" + utf8_Of(label->value_);
        schemas.push_back(seen);
        return true;
    }
    std::vector<std::string> schemas;
};

TEST(GedcomParserSchema, HeaderSchemaLinesReachTheHook) {
    std::u16string text =
        u"0 HEAD\n1 SCHEMA\n2 INDI\n3 _MILT\n4 LABEL Military\n2 FAM\n1 SCHE\n2 _X y\n"
        u"1 SCHEMATA\n1 schema\n1 FILE a.ged\n0 @I1@ INDI\n1 SCHEMA\n0 TRLR\n";
    ComPtr<IReader> reader;
    ASSERT_EQ(CreateStringReaderW(&reader, text.c_str(), ULONG(text.size())), S_OK);
    CSchemaParser parser;
    ASSERT_EQ(parser.open_Stream(reader.Get()), S_OK);
    // Tags compare on four characters and with case; what the hook leaves is skipped.
    const std::vector<std::string> expected = {"SCHEMA:INDI=", "SCHE:_X=y", "SCHEMATA"};
    // Each entry holds the schema line and its first child only: _MILT, its LABEL and FAM are left
    // unread by the hook, yet the following header lines are still found. SCHEMATA matches on its
    // first four characters and has no child; lower-case "schema" does not match.
    EXPECT_EQ(parser.schemas, expected);
    EXPECT_EQ(parser.get_FileName(), u"a.ged");
    EXPECT_EQ(utf8_Of(parser.first_Record()->tag_), "INDI");
}

// A reader that delivers a few characters and then fails.
class CFailingReader final : public com::ComObject<IReader> {
public:
    HRESULT Read(char16_t* buffer, ULONG count, ULONG* read) override {
        // The first call delivers "0 ", the start of a proper line, so the error arrives in the
        // middle of a line and not before any text.
        if (calls_++ > 0) return STG_E_READFAULT;
        *read = 2;
        buffer[0] = u'0';
        buffer[1] = u' ';
        return S_OK;
    }

private:
    int calls_ = 0;
};

// The reader's own error code must come through instead of the general E_FAIL, and the half line
// already read must not turn into a record.
TEST_F(GedcomParserTest, ReadErrorEndsTheOpen) {
    auto reader = com::make_object<CFailingReader>();
    EXPECT_EQ(parser_.open_Stream(reader.Get()), STG_E_READFAULT);
    EXPECT_EQ(parser_.first_Record(), nullptr);
}

// A reader of the same text again and again, without end; it counts what it delivered.
class CEndlessReader final : public com::ComObject<IReader> {
public:
    // The unit must not be empty, because its length is the divisor in Read.
    explicit CEndlessReader(std::u16string unit) : unit_(std::move(unit)) {}
    HRESULT Read(char16_t* buffer, ULONG count, ULONG* read) override {
        // The running count also picks the next character, so the text continues without a seam
        // across calls: with a unit of 9 characters and a buffer of 4096, the second call starts
        // at index 1.
        for (ULONG i = 0; i < count; ++i)
            buffer[i] = unit_[delivered_++ % unit_.size()];
        *read = count;
        return S_OK;
    }
    unsigned long long delivered() const { return delivered_; }

private:
    std::u16string unit_;
    unsigned long long delivered_ = 0;
};

// Without a bound on the search for a first level, the open would never return for these readers.
// The bound checked is 4194304 characters delivered. In the third unit a digit does occur, but
// after a letter, so it is no level.
TEST_F(GedcomParserTest, ATextWithoutALevelIsRefusedWithinItsFirstMegabytes) {
    for (const std::u16string& unit :
         {std::u16string(1, u'\0'), std::u16string(u"garbage\r\n"), std::u16string(u" \t x1\n")}) {
        auto reader = com::make_object<CEndlessReader>(unit);
        EXPECT_EQ(parser_.open_Stream(reader.Get()), E_FAIL);
        EXPECT_LT(reader->delivered(), 4ull << 20);
        EXPECT_EQ(parser_.first_Record(), nullptr);
    }
}

TEST_F(GedcomParserTest, ZeroBytesKeepOnlyTheFirstDamageAndCountTheRest) {
    using enum GedcomDamageKind;
    std::u16string text = u"0 HEAD\n";
    text.append(100000, u'\0');
    text += u"\n0 @I1@ INDI\n0 TRLR\n";
    ASSERT_EQ(open(text), S_OK);
    std::vector<std::string> records;
    while (const CGedcomLine* line = parser_.first_Record())
        records.push_back(line_Of(line));
    // The lines made of zeros yield no records and do not hide the real ones after them.
    EXPECT_EQ(records, (std::vector<std::string>{"0 INDI", "0 TRLR"}));
    const GedcomDamageList& damage = parser_.get_Damage();
    // The size has to be right before the last kept entry is read through end() - 1 below.
    ASSERT_EQ(damage.size(), GedcomDamageList::kKept);
    // Exactly one entry per zero: the empty lines between them are not counted as lines without a
    // level.
    EXPECT_EQ(damage.total(), 100000u);
    EXPECT_EQ(damage.dropped(), 100000u - GedcomDamageList::kKept);
    // The first ones, with their lines.
    EXPECT_EQ(*damage.begin(), (GedcomDamage{2, zero_Character}));
    EXPECT_EQ(*(damage.end() - 1), (GedcomDamage{ULONG(GedcomDamageList::kKept + 1), zero_Character}));
}

}  // namespace
