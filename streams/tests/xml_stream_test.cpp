// The XSLT stream: results equal xsltproc's, runs in a row with their own style sheets, failures.
#include <gtest/gtest.h>

#include "streams/processes.h"
#include "streams/tests/xml_tools.h"

namespace streams::test {
namespace {

// The sorting, the indentation and the ISO-8859-1 output put order, white space and encoding all
// into the compared bytes. The u umlaut, for instance, comes in as the two bytes C3 BC of UTF-8
// and has to go out as the single byte FC.
constexpr std::string_view kSheet =
    "<?xml version=\"1.0\"?>\n"
    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
    "<xsl:output method=\"xml\" encoding=\"ISO-8859-1\" indent=\"yes\"/>"
    "<xsl:template match=\"/\"><names><xsl:for-each select=\"//person\"><xsl:sort select=\"@name\"/>"
    "<name id=\"{@id}\"><xsl:value-of select=\"@name\"/></name></xsl:for-each></names></xsl:template>"
    "</xsl:stylesheet>";

// The ids count up while the numbers in the names count down, so the sort in kSheet has to reorder
// the elements. With count 3 the ids 0, 1, 2 carry the names ending in 3, 2, 1, and the sorted
// result begins with id 2.
std::string people(int count) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<people>";
    for (int i = 0; i < count; ++i)
        text += "<person id=\"" + std::to_string(i) + "\" name=\"M\xC3\xBCller " + std::to_string(count - i) +
                "\"/>\n";
    return text + "</people>\n";
}

// Two interfaces of one object, each held with its own reference: stream drives the runs, sheet
// chooses the style sheet. The constructor checks with EXPECT because gtest's ASSERT macros return
// from the function, which a constructor does not allow.
struct XsltStream {
    ComPtr<IResettableStream> stream;
    ComPtr<IXsltStyleSheet> sheet;
    explicit XsltStream(ULONG bufferSize) {
        // No target yet: run names one with each reset_Stream.
        EXPECT_EQ(CreateMSXSLTStream(&stream, nullptr, bufferSize), S_OK);
        EXPECT_EQ(stream.As(&sheet), S_OK);
    }
    // One run: the document written in pieces of `piece` bytes; the result of close_Stream.
    HRESULT run(IStream* target, std::string_view document, std::size_t piece = 1000) {
        // The run has to be started before the first Write; if that fails there is nothing to
        // close.
        HRESULT hr = stream->reset_Stream(target);
        if (FAILED(hr)) return hr;
        for (std::size_t at = 0; at < document.size(); at += piece) {
            // The last piece takes what is left: 2000 bytes in pieces of 777 go out as 777, 777
            // and 446. A piece of 0 would never advance the loop.
            ULONG n = static_cast<ULONG>(std::min(piece, document.size() - at)), written = 0;
            // A worker that failed already refuses further data; close_Stream reports its failure.
            if (FAILED(stream->Write(document.data() + at, n, &written))) break;
            EXPECT_EQ(written, n);
        }
        // Reached after a refused Write too, so the caller gets the result of the run and not that
        // of the Write.
        return stream->close_Stream();
    }
};

TEST(XmlStreamXslt, TransformsLikeXsltproc) {
    TempFolder folder;
    std::string sheet = folder.file("names.xsl", kSheet);
    std::string document = people(3000);
    std::string expected = run_Xsltproc(sheet, folder.file("people.xml", document));
    // run_Xsltproc discards the error output, so a tool that is absent or fails shows up here as a
    // short text instead of as a puzzling difference below. The size also makes the result many
    // times larger than the 256 bytes of buffer.
    ASSERT_GT(expected.size(), 50000u);

    // Small rings: the result flows out while the document still comes in.
    XsltStream xslt(256);
    ASSERT_EQ(xslt.sheet->set_StyleSheet(u16(sheet).c_str()), S_OK);
    auto target = memory_Stream();
    ASSERT_EQ(xslt.run(target.Get(), document, 777), S_OK);
    EXPECT_EQ(string_Of(target->data_), expected);

    // The next run with another style sheet goes to another target.
    std::string text =
        folder.file("count.xsl",
                    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
                    "<xsl:output method=\"text\"/><xsl:template match=\"/\">"
                    "<xsl:value-of select=\"count(//person)\"/></xsl:template></xsl:stylesheet>");
    ASSERT_EQ(xslt.sheet->set_StyleSheet(u16(text).c_str()), S_OK);
    auto second = memory_Stream();
    ASSERT_EQ(xslt.run(second.Get(), people(5)), S_OK);
    EXPECT_EQ(string_Of(second->data_), "5");
    // The first target must still hold just its own result, which shows that the second run wrote
    // nothing into it.
    EXPECT_EQ(string_Of(target->data_), expected);
}

// The same style sheet through the library stream and through the stream running xsltproc gives the same
// bytes.
TEST(XmlStreamXslt, SameBytesAsTheXsltprocStream) {
    TempFolder folder;
    std::string sheet = folder.file("names.xsl", kSheet);
    std::string document = people(500);

    XsltStream library(4096);
    ASSERT_EQ(library.sheet->set_StyleSheet(u16(sheet).c_str()), S_OK);
    auto fromLibrary = memory_Stream();
    ASSERT_EQ(library.run(fromLibrary.Get(), document), S_OK);

    ComPtr<IXsltProc> program;
    ASSERT_EQ(
        CreateXSLTProc(__uuidof(IXsltProc), reinterpret_cast<void**>(program.GetAddressOf()), nullptr, 4096),
        S_OK);
    ASSERT_EQ(program->set_StyleSheet(u16(sheet).c_str()), S_OK);
    ComPtr<IResettableStream> stream;
    ASSERT_EQ(program.As(&stream), S_OK);
    auto fromProgram = memory_Stream();
    ASSERT_EQ(stream->reset_Stream(fromProgram.Get()), S_OK);
    ULONG written = 0;
    // The whole document goes in one Write here, while run cut it into pieces of 1000 bytes above;
    // the result must not depend on the cut.
    ASSERT_EQ(stream->Write(document.data(), static_cast<ULONG>(document.size()), &written), S_OK);
    ASSERT_EQ(stream->close_Stream(), S_OK);
    // Starts at a value other than the expected 0, so a call that leaves it untouched is noticed.
    int exitCode = -1;
    EXPECT_EQ(program->get_ExitCode(&exitCode), S_OK);
    EXPECT_EQ(exitCode, 0);

    // Two empty results would be equal as well, so the comparison needs this lower bound.
    ASSERT_GT(fromLibrary->data_.size(), 10000u);
    EXPECT_EQ(string_Of(fromLibrary->data_), string_Of(fromProgram->data_));
}

// Both templates write a fixed word whatever the document holds, so the output tells which style
// sheet a run used. A run keeps the one that was set when reset_Stream started it.
TEST(XmlStreamXslt, AStyleSheetSetDuringARunServesTheNextRun) {
    TempFolder folder;
    std::string first = folder.file("one.xsl",
                                    "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/"
                                    "Transform\"><xsl:output method=\"text\"/><xsl:template match=\"/\">one"
                                    "</xsl:template></xsl:stylesheet>");
    std::string second = folder.file("two.xsl",
                                     "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/"
                                     "Transform\"><xsl:output method=\"text\"/><xsl:template match=\"/\">two"
                                     "</xsl:template></xsl:stylesheet>");
    XsltStream xslt(0);
    xslt.sheet->set_StyleSheet(u16(first).c_str());
    auto target = memory_Stream();
    // The steps of run are written out here because the second style sheet has to be set between
    // reset_Stream and the first Write.
    ASSERT_EQ(xslt.stream->reset_Stream(target.Get()), S_OK);
    ASSERT_EQ(xslt.sheet->set_StyleSheet(u16(second).c_str()), S_OK);
    std::string document = people(2);
    ULONG written = 0;
    ASSERT_EQ(xslt.stream->Write(document.data(), static_cast<ULONG>(document.size()), &written), S_OK);
    ASSERT_EQ(xslt.stream->close_Stream(), S_OK);
    EXPECT_EQ(string_Of(target->data_), "one");
    auto next = memory_Stream();
    // No set_StyleSheet in between: the one set during the first run is still waiting.
    ASSERT_EQ(xslt.run(next.Get(), document), S_OK);
    EXPECT_EQ(string_Of(next->data_), "two");
}

// The failing runs share one target, so a byte written by either of them would show in the checks.
TEST(XmlStreamXslt, FailedRunsLeaveTheTargetEmpty) {
    TempFolder folder;
    XsltStream xslt(0);
    auto target = memory_Stream();
    // No style sheet: the run fails in the worker.
    EXPECT_EQ(xslt.run(target.Get(), people(10)), E_FAIL);
    EXPECT_TRUE(target->data_.empty());

    ASSERT_EQ(xslt.sheet->set_StyleSheet(u16(folder.file("names.xsl", kSheet)).c_str()), S_OK);
    // The style sheet is valid now, which leaves the document as the cause: its person element is
    // never closed.
    EXPECT_EQ(xslt.run(target.Get(), "<people><person></people>"), E_FAIL);
    EXPECT_TRUE(target->data_.empty());

    EXPECT_EQ(xslt.sheet->set_StyleSheet(nullptr), E_POINTER);
    ULONG written = 0;
    // The last run was ended by close_Stream and no reset_Stream followed, so data is refused.
    EXPECT_EQ(xslt.stream->Write("x", 1, &written), E_FAIL);

    ComPtr<IStream> plain;
    EXPECT_EQ(xslt.stream.As(&plain), S_OK);
    ComPtr<ISequentialStream> sequential;
    EXPECT_EQ(xslt.stream.As(&sequential), S_OK);
    ComPtr<IWriter> other;
    EXPECT_EQ(xslt.stream.As(&other), E_NOINTERFACE);
}

}  // namespace
}  // namespace streams::test
