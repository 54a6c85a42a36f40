// The RTF writer's bytes: the document of a fresh writer, escaping, font and colour tables, sizes and groups.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TavCore/reports/tests/report_fixtures.h"
#include "TavCore/rtf/CRtfWriter.h"
#include "platform/testing/TempFolder.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace {

using core::CRtfWriter;
using reporttest::CByteStream;

const std::string kHead =
    "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil Times New Roman;}}{\\colortbl\\red0\\green0\\blue0;}"
    "\\ftnbj\n";
// The reset format the constructor puts at the start of the body. RTF counts sizes in half points,
// so 10 pt, held as 100 tenths, comes out as \fs20. body_Of also uses this string as the mark
// where the bytes of a test's calls begin.
const std::string kReset = "\\f0 \\fs20 \\cf0 \\b0 \\i0 \\ul0 \\strike0 \\ql ";

// Checks with EXPECT_EQ because the ASSERT macros return without a value and do not compile in a
// function that returns one.
std::string document_Of(const CRtfWriter& writer) {
    auto stream = com::make_object<CByteStream>();
    EXPECT_EQ(writer.write_Document(stream.Get()), S_OK);
    return stream->bytes;
}

// The body the calls appended after the reset format, with the closing braces.
std::string body_Of(const std::function<void(CRtfWriter&)>& calls) {
    CRtfWriter writer;
    calls(writer);
    std::string document = document_Of(writer);
    // If the reset format is absent, the whole document is returned, so the caller's comparison
    // fails and shows it.
    const std::size_t start = document.find(kReset);
    return start == std::string::npos ? document : document.substr(start + kReset.size());
}

TEST(RtfWriter, FreshWriterDocument) {
    CRtfWriter writer;
    EXPECT_EQ(document_Of(writer), kHead + kReset + "}");
    EXPECT_EQ(document_Of(writer), kHead + kReset + "}") << "writing leaves the state alone";
}

struct BodyCase {
    const char* name;
    std::function<void(CRtfWriter&)> calls;
    std::string body;
};

// Each expected body ends with the brace closing the document, so a call that writes nothing
// leaves just that one. Three open groups therefore give four closing braces, and closing one of
// them by hand yields the same bytes.
TEST(RtfWriter, BodyBytes) {
    const BodyCase cases[] = {
        {"specials", [](CRtfWriter& w) { w.write_Text(u"a{b}\\"); }, "a\\{b\\}\\\\}"},
        {"CR LF", [](CRtfWriter& w) { w.write_Text(u"\r\n"); }, "\\par\n}"},
        {"tab", [](CRtfWriter& w) { w.write_Text(u"\t"); }, "\\tab }"},
        {"null text", [](CRtfWriter& w) { w.write_Text(static_cast<const char16_t*>(nullptr)); }, "}"},
        {"Windows-1252 letters as bytes", [](CRtfWriter& w) { w.write_Text(u"M\u00FCller \u20AC"); },
         "M\xFCller \x80}"},
        // Characters the code page lacks must not turn into "?".
        {"outside the code page", [](CRtfWriter& w) { w.write_Text(u"\u0141\u4E2D\uFFFD"); },
         "{\\u321?}{\\u20013?}{\\u-3?}}"},
        {"beyond the BMP as two units", [](CRtfWriter& w) { w.write_Text(u"\U0001F600"); },
         "{\\u-10179?}{\\u-8704?}}"},
        {"scale 1", [](CRtfWriter& w) { w.scale_FontSize(1); }, "\\fs24 }"},
        {"scale 2", [](CRtfWriter& w) { w.scale_FontSize(2); }, "\\fs28 }"},
        {"scale -1", [](CRtfWriter& w) { w.scale_FontSize(-1); }, "\\fs16 }"},
        {"three groups closed at the end", [](CRtfWriter& w) { w.begin_Group().begin_Group().begin_Group(); },
         "{{{}}}}"},
        {"end_Group on a fresh writer", [](CRtfWriter& w) { w.end_Group(); }, "}"},
        {"three open, one closed",
         [](CRtfWriter& w) { w.begin_Group().begin_Group().begin_Group().end_Group(); }, "{{{}}}}"},
        {"attributes",
         [](CRtfWriter& w) { w.set_Bold(true).set_Italic(true).set_Underline(false).set_Strike(true); },
         "\\b1 \\i1 \\ul0 \\strike1 }"},
        {"page, no-break space, paragraph",
         [](CRtfWriter& w) { w.page_Break().write_NoBreakSpace().end_Paragraph(); }, "\\page\n\\~\\par\n}"},
        {"grow and shrink from the size set",
         [](CRtfWriter& w) { w.set_FontSize(200).grow_FontSize().shrink_FontSize(); },
         "\\fs40 \\fs48 \\fs40 }"},
    };
    for (const BodyCase& c : cases)
        EXPECT_EQ(body_Of(c.calls), c.body) << c.name;
}

// The base of 100 times a power of 1.2, cut and not rounded: 8 steps give 429.98 and must yield
// 429, and -8 steps give 23.26 and yield 23.
TEST(RtfWriter, ScaleSetsTheCurrentSize) {
    const std::pair<int, LONG> cases[] = {{0, 100}, {1, 120}, {2, 144}, {-1, 83}, {8, 429}, {-8, 23}};
    for (auto [steps, size] : cases) {
        CRtfWriter writer;
        writer.scale_FontSize(steps);
        EXPECT_EQ(writer.current_Size(), size) << steps;
    }
}

