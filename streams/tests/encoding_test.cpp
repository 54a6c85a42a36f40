// Encodings end to end: writers, readers, byte-order marks, detection and the list of encoding names.
#include <gtest/gtest.h>

#include "platform/text/text.h"
#include "streams/CodePages.h"
#include "streams/WinCodePages.h"
#include "streams/tests/TestStreams.h"

namespace streams::test {
namespace {

// The left operand comes in by value, so the insertion works on a copy and a constant sample's
// mark can be passed without being changed.
Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The mark is held apart from the body because the two directions use them differently: the writer
// must produce mark plus body, while the first reading decodes the body alone. An empty mark means
// the writer must put nothing in front of the text.
struct RoundTrip {
    const char16_t* encoding;
    std::u16string text;
    Bytes mark;
    Bytes body;
};

// Test listings show the encoding only (the default printer dumps raw bytes, addresses included).
void PrintTo(const RoundTrip& trip, std::ostream* out) {
    *out << text::to_Utf8(trip.encoding);
}

// One sample per encoding family, with the bytes the writer must produce.
const RoundTrip kRoundTrips[] = {
    {u"UTF-8",
     u"Gr\u00FC\u00DFe \u20AC\U0001D11E",
     {0xEF, 0xBB, 0xBF},
     {0x47, 0x72, 0xC3, 0xBC, 0xC3, 0x9F, 0x65, 0x20, 0xE2, 0x82, 0xAC, 0xF0, 0x9D, 0x84, 0x9E}},
    {u"utf-16le", u"A\u00E9\U0001D11E", {0xFF, 0xFE}, {0x41, 0x00, 0xE9, 0x00, 0x34, 0xD8, 0x1E, 0xDD}},
    {u"UTF-16BE", u"A\u00E9\U0001D11E", {0xFE, 0xFF}, {0x00, 0x41, 0x00, 0xE9, 0xD8, 0x34, 0xDD, 0x1E}},
    {u"UTF-7", u"Gr\u00FC\u00DFe A+B", {}, bytes_Of("Gr+APwA3w-e A+-B")},
    {u"WINDOWS-1252", u"Gr\u00FC\u00DFe \u20AC", {}, {0x47, 0x72, 0xFC, 0xDF, 0x65, 0x20, 0x80}},
    {u"1252", u"\u201Eja\u201C", {}, {0x84, 0x6A, 0x61, 0x93}},
    {u"ANSI", u"Gr\u00FC\u00DFe", {}, {0x47, 0x72, 0xFC, 0xDF, 0x65}},
    {u"850", u"Gr\u00FC\u00DFe", {}, {0x47, 0x72, 0x81, 0xE1, 0x65}},
    {u"OEM", u"Gr\u00FC\u00DFe", {}, {0x47, 0x72, 0x81, 0xE1, 0x65}},
    {u"ISO-8859-1", u"Gr\u00FC\u00DFe", {}, {0x47, 0x72, 0xFC, 0xDF, 0x65}},
    {u"ISO-8859-2", u"\u0141\u00F3d\u017A", {}, {0xA3, 0xF3, 0x64, 0xBC}},
    {u"latin-9", u"\u20AC \u0152", {}, {0xA4, 0x20, 0xBC}},
    {u"ANSEL", u"Caf\u00E9 M\u00FCller \u0141\u00F3d\u017A", {}, {0x43, 0x61, 0x66, 0xE2, 0x65, 0x20, 0x4D,
                                                                  0xE8, 0x75, 0x6C, 0x6C, 0x65, 0x72, 0x20,
                                                                  0xA1, 0xE2, 0x6F, 0x64, 0xE2, 0x7A}},
    {u"ANSI-1252", u"Gr\u00FC\u00DFe \u20AC", {}, {0x47, 0x72, 0xFC, 0xDF, 0x65, 0x20, 0x80}},
    {u"UTF-32BE", u"A\U0001D11E", {0x00, 0x00, 0xFE, 0xFF}, {0, 0, 0, 0x41, 0x00, 0x01, 0xD1, 0x1E}},
};

// The fixture has no state of its own. It ties the test body to the sample table, and GetParam
// hands out one row for each run.
class StreamsRoundTrip : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(StreamsRoundTrip, WritesTheBytesAndReadsTheTextBack) {
    const RoundTrip& sample = GetParam();
    Bytes written = encode(sample.text, [&](IWriter** out, IStream* target) {
        return CreateStreamWriterW(out, target, sample.encoding, 64);
    });
    // This compares the whole output, so a missing, doubled or unexpected mark fails as surely as
    // a wrong character. For the UTF-8 sample it is 3 mark bytes and 15 body bytes, 18 in all.
    EXPECT_EQ(written, concat(sample.mark, sample.body));

    // Without its mark the text reads back by the encoding's name alone.
    ReadResult bare = decode(sample.body, [&](IReader** out, IStream* source) {
        return CreateStreamReaderW(out, source, sample.encoding, 0);
    });
    EXPECT_EQ(bare.text, sample.text);

