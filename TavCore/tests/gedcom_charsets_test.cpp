// The character sets of GEDCOM files: the CHAR table both ways, the sniffer behind the stream library's
// reader, the sample files in three encodings and ANSEL files read and written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TavCore/formats/gedcom/CGedcomCharsetSniffer.h"
#include "TavCore/formats/gedcom/CGedcomParser.h"
#include "TavCore/formats/gedcom/GedcomCharsets.h"
#include "platform/com/ComPtr.h"
#include "platform/testing/MemoryStream.h"
#include "platform/text/text.h"
#include "platform/win/file.h"

namespace {

using tavtest::Bytes;
using tavtest::bytes_Of;

std::string utf8(std::u16string_view text) {
    return text::to_Utf8(text);
}

// The count is asserted first, because the later checks index rows up to 6. Row 4 is compared with
// get_Utf16LeEncodingName() directly rather than through text::view, so it has to hold the very
// value that function hands out.
TEST(GedcomCharsetTable, SevenRowsInTheirOrder) {
    const GedcomCharsetTable* table = get_GedcomCharsetTable();
    ASSERT_EQ(table->count, 7u);
    EXPECT_EQ(text::view(table->rows[0].encoding), u"ANSI_Z39.47");
    EXPECT_EQ(text::view(table->rows[6].charValue), u"IBMPC");
    EXPECT_EQ(table->rows[4].encoding, get_Utf16LeEncodingName());
    EXPECT_EQ(text::view(get_Utf16LeEncodingName()), u"UTF-16LE");
}

// The lookup ignores letter case (u"ansel" finds ANSI_Z39.47) and trims blanks and tabs on both
// sides. An empty or all-blank value gives an empty name instead of a default set.
TEST(GedcomCharsetTable, CharValuesToEncodings) {
    const struct {
        const char16_t* value;
        const char16_t* encoding;
    } cases[] = {
        {u"ansel", u"ANSI_Z39.47"},
        {u"ANSI", u"WINDOWS-1252"},
        {u"UNICODE", u"UTF-16LE"},
        {u"IBMPC", u"IBM437"},
        {u"UTF-8", u"UTF-8"},
        {u"ASCII", u"ASCII"},
        // Blanks around the value do not count.
        {u"ANSEL  ", u"ANSI_Z39.47"},
        {u"\tUTF-8 ", u"UTF-8"},
        {u"", u""},
        {u"   ", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(find_EncodingOfCharValue(c.value), c.encoding) << utf8(c.value);
}

// This direction is many to one, so it does not invert the lookup above: UTF-16LE and UTF-16BE
// both give UNICODE, while UNICODE leads back to UTF-16LE alone. Case is ignored here too, and
// aliases such as LATIN1 are accepted.
TEST(GedcomCharsetTable, EncodingsToCharValues) {
    const struct {
        const char16_t* encoding;
        const char16_t* value;
    } cases[] = {
        {u"UTF-16LE", u"UNICODE"},  {u"utf-16le", u"UNICODE"},  {u"UTF-16BE", u"UNICODE"},
        {u"WINDOWS-1252", u"ANSI"}, {u"ANSI-1252", u"ANSI"},    {u"LATIN1", u"ANSI"},
        {u"UTF-8", u"UTF-8"},       {u"ANSI_Z39.47", u"ANSEL"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(text::view(find_CharValueOfEncoding(c.encoding)), text::view(c.value)) << utf8(c.encoding);
}

// Each unit becomes two bytes and no byte order mark is put in front, so the sniffer has to tell
// the order from the text itself. U+0141 gives 41 01 in little endian and 01 41 in big endian.
Bytes utf16(std::u16string_view text, bool littleEndian) {
    Bytes bytes;
    for (char16_t unit : text) {
        BYTE low = BYTE(unit & 0xFF), high = BYTE(unit >> 8);
        bytes.push_back(littleEndian ? low : high);
        bytes.push_back(littleEndian ? high : low);
    }
    return bytes;
}

// The result of the Read call that ended the loop, with the text gathered before it. Tests need
// both, since a clean end and a decoding failure may leave the same text.
struct ReadBack {
    HRESULT last = S_OK;
    std::u16string text;
};

// The bytes through the stream library's reader with the sniffer deciding the encoding.
ReadBack read_Sniffed(const Bytes& bytes) {
    ReadBack back;
    auto source = tavtest::memory_Stream(bytes);
    auto sniffer = com::make_object<CGedcomCharsetSniffer>();
    ComPtr<IReader> reader;
    EXPECT_EQ(CreateStreamReaderCallback(&reader, source.Get(), sniffer.Get(), 512), S_OK);
    char16_t block[256];
    ULONG read = 0;
    // Stops at the first result other than S_OK, and also at S_OK with nothing read, which would
    // otherwise loop forever. Units delivered together with another result are not appended.
    while ((back.last = reader->Read(block, 256, &read)) == S_OK && read)
        back.text.append(block, read);
    return back;
}

// Some byte literals are split because a hex escape swallows every hex digit after it: \xE2
// followed directly by e would be one escape. In ANSEL the diacritic comes before its letter, so
// E2 65 reads as U+00E9 and E8 75 as U+00FC, while A1 is U+0141 by itself.
TEST(GedcomCharsetSniffer, DecidesTheEncodingOfTheBytes) {
    const std::u16string header = u"0 HEAD\r\n1 CHAR ";
    const struct {
        const char* what;
        Bytes bytes;
        std::u16string text;
    } cases[] = {
        {"a mark wins over the CHAR line",
         bytes_Of("\xEF\xBB\xBF"
                  "0 HEAD\n1 CHAR ANSI\n1 NOTE \xC3\xBC"),
         u"0 HEAD\n1 CHAR ANSI\n1 NOTE \u00FC"},
        {"UTF-8 without a mark", bytes_Of("0 HEAD\n1 CHAR UTF-8\n1 NOTE \xC3\xBC"),
         u"0 HEAD\n1 CHAR UTF-8\n1 NOTE \u00FC"},
        {"16LE without a mark", utf16(header + u"UNICODE\r\n1 NOTE \u0141", true),
         header + u"UNICODE\r\n1 NOTE \u0141"},
        {"16BE without a mark", utf16(header + u"UNICODE\r\n1 NOTE \u0141", false),
         header + u"UNICODE\r\n1 NOTE \u0141"},
        {"16BE with a mark", Bytes{0xFE, 0xFF, 0, '0'}, u"0"},
        {"ANSEL in lower case with blanks after it",
         bytes_Of("0 HEAD\n2 CHAR ansel  \n1 NOTE \xE2"
                  "e\xE8u\xA1"),
         u"0 HEAD\n2 CHAR ansel  \n1 NOTE \u00E9\u00FC\u0141"},
        {"ANSI", bytes_Of("0 HEAD\n1 CHAR ANSI\n1 NOTE \xFC\x80"),
         u"0 HEAD\n1 CHAR ANSI\n1 NOTE \u00FC\u20AC"},
        {"an empty CHAR is passed over", bytes_Of("0 HEAD\n1 CHAR\n1 CHAR UTF-8\n\xC3\xBC"),
         u"0 HEAD\n1 CHAR\n1 CHAR UTF-8\n\u00FC"},
        {"no CHAR line: the ANSI code page", bytes_Of("0 HEAD\n1 NOTE \xC3\xBC"),
         u"0 HEAD\n1 NOTE \u00C3\u00BC"},
    };
    for (const auto& c : cases) {
        ReadBack back = read_Sniffed(c.bytes);
        EXPECT_EQ(back.text, c.text) << c.what;
        // S_FALSE is the plain end of the text; a failure code here would mean that the decoder
        // gave up after the expected text.
        EXPECT_EQ(back.last, S_FALSE) << c.what;
    }
}

// The note moves the late CHAR line to offset 535 (7 + 7 + 520 + 1), past the limit; the early one
// starts at offset 7. Both calls pass the full size, so the function itself has to apply the
// limit.
TEST(GedcomCharsetSniffer, LooksAtTheFirst512BytesOnly) {
    std::string note(520, 'x');
    Bytes late = bytes_Of("0 HEAD\n1 NOTE " + note + "\n1 CHAR UTF-8\n");
    EXPECT_EQ(CGedcomCharsetSniffer::find_CharEncoding(late.data(), ULONG(late.size())), u"");
    Bytes early = bytes_Of("0 HEAD\n1 CHAR UTF-8\n1 NOTE " + note + "\n");
    EXPECT_EQ(CGedcomCharsetSniffer::find_CharEncoding(early.data(), ULONG(early.size())), u"UTF-8");
}

// A named but unknown set is an error at this level, unlike a missing CHAR line, which falls back
// to the ANSI code page. No text comes out before the failure.
TEST(GedcomCharsetSniffer, UnknownCharsetFailsTheReader) {
    ReadBack back = read_Sniffed(bytes_Of("0 HEAD\n1 CHAR NO-SUCH-SET\n"));
    EXPECT_EQ(back.text, u"");
    EXPECT_EQ(back.last, STG_E_READFAULT);
}

// Every line of a GEDCOM file read through the sniffer and the parser, as "level xref tag value".
struct ParsedFile {
    // Starts as a failure, so a file or reader that could not be opened is never taken for a
    // parsed one.
    HRESULT hr = E_FAIL;
    std::vector<std::u16string> lines;
    std::u16string fileName;
    CJulianDate date;
    GedcomDamageList damage;
};

// The parts of a line are joined by single blanks even when empty: a line without an xref has two
// blanks after its level, as in "1  NAME", and one without a value ends in a blank, as in "0 @I1@
// INDI ". Expected lines in the tests must keep these blanks.
ParsedFile parse(IStream* source) {
    ParsedFile parsed;
    auto sniffer = com::make_object<CGedcomCharsetSniffer>();
    ComPtr<IReader> reader;
    if (FAILED(CreateStreamReaderCallback(&reader, source, sniffer.Get(), 512))) return parsed;
    CGedcomParser parser;
    parsed.hr = parser.open_Stream(reader.Get());
    // Each call moves on to the next line, whatever its level, and null ends the file. The line's
    // parts are copied before the next call.
    while (const CGedcomLine* line = parser.first_Record())
        parsed.lines.push_back(text::widen(std::to_string(line->level_)) + u" " + line->xref_ + u" " +
                               line->tag_ + u" " + line->value_);
    parsed.fileName = parser.get_FileName();
    parsed.date = parser.get_HeaderDate();
    parsed.damage = parser.get_Damage();
    return parsed;
}

ParsedFile parse_File(const char* name) {
    std::u16string path = text::widen(std::string(TAV_TESTDATA "/gedcom/") + name);
    ComPtr<IStream> file;
    EXPECT_EQ(CreateStreamOnFileW(&file, path.c_str(), GENERIC_READ), S_OK) << name;
    // Without a stream the default result is returned, whose hr is E_FAIL, so the caller's check
    // on hr stops the test.
    return file ? parse(file.Get()) : ParsedFile{};
}

TEST(GedcomCharsetFiles, TheSampleReadsAlikeInUtf8And16BitEncodings) {
    ParsedFile utf8File = parse_File("555SAMPLE.GED");
    ASSERT_EQ(utf8File.hr, S_OK);
    // Keeps the comparisons below from passing on empty lists.
    EXPECT_GT(utf8File.lines.size(), 40u);
    EXPECT_TRUE(utf8File.damage.empty());
    for (const char* name : {"555SAMPLE16LE.GED", "555SAMPLE16BE.GED"}) {
        ParsedFile other = parse_File(name);
        EXPECT_EQ(other.hr, S_OK) << name;
        EXPECT_EQ(other.lines, utf8File.lines) << name;
        EXPECT_EQ(other.damage, utf8File.damage) << name;
    }
}

TEST(GedcomCharsetFiles, AnAnselFileReadsAsAnsel) {
    ParsedFile royal = parse_File("royal92.ged");
    ASSERT_EQ(royal.hr, S_OK);
    EXPECT_EQ(royal.fileName, u"ROYALS.GED");
    EXPECT_EQ(royal.date.packed(), CJulianDate(20, 11, 1992).packed());
    EXPECT_TRUE(royal.damage.empty());
    std::size_t persons = 0;
    // Counts level 0 INDI records; the blank after INDI is the one parse() puts before the empty
    // value.
    for (const auto& line : royal.lines)
        persons += line.starts_with(u"0 @I") && line.ends_with(u" INDI ");
    EXPECT_EQ(persons, 3010u);
}

// Serves both as input for the reading test and as the exact output expected of the writer, so a
// change here affects both.
const Bytes kAnselFixture = bytes_Of(
    "0 HEAD\r\n1 CHAR ANSEL\r\n0 @I1@ INDI\r\n1 NAME Ren\xE2"
    "ee /M\xE8uller/\r\n1 NOTE \xA1\xE2"
    "od\xE2z\r\n0 TRLR\r\n");
// The HEAD and CHAR lines are absent because the parser does not hand out the header among its
// records, whereas the trailer does appear.
const std::vector<std::u16string> kAnselLines = {u"0 @I1@ INDI ", u"1  NAME Ren\u00E9e /M\u00FCller/",
                                                 u"1  NOTE \u0141\u00F3d\u017A", u"0  TRLR "};

TEST(GedcomCharsetFiles, AnselBytesReadAsLettersWithDiacritics) {
    ParsedFile fixture = parse(tavtest::memory_Stream(kAnselFixture).Get());
    ASSERT_EQ(fixture.hr, S_OK);
    EXPECT_EQ(fixture.lines, kAnselLines);
}

// The text holds precomposed letters, so the writer has to split each into diacritic and base
// letter: U+00E9 must come out as E2 65 to match the fixture. Every line, the last included, ends
// in CRLF as it does there.
TEST(GedcomCharsetFiles, TheAnselWriterRoundTrips) {
    std::u16string text;
    for (const auto& line : {u"0 HEAD", u"1 CHAR ANSEL", u"0 @I1@ INDI", u"1 NAME Ren\u00E9e /M\u00FCller/",
                             u"1 NOTE \u0141\u00F3d\u017A", u"0 TRLR"})
        text += std::u16string(line) + u"\r\n";
    auto target = tavtest::memory_Stream();
    {
        // The block releases the writer before the target's bytes are compared; there is no
        // explicit flush, so the comparison must stay outside it.
        ComPtr<IWriter> writer;
        ASSERT_EQ(CreateStreamWriterW(&writer, target.Get(), find_EncodingOfCharValue(u"ANSEL").c_str(), 0),
                  S_OK);
        ULONG written = 0;
        ASSERT_EQ(writer->Write(text.data(), ULONG(text.size()), &written), S_OK);
    }
    EXPECT_EQ(target->data_, kAnselFixture);
    EXPECT_EQ(parse(tavtest::memory_Stream(target->data_).Get()).lines, kAnselLines);
}

}  // namespace