// New indices start at 1 because the constructor took 0 for its own font and colour. The three
// spellings of Arial share index 1, and the table keeps the first one.
TEST(RtfWriter, FontsAndColoursKeepTheirFirstIndex) {
    CRtfWriter writer;
    writer.select_Font(u"Arial").select_Font(u"Courier").select_Font(u"ARIAL").select_Font(u"arial");
    writer.select_Color(0x00FF8000).select_Color(0x000000FF).select_Color(0x00FF8000);
    const std::string document = document_Of(writer);
    EXPECT_NE(
        document.find("{\\fonttbl{\\f0\\fnil Times New Roman;}{\\f1\\fnil Arial;}{\\f2\\fnil Courier;}}"),
        std::string::npos)
        << document;
    // COLORREF holds red in the lowest byte, then green, then blue: 0x00FF8000 is red 0, green
    // 128, blue 255.
    EXPECT_NE(
        document.find("{\\colortbl\\red0\\green0\\blue0;\\red0\\green128\\blue255;\\red255\\green0\\blue0;}"),
        std::string::npos)
        << document;
    EXPECT_NE(document.find(kReset + "\\f1 \\f2 \\f1 \\f1 \\cf1 \\cf2 \\cf1 }"), std::string::npos)
        << document;
}

// A long body moves to the scratch file and comes back whole and in order.
TEST(RtfWriter, LongBodyIsWrittenWhole) {
    // The lines add up to about 829,000 bytes. The number in each makes a lost, doubled or swapped
    // piece show up in the comparison.
    CRtfWriter writer;
    std::string expected;
    for (int i = 0; i < 40000; ++i) {
        const std::string line = "line " + std::to_string(i) + " {x}";
        writer.write_Text(text::widen(line)).end_Paragraph();
        expected += "line " + std::to_string(i) + " \\{x\\}\\par\n";
    }
    const std::string document = document_Of(writer);
    EXPECT_EQ(document, kHead + kReset + expected + "}");
    EXPECT_EQ(document_Of(writer), document);
}

// A writer sending its body straight to a file writes what the same calls give through the scratch file,
// whether the fonts foreseen in the header come true, stay unused, or others come after the header was sent.
TEST(RtfWriter, BodySentAheadEndsAsTheWholeDocument) {
    // About 2.2 MB, so that several sends and several moved chunks are involved; each line differs.
    auto long_Body = [](CRtfWriter& w) {
        // The block brings its own \par, whose backslash write_Text would escape, so it goes in
        // through write_Encoded.
        for (int i = 0; i < 2200; ++i)
            w.write_Encoded("block " + std::to_string(i) + " " + std::string(1000, 'a' + i % 26) + "\\par\n");
    };
    const BodyCase cases[] = {
        {"short body, never sent", [](CRtfWriter& w) { w.select_Font(u"Arial").write_Text(u"x"); }, ""},
        {"foreseen font used late",
         [&](CRtfWriter& w) {
             long_Body(w);
             // Foreseen as Arial but selected as ARIAL: the header must end up with the same
             // spelling as the twin's.
             w.select_Font(u"ARIAL").write_Text(u"heading");
         },
         ""},
        {"foreseen font never used", long_Body, ""},
        {"other font and colour after sending",
         [&](CRtfWriter& w) {
             long_Body(w);
             // The foreseen Arial must vanish from the table while another font and a colour enter
             // it, and the open group still has to be closed behind the body already sent.
             w.select_Font(u"Courier New").select_Color(0x00FF8000).begin_Group().write_Text(u"end");
         },
         ""},
    };
    for (const BodyCase& c : cases) {
        CRtfWriter twin;
        c.calls(twin);
        tavtest::TempFolder folder;
        ComPtr<IStream> file;
        ASSERT_EQ(CreateStreamOnFileW(&file, folder.wide("direct.rtf").c_str(), GENERIC_READ | GENERIC_WRITE),
                  S_OK);
        {
            CRtfWriter writer;
            ASSERT_TRUE(writer.begin_Output(file.Get(), {u"Arial"})) << c.name;
            c.calls(writer);
            EXPECT_EQ(writer.end_Output(), S_OK) << c.name;
        }
        // The writer, which does not own the stream, is gone by now; releasing the stream closes
        // the file before it is read back.
        file.Reset();
        const std::string written = folder.read("direct.rtf");
        const std::string expected = document_Of(twin);
        EXPECT_EQ(written.size(), expected.size()) << c.name;
        // Compared as a bool so that a mismatch does not print two strings of over 2 MB.
        EXPECT_TRUE(written == expected) << c.name;
    }
    // A stream that cannot seek keeps the writer on its scratch file.
    CRtfWriter writer;
    auto plain = com::make_object<CByteStream>();
    EXPECT_FALSE(writer.begin_Output(plain.Get(), {u"Arial"}));
    EXPECT_EQ(writer.end_Output(), E_UNEXPECTED);
}

TEST(RtfWriter, StreamFailureIsAnswered) {
    CRtfWriter writer;
    writer.write_Text(u"text");
    auto full = com::make_object<CByteStream>(10);
    EXPECT_EQ(writer.write_Document(full.Get()), STG_E_MEDIUMFULL);
    EXPECT_EQ(writer.write_Document(nullptr), E_POINTER);
}

}  // namespace