    // Read back in one go, one byte per source read, and with the smallest buffer.
    for (ULONG piece : {0xFFFFFFFFu, 1u}) {
        // A size of 1 is less than the two units of U+1D11E, so the reader cannot deliver that
        // pair from one filling of its buffer and must carry the second half over.
        for (ULONG size : {512u, 1u}) {
            ReadResult back = decode(
                written,
                [&](IReader** out, IStream* source) {
                    return CreateStreamReaderW(out, source, sample.encoding, size);
                },
                piece);
            EXPECT_EQ(back.text, sample.text) << "piece " << piece << ", buffer " << size;
            // S_FALSE is the normal end of the text. Checking it next to the text tells a complete
            // reading from one that delivered everything and then failed.
            EXPECT_EQ(back.last, S_FALSE);
        }
    }
}

// The generator gives each row a readable test name in place of its index. The resulting names
// must differ from each other, or GoogleTest refuses the suite, so a new row needs an encoding
// name that stays unique after the replacement below.
INSTANTIATE_TEST_SUITE_P(StreamsEncodings, StreamsRoundTrip, ::testing::ValuesIn(kRoundTrips),
                         [](const auto& info) {
                             std::string name = text::to_Utf8(info.param.encoding);
                             // GoogleTest accepts only letters, digits and underscores here, so
                             // "UTF-8" becomes "UTF_8". The cast matters because isalnum is
                             // undefined for a negative char.
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(StreamsEncodingNames, AliasesOfOneEncodingReadAlike) {
    // These three bytes carry no mark, so only the given name can select UTF-8. Under the ANSI
    // code page they would read as three characters in place of one.
    Bytes euro = {0xE2, 0x82, 0xAC};
    for (const char16_t* name : {u"UTF-8", u"utf-8", u"Utf8", u"65001", u"WINDOWS-65001"}) {
        auto result =
            decode(euro, [&](IReader** out, IStream* s) { return CreateStreamReaderW(out, s, name, 0); });
        EXPECT_EQ(result.text, u"\u20AC") << text::to_Utf8(name);
    }
}

// The built-in detection: byte-order marks in table order, then the UTF-16 test, then the ANSI code page.
TEST(StreamsByteOrderMarks, DetectionTable) {
    // Each row pairs raw bytes with the text expected from them. The row whose text begins with a
    // zero unit gives its length of 2 explicitly, since a string built from the bare pointer would
    // stop at that zero and be empty.
    struct Case {
        Bytes data;
        std::u16string text;
    } cases[] = {
        {{0xEF, 0xBB, 0xBF, 0x41}, u"A"},
        {{0xFF, 0xFE, 0x41, 0x00}, u"A"},
        {{0xFE, 0xFF, 0x00, 0x41}, u"A"},
        // FF FE 00 00 is UTF-16LE: that mark comes first in the table.
        {{0xFF, 0xFE, 0x00, 0x00, 0x41, 0x00}, std::u16string(u"\0A", 2)},
        {{0x00, 0x00, 0xFE, 0xFF, 0x00, 0x00, 0x00, 0x41}, u"A"},
        {{0x41, 0x00, 0x42, 0x00}, u"AB"},
        {{0x00, 0x41, 0x00, 0x42}, u"AB"},
        {{0x41, 0x42}, u"AB"},
        // Shorter than any mark: the ANSI code page, where EF is i with diaeresis.
        {{0xEF}, u"\u00EF"},
        {{0xFC}, u"\u00FC"},
    };
    for (const auto& c : cases) {
        // This factory takes no encoding name, so the outcome depends on the bytes alone.
        auto result =
            decode(c.data, [](IReader** out, IStream* s) { return CreateStdStreamReader(out, s, 0); });
        EXPECT_EQ(result.text, c.text);
        EXPECT_EQ(result.last, S_FALSE);
    }
}

TEST(StreamsByteOrderMarks, MarkInTheDataWinsOverTheGivenName) {
    // The name says UTF-8, but the data opens with the UTF-16LE mark. If the name won, FF would be
    // an illegal byte and the result an error with no text, as the illegal UTF-8 test further down
    // shows.
    auto result = decode({0xFF, 0xFE, 0x41, 0x00},
                         [](IReader** out, IStream* s) { return CreateStreamReaderW(out, s, u"UTF-8", 0); });
    EXPECT_EQ(result.text, u"A");
}

TEST(StreamsStreamReader, EmptyStreamEndsAtOnce) {
    // With no bytes there is nothing to detect. The reader must still be created, and it must
    // report the end of the text, not an error.
    auto result = decode({}, [](IReader** out, IStream* s) { return CreateStdStreamReader(out, s, 0); });
    EXPECT_EQ(result.text, u"");
    EXPECT_EQ(result.last, S_FALSE);
}

TEST(StreamsStreamReader, AnsiReaderUsesWindows1252) {
    // The byte 80 tells the two likely candidates apart: it is the euro sign in Windows-1252 but a
    // control character in ISO-8859-1. E4 is the same letter in both.
    auto result =
        decode({0x80, 0xE4}, [](IReader** out, IStream* s) { return CreateAnsiStreamReader(out, s, 0); });
    EXPECT_EQ(result.text, u"\u20AC\u00E4");
}

// A detector of its own: asks the built-in detection first, else answers UTF-8 after a three-byte header.
class CHeaderDetector final : public com::ComObject<ICharsetDetector> {
public:
    // Counts the questions asked, so the test can show that the reader consults its detector once
    // per stream and not again for later reads.
    int calls = 0;
    // On S_OK the reader decodes with the returned name after leaving out the first skip bytes.
    // The name set here is a string literal, so it remains valid after the call returns.
    HRESULT detect_Charset(const char16_t** name, ULONG* skip, const BYTE* data, ULONG length,
                           ICharsetDetector* next) override {
        ++calls;
        EXPECT_NE(next, nullptr);
        // Passing nullptr as the next detector ends the chain at the built-in one. If that
        // recognises the data, its name and skip stand as they are; with any other answer both are
        // set below.
        if (next && next->detect_Charset(name, skip, data, length, nullptr) == S_OK) return S_OK;
        *name = u"UTF-8";
        *skip = 3;
        return S_OK;
    }
};

TEST(StreamsStreamReader, CallerDetectorChoosesEncodingAndSkip) {
    // The test keeps its own reference to the detector, because it reads the call count after the
    // reader has finished.
    auto detector = com::make_object<CHeaderDetector>();
    auto result = decode({'H', 'D', 'R', 0xC3, 0xA4}, [&](IReader** out, IStream* s) {
        return CreateStreamReaderCallback(out, s, detector.Get(), 0);
    });
    // The built-in detection does not settle "HDR", so three bytes are skipped and C3 A4 decodes
    // as UTF-8 to the single unit E4. Had the header stayed in, the text would start with its
    // letters.
    EXPECT_EQ(result.text, u"\u00E4");
    EXPECT_EQ(detector->calls, 1);
}

// The stream reader never reports a damaged source as the normal end of the text.
TEST(StreamsStreamReaderFailures, UnknownEncodingIsAnError) {
    auto result = decode(bytes_Of("abc"), [](IReader** out, IStream* s) {
        return CreateStreamReaderW(out, s, u"NO-SUCH-SET", 0);
    });
    EXPECT_EQ(result.text, u"");
    // On the reading side an unknown name shows up as a read fault with no text. The writer
    // factory answers the same name with E_FAIL, as a later test expects.
    EXPECT_EQ(result.last, STG_E_READFAULT);
}

TEST(StreamsStreamReaderFailures, SourceFailureFollowsTheTextBeforeIt) {
    auto source = memory_Stream(bytes_Of("0 HEAD\r\n1 CHAR UTF-8\r\n"));
    // The fault sits after 10 bytes, which is exactly "0 HEAD", CR, LF, "1" and a space. With
    // pieces of 4 bytes the source delivers some good data before failing, and none of it may be
    // lost.
    source->failReadAt = 10;
    source->readPiece = 4;
    ComPtr<IReader> reader;
    ASSERT_EQ(CreateStreamReaderW(&reader, source.Get(), u"UTF-8", 16), S_OK);
    ReadResult result = read_All(reader.Get(), 3);
    EXPECT_EQ(result.text, u"0 HEAD\r\n1 ");
    EXPECT_EQ(result.last, STG_E_READFAULT);
    // And it stays failed.
    char16_t unit;
    // The count starts at 7 so that the zero checked below must have been stored by the failing
    // call.
    ULONG read = 7;
    EXPECT_EQ(reader->Read(&unit, 1, &read), STG_E_READFAULT);
    EXPECT_EQ(read, 0u);
}

TEST(StreamsStreamReaderFailures, IllegalUtf8IsAnErrorAfterTheGoodText) {
    // The four cases are an overlong form of zero, a three-byte lead followed by a letter, a byte
    // that never occurs in UTF-8, and a sequence for 110000, one above the last code point.
    for (Bytes bad :
         {Bytes{0xC0, 0x80}, Bytes{0xE2, 0x41, 0x41}, Bytes{0xFF}, Bytes{0xF4, 0x90, 0x80, 0x80}}) {
        Bytes data = concat(bytes_Of("ok "), bad);
        auto result =
            decode(data, [](IReader** out, IStream* s) { return CreateStreamReaderW(out, s, u"UTF-8", 0); });
        // The good text is delivered first and the error comes only afterwards, so a caller that
        // stops at the error still has all three characters that precede it.
        EXPECT_EQ(result.text, u"ok ");
        EXPECT_EQ(result.last, HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION));
    }
}

TEST(StreamsStreamReader, SequenceCutByTheEndIsDropped) {
    // E2 82 is the beginning of a euro sign. The stream ends before anything contradicts it, so it
    // is dropped and the end is normal, unlike E2 followed by a letter, which is an error.
    auto result = decode({'a', 0xE2, 0x82},
                         [](IReader** out, IStream* s) { return CreateStreamReaderW(out, s, u"UTF-8", 0); });
    EXPECT_EQ(result.text, u"a");
    EXPECT_EQ(result.last, S_FALSE);
    // Three bytes make one and a half UTF-16 units: 61 is the low byte and 62 the high byte of
    // 6261.
    result = decode({'a', 'b', 'c'},
                    [](IReader** out, IStream* s) { return CreateStreamReaderW(out, s, u"UTF-16LE", 0); });
    EXPECT_EQ(result.text, u"\u6261");  // the odd last byte is dropped
}

TEST(StreamsStreamWriter, MarksAndPlainCodePages) {
    auto write = [](const char16_t* encoding, std::u16string_view text) {
        return encode(text,
                      [&](IWriter** out, IStream* t) { return CreateStreamWriterW(out, t, encoding, 0); });
    };
    EXPECT_EQ(write(u"UTF-8", u"A"), (Bytes{0xEF, 0xBB, 0xBF, 0x41}));
    EXPECT_EQ(write(u"UTF-16BE", u"A"), (Bytes{0xFE, 0xFF, 0x00, 0x41}));
    EXPECT_EQ(write(u"UTF-16LE", u"A"), (Bytes{0xFF, 0xFE, 0x41, 0x00}));
    // Characters the code page lacks become '?': one for a surrogate pair.
    EXPECT_EQ(write(u"WINDOWS-1252", u"\u0100\U0001D11E!"), bytes_Of("?"
                                                                     "?!"));
    // This factory takes no name. The expected bytes are one for each character with no mark in
    // front, the same form that the ANSI sample of the round trip has.
    Bytes std = encode(u"Gr\u00FC\u00DFe",
                       [](IWriter** out, IStream* t) { return CreateStdStreamWriter(out, t, 0); });
    EXPECT_EQ(std, (Bytes{0x47, 0x72, 0xFC, 0xDF, 0x65}));
}

TEST(StreamsStreamWriter, UnknownEncodingFails) {
    auto target = memory_Stream();
    ComPtr<IWriter> writer;
    // A failed factory must leave the caller's pointer empty, which the next check confirms, so
    // nobody can write through a half-made object.
    EXPECT_EQ(CreateStreamWriterW(&writer, target.Get(), u"NO-SUCH-SET", 0), E_FAIL);
    EXPECT_FALSE(writer);
}

std::string every_Byte() {
    // Position and value agree: the character at index b is byte b. The code page tests rely on
    // this when they use a byte as an index into the decoded text.
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[b] = static_cast<char>(b);
    return all;
}

// Returns only the text and drops the final status, so an error shows up here as missing text.
std::u16string read_As(const char16_t* encoding, std::string_view data) {
    return decode(bytes_Of(data),
                  [&](IReader** out, IStream* s) { return CreateStreamReaderW(out, s, encoding, 0); })
        .text;
}

// The text layer and the stream library convert a single-byte code page through one table: the bytes it
// leaves undefined in 80 to 9F read as the C1 controls of their value on both paths, and every byte writes
// back as itself.
TEST(StreamsSingleByteCodePages, EveryByteReadsAndWritesAsInTheTextLayer) {
    const struct {
        // The same code page is addressed in two ways: by number for the text layer and by name
        // for the stream library. The listed pairs are fixed points that hold even if both paths
        // were wrong in the same way.
        UINT codePage;
        const char16_t* encoding;
        std::vector<std::pair<int, char16_t>> units;  // byte, unit
    } cases[] = {
        {1250,
         u"WINDOWS-1250",
         {{0x80, u'\u20AC'},
          {0x81, u'\u0081'},
          {0x83, u'\u0083'},
          {0x88, u'\u0088'},
          {0x8A, u'\u0160'},
          {0x90, u'\u0090'},
          {0x98, u'\u0098'},
          {0xA3, u'\u0141'},
          {0xFF, u'\u02D9'}}},
        {1252,
         u"WINDOWS-1252",
         {{0x80, u'\u20AC'},
          {0x81, u'\u0081'},
          {0x8D, u'\u008D'},
          {0x8F, u'\u008F'},
          {0x90, u'\u0090'},
          {0x9D, u'\u009D'},
          {0x9F, u'\u0178'},
          {0xFC, u'\u00FC'}}},
        {850,
         u"850",
         {{0x81, u'\u00FC'}, {0x9F, u'\u0192'}, {0xC4, u'\u2500'}, {0xD5, u'\u0131'}, {0xFF, u'\u00A0'}}},
    };
    const std::string all = every_Byte();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        auto layer = text::from_CodePage(all, c.codePage);
        ASSERT_TRUE(layer);
        // One unit for each byte is what makes it valid to index the decoded text by byte in the
        // loop below. A length other than 256 would shift every later position, so the test stops
        // here.
        ASSERT_EQ(layer->size(), all.size());
        for (auto [byte, unit] : c.units)
            EXPECT_EQ(int((*layer)[byte]), int(unit)) << "byte " << byte;
        // The data starts with 00 01 02, which is none of the known marks, so the given name
        // decides how it is read.
        EXPECT_EQ(read_As(c.encoding, all), *layer);
        EXPECT_EQ(text::to_CodePage(*layer, c.codePage), all);
        // Writing the decoded text back must give all 256 bytes again, so no two bytes may share a
        // unit, and the undefined ones may not turn into question marks.
        Bytes written = encode(
            *layer, [&](IWriter** out, IStream* t) { return CreateStreamWriterW(out, t, c.encoding, 0); });
        EXPECT_EQ(written, bytes_Of(all));
    }
}

// Every single-byte code page the stream library offers has the text layer's table, whatever name iconv
// gives it.
TEST(StreamsSingleByteCodePages, EveryOfferedOneReadsAsInTheTextLayer) {
    const CCodePages& registry = CCodePages::get();
    const std::string all = every_Byte();
    int checked = 0;
    for (UINT number : wincp::enum_CodePages()) {
        const char16_t* name = registry.nameOfCodePage(static_cast<int>(number));
        // A page without a name, or one for which the registry answers -1, has no single-byte
        // table to compare. The null test must come first, because the name is passed on to the
        // registry.
        if (!name || registry.singleByteCodePage(name) == -1) continue;
        auto layer = text::from_CodePage(all, number);
        ASSERT_TRUE(layer) << number;
        EXPECT_EQ(read_As(name, all), *layer) << number;
        ++checked;
    }
    // Without a lower bound the test would pass even if the loop skipped every page, for instance
    // after a change to the names in the registry.
    EXPECT_GT(checked, 40);
}

// A pair split between two Write calls is still one character.
TEST(StreamsStreamWriter, SurrogatePairSplitAcrossWrites) {
    // The bytes are those of the mark, the pair and the exclamation mark. The seven leading
    // letters are added later, since their place and width depend on the encoding. For UTF-7 both
    // halves share one base64 run, which shows that the split leaves no trace.
    struct Case {
        const char16_t* encoding;
        Bytes bytes;
    } cases[] = {
        {u"UTF-8", {0xEF, 0xBB, 0xBF, 0xF0, 0x9D, 0x84, 0x9E, 0x21}},
        {u"UTF-7", bytes_Of("+2DTdHg-!")},
        {u"WINDOWS-1252", bytes_Of("?!")},
        {u"GB18030", {0x94, 0x32, 0xBE, 0x34, 0x21}},
        {u"UTF-16BE", {0xFE, 0xFF, 0xD8, 0x34, 0xDD, 0x1E, 0x00, 0x21}},
    };
    for (const auto& c : cases) {
        auto target = memory_Stream();
        {
            // The writer lives only inside this block. Its release at the closing brace brings out
            // whatever it still holds, so the target's bytes may be compared only after the block.
            ComPtr<IWriter> writer;
            ASSERT_EQ(CreateStreamWriterW(&writer, target.Get(), c.encoding, 16), S_OK);
            // The literal holds three units before its terminator: D834, DD1E and the exclamation
            // mark.
            const char16_t pair[] = u"\U0001D11E!";
            ULONG written = 0;
            // Past the buffered writer: 8 units each, the pair's halves in separate calls.
            std::u16string first(7, u'x');
            // Seven letters and the high half fill the first call's 8 units exactly, so the low
            // half can arrive only with the second call.
            first += pair[0];
            std::u16string second = std::u16string(1, pair[1]) + u"!";
            ASSERT_EQ(writer->Write(first.data(), 8, &written), S_OK);
            ASSERT_EQ(writer->Write(second.data(), 2, &written), S_OK);
        }
        // Starts as mark, pair and exclamation mark; the letters are then inserted behind the
        // mark. For UTF-8 that gives 3 + 7 + 4 + 1 = 15 bytes.
        Bytes expected = c.bytes;
        // The seven x before the pair, behind the mark.
        std::size_t markLength = c.encoding == std::u16string_view(u"UTF-8")      ? 3
                                 : c.encoding == std::u16string_view(u"UTF-16BE") ? 2
                                                                                  : 0;
        Bytes xs;
        for (int i = 0; i < 7; ++i) {
            // In UTF-16BE each letter takes two bytes, the zero one first, so the seven letters
            // become 14 bytes. The string view makes this a comparison of the characters; two
            // plain pointers would compare addresses.
            if (c.encoding == std::u16string_view(u"UTF-16BE")) xs.push_back(0);
            xs.push_back('x');
        }
        expected.insert(expected.begin() + markLength, xs.begin(), xs.end());
        EXPECT_EQ(target->data_, expected) << text::to_Utf8(c.encoding);
    }
}

TEST(StreamsStreamWriter, LoneHighSurrogateAtTheEndIsWrittenAlone) {
    // The writer has to hold back a high surrogate in case its partner follows, and here the text
    // ends instead. The unit D800 must then come out in three-byte form, ED A0 80, and not
    // disappear.
    Bytes written = encode(
        u"a\xD800", [](IWriter** out, IStream* t) { return CreateStreamWriterW(out, t, u"UTF-8", 0); });
    EXPECT_EQ(written, (Bytes{0xEF, 0xBB, 0xBF, 'a', 0xED, 0xA0, 0x80}));
}

TEST(StreamsStreamWriter, IconvWriterLeavesNothingWaiting) {
    // ISO-2022-JP is stateful: the writer must shift back to ASCII at the end.
    Bytes written = encode(
        u"\u65E5", [](IWriter** out, IStream* t) { return CreateStreamWriterW(out, t, u"ISO-2022-JP", 0); });
    // The first three bytes switch to the Japanese character set, 46 7C is the character, and the
    // last three switch back to ASCII. That closing sequence belongs to no character, so it
    // appears only if the writer finishes the conversion at the end.
    EXPECT_EQ(written, (Bytes{0x1B, 0x24, 0x42, 0x46, 0x7C, 0x1B, 0x28, 0x42}));
    auto back = decode(
        written, [](IReader** out, IStream* s) { return CreateStreamReaderW(out, s, u"ISO-2022-JP", 0); });
    EXPECT_EQ(back.text, u"\u65E5");
}

TEST(StreamsStreamWriter, TargetFailureIsReported) {
    auto target = memory_Stream();
    target->failWriteAt = 3;  // the mark fits, the text does not
    ComPtr<IWriter> writer;
    ASSERT_EQ(CreateStreamWriterW(&writer, target.Get(), u"UTF-8", 16), S_OK);
    std::u16string text(40, u'a');
    ULONG written = 0;
    HRESULT hr = S_OK;
    // An early Write may succeed while the text merely waits in the buffer, so the call is
    // repeated until the fault surfaces. The loop stops at the first failure, which keeps that
    // code for the check.
    for (int i = 0; i < 4 && SUCCEEDED(hr); ++i)
        hr = writer->Write(text.data(), 40, &written);
    EXPECT_EQ(hr, STG_E_WRITEFAULT);
    // A mark that cannot be written fails the factory.
    auto full = memory_Stream();
    // The factory itself writes the mark. With a target that accepts nothing, the failure
    // therefore appears at creation, before any text is given.
    full->failWriteAt = 0;
    ComPtr<IWriter> none;
    EXPECT_EQ(CreateStreamWriterW(&none, full.Get(), u"UTF-8", 16), STG_E_WRITEFAULT);
    EXPECT_FALSE(none);
}

TEST(StreamsResettableStreamWriter, EachTargetGetsItsMark) {
    ComPtr<IResettableWriter> writer;
    ASSERT_EQ(CreateResettableStreamWriter(&writer, u"UTF-16BE", 0), S_OK);
    ULONG written = 0;
    EXPECT_EQ(writer->Write(u"A", 1, &written), E_FAIL);  // no target yet
    auto first = memory_Stream(), second = memory_Stream();
    ASSERT_EQ(writer->reset_Writer(first.Get()), S_OK);
    EXPECT_EQ(writer->Write(u"A", 1, &written), S_OK);
    // The first target is never closed explicitly, so changing targets has to flush its waiting
    // "A". Otherwise the comparison of the first target below would find it incomplete.
    ASSERT_EQ(writer->reset_Writer(second.Get()), S_OK);
    EXPECT_EQ(writer->Write(u"B", 1, &written), S_OK);
    EXPECT_EQ(writer->close_Writer(), S_OK);
    EXPECT_EQ(first->data_, (Bytes{0xFE, 0xFF, 0x00, 0x41}));
    EXPECT_EQ(second->data_, (Bytes{0xFE, 0xFF, 0x00, 0x42}));
}

TEST(StreamsResettableStreamWriter, CloseReportsAFailedFlush) {
    ComPtr<IResettableWriter> writer;
    ASSERT_EQ(CreateStdResettableStreamWriter(&writer, 0), S_OK);
    auto target = memory_Stream();
    // The target takes two bytes and then fails. No mark is written and each letter is one byte,
    // so "ab" arrives and the other four letters do not.
    target->failWriteAt = 2;
    ASSERT_EQ(writer->reset_Writer(target.Get()), S_OK);
    ULONG written = 0;
    EXPECT_EQ(writer->Write(u"abcdef", 6, &written), S_OK);  // waits in the buffer
    // Write has already reported success for all six letters, so the result of closing is where
    // the caller learns of the loss.
    EXPECT_EQ(writer->close_Writer(), STG_E_WRITEFAULT);
    EXPECT_EQ(target->data_, bytes_Of("ab"));
}

// A resettable writer that collects text and counts its resets and closes.
class CCollector final : public com::ComObject<IResettableWriter> {
public:
    std::u16string text;
    int resets = 0;
    int closes = 0;
    HRESULT Write(const char16_t* units, ULONG count, ULONG* written) override {
        // The text gathers over all calls and is emptied by a reset, so it holds just what arrived
        // since the last one.
        text.append(units, count);
        if (written) *written = count;
        return S_OK;
    }
    HRESULT reset_Writer(IStream*) override {
        ++resets;
        text.clear();
        return S_OK;
    }
    HRESULT close_Writer() override {
        ++closes;
        return S_OK;
    }
};

// Runs the pieces through a writer stream into a collector and returns the decoded text. Each
// piece is a separate Write, so a character or mark can be cut at any chosen byte.
std::u16string through_WriterStream(const char16_t* encoding, const std::vector<Bytes>& pieces) {
    auto collector = com::make_object<CCollector>();
    ComPtr<IResettableStream> stream;
    EXPECT_EQ(CreateResettableWriterStream(&stream, collector.Get(), encoding, 0), S_OK);
    // GoogleTest's fatal checks need a function that returns nothing, so this helper leaves by
    // hand and returns a text that none of the cases expects.
    if (!stream) return u"<none>";
    EXPECT_EQ(stream->reset_Stream(nullptr), S_OK);
    for (const Bytes& piece : pieces) {
        ULONG written = 0;
        EXPECT_EQ(stream->Write(piece.data(), static_cast<ULONG>(piece.size()), &written), S_OK);
        // The whole piece counts as written even if it ends inside a character, because the stream
        // keeps the unfinished bytes for the next call.
        EXPECT_EQ(written, piece.size());
    }
    EXPECT_EQ(stream->close_Stream(), S_OK);
    EXPECT_EQ(collector->resets, 1);
    EXPECT_EQ(collector->closes, 1);
    return collector->text;
}

TEST(StreamsResettableWriterStream, DropsTheMarkAndDecodes) {
    EXPECT_EQ(through_WriterStream(u"UTF-8", {{0xEF, 0xBB, 0xBF, 0x41}}), u"A");
    // The mark comes in single bytes, so the stream cannot decide after the first or second. The
    // next line is the opposite case: bytes that turn out not to be a mark must all come through
    // as text.
    EXPECT_EQ(through_WriterStream(u"UTF-8", {{0xEF}, {0xBB}, {0xBF, 0x41}}), u"A");
    EXPECT_EQ(through_WriterStream(u"UTF-8", {{0x41, 0x42, 0x43}}), u"ABC");
    EXPECT_EQ(through_WriterStream(u"UTF-8", {{0xC3}, {0xA4, 0xE2, 0x82}, {0xAC}}), u"\u00E4\u20AC");
    EXPECT_EQ(through_WriterStream(u"UTF-16LE", {{0x41, 0x00, 0x42}, {0x00}}), u"AB");
    EXPECT_EQ(through_WriterStream(u"UTF-16LE", {{0x41, 0x00, 0x42}}), u"A");  // the odd byte is dropped
    EXPECT_EQ(through_WriterStream(u"UTF-16BE", {{0xFE, 0xFF, 0x00}, {0x41}}), u"A");
    EXPECT_EQ(through_WriterStream(nullptr, {{0x47, 0xFC}}), u"G\u00FC");
    EXPECT_EQ(through_WriterStream(u"ISO-8859-2", {{0xA3, 0xF3}}), u"\u0141\u00F3");
}

TEST(StreamsResettableWriterStream, PlainWriterTargetIsNotResetButStillFlushed) {
    ComPtr<ICharWriter> chars;
    ASSERT_EQ(CreateCharWriter(&chars, 0), S_OK);
    ComPtr<IResettableStream> stream;
    ASSERT_EQ(CreateResettableWriterStream(&stream, chars.Get(), u"UTF-8", 0), S_OK);
    // The character writer offers no reset, and the stream says so. The refusal must not disable
    // the stream: the write and the close after it still have to deliver "xy".
    EXPECT_EQ(stream->reset_Stream(nullptr), E_NOTIMPL);
    ULONG written = 0;
    EXPECT_EQ(stream->Write("xy", 2, &written), S_OK);
    EXPECT_EQ(stream->close_Stream(), S_OK);
    EXPECT_EQ(text_Of(chars.Get()), u"xy");
}

TEST(StreamsEncodingList, NamesInCaseInsensitiveOrderWithBounds) {
    ComPtr<IStringList> list;
    ASSERT_EQ(EnumCodePages(&list), S_OK);
    int count = 0;
    ASSERT_EQ(list->get_Count(&count), S_OK);
    ASSERT_GT(count, 50);
    ComPtr<IStringable> item;
    // Positions run from 1 to count, so 0 and count + 1 are the nearest values outside on either
    // side.
    EXPECT_EQ(list->get_Item(0, &item), E_FAIL);
    EXPECT_EQ(list->get_Item(count + 1, &item), E_FAIL);
    std::vector<std::u16string> names;
    for (int i = 1; i <= count; ++i) {
        ASSERT_EQ(list->get_Item(i, &item), S_OK);
        const char16_t* name = nullptr;
        ASSERT_EQ(item->get_String(&name), S_OK);
        // The characters are copied into the vector because the pointer belongs to the item, which
        // the next round replaces.
        names.emplace_back(name);
    }
    auto upper = [](std::u16string name) {
        for (auto& c : name)
            if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
        return name;
    };
    // The comparison is strict, so two names that differ only in case fail as well. Folding to
    // upper case fixes where an underscore sorts: after the letters, while folding to lower case
    // would put it before them.
    for (std::size_t i = 1; i < names.size(); ++i)
        EXPECT_LT(upper(names[i - 1]), upper(names[i])) << text::to_Utf8(names[i]);
    for (std::u16string wanted :
         {u"UTF-8", u"ANSI", u"OEM", u"ASCII", u"WINDOWS-1252", u"65001", u"UTF-16LE"})
        EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](auto& n) {
            return text::equals_NoCase(n, wanted);
        })) << text::to_Utf8(wanted);
}

TEST(StreamsEncodingList, EnumeratorAndFaces) {
    ComPtr<IStringList> list;
    ASSERT_EQ(EnumCodePages(&list), S_OK);
    int count = 0;
    list->get_Count(&count);
    ComPtr<IEnumStrings> walk;
    ASSERT_EQ(list->get_Enum(&walk), S_OK);
    // The enumerator fills these raw pointers with references that the caller owns, so each item
    // fetched must be released by hand.
    IStringable* items[3] = {};
    ULONG fetched = 0;
    ASSERT_EQ(walk->Next(3, items, &fetched), S_OK);
    EXPECT_EQ(fetched, 3u);
    ComPtr<IStringable> third;
    list->get_Item(3, &third);
    const char16_t *a = nullptr, *b = nullptr;
    items[2]->get_String(&a);
    third->get_String(&b);
    EXPECT_EQ(a, b);  // the pooled name itself
    for (auto* i : items)
        i->Release();

    ComPtr<IEnumStrings> copy;
    // The clone begins where the original stands, after three items. Skipping count - 3 lands
    // exactly on the end and still succeeds; only the following Next reports that nothing is left.
    ASSERT_EQ(walk->Clone(&copy), S_OK);
    EXPECT_EQ(copy->Skip(static_cast<ULONG>(count - 3)), S_OK);
    EXPECT_EQ(copy->Next(1, items, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // The original still stands at position 3, whatever the clone did, so skipping a full count
    // runs past the end and gives S_FALSE.
    EXPECT_EQ(walk->Skip(static_cast<ULONG>(count)), S_FALSE);
    EXPECT_EQ(walk->Reset(), S_OK);
    EXPECT_EQ(walk->Next(1, items, &fetched), S_OK);
    items[0]->Release();

    ComPtr<IUnknown> objectList, unknown;
    EXPECT_EQ(
        list->QueryInterface(IID_IObjectList, reinterpret_cast<void**>(objectList.ReleaseAndGetAddressOf())),
        S_OK);
    EXPECT_EQ(list->QueryInterface(IID_PPV_ARGS(&unknown)), S_OK);
    // Both are held as IUnknown, so this compares plain addresses: the object-list query must
    // return the very pointer that stands for the object's identity.
    EXPECT_EQ(objectList.Get(), unknown.Get());
    ComPtr<IEnumStrings> fresh;
    EXPECT_EQ(list->QueryInterface(IID_PPV_ARGS(&fresh)), S_OK);
    EXPECT_EQ(fresh->Next(1, items, &fetched), S_OK);
    items[0]->Release();
    // The enumerator a query hands out leads back to the list, its clones too.
    ComPtr<IUnknown> enumIdentity;
    EXPECT_EQ(fresh->QueryInterface(IID_PPV_ARGS(&enumIdentity)), S_OK);
    EXPECT_EQ(enumIdentity.Get(), unknown.Get());
    ComPtr<IEnumStrings> freshCopy;
    ASSERT_EQ(fresh->Clone(&freshCopy), S_OK);
    ComPtr<IStringList> back;
    EXPECT_EQ(freshCopy->QueryInterface(IID_PPV_ARGS(&back)), S_OK);
    EXPECT_EQ(back.Get(), list.Get());
    ComPtr<IReader> none;
    EXPECT_EQ(list->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
    EXPECT_FALSE(none);
}

}  // namespace
}  // namespace streams::test
