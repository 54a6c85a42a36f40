// XSLT: results equal xsltproc's bytes, inputs and outputs of every kind, failures, the refusals of the
// security settings, and one template used from several threads.
#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "platform/testing/RunTool.h"
#include "platform/xml/tests/XmlTestSupport.h"

namespace xml::test {
namespace {

// A template compiled from a style sheet file, as the stream library's factory makes one.
ComPtr<IXSLTemplate> compile(const std::string& path, HRESULT expected = S_OK) {
    // MSXML demands a free-threaded document for a template, since processors on several threads
    // may share the style sheet.
    auto sheet = create<IXMLDOMDocument2>(u"Msxml2.FreeThreadedDOMDocument.4.0");
    VARIANT_BOOL ok;
    // Loading by path gives the sheet a base address, against which a relative import such as
    // common.xsl is resolved. The load has to succeed even for sheets expected to fail, so those
    // must still be well-formed XML.
    EXPECT_EQ(sheet->load(com::Variant(u16(path)), &ok), S_OK);
    auto compiled = create<IXSLTemplate>(u"Msxml2.XSLTemplate.4.0");
    // The expected code applies to this step alone. The template is returned after a failure too,
    // so that a test can check what it then refuses.
    EXPECT_EQ(compiled->putref_stylesheet(sheet.Get()), expected);
    return compiled;
}

// The bytes of a transformation of the input file into a stream.
std::string transform(IXSLTemplate* compiled, const std::string& input, HRESULT expected = S_OK) {
    // Each call makes its own processor, which lets several threads call this function with one
    // template.
    ComPtr<IXSLProcessor> processor;
    EXPECT_EQ(compiled->createProcessor(&processor), S_OK);
    // EXPECT_EQ does not stop the function, so a missing processor has to be caught before it is
    // used.
    if (!processor) return "";
    auto in = com::make_object<CMemoryStream>(read_File(input));
    auto out = com::make_object<CMemoryStream>();
    EXPECT_EQ(processor->put_input(unknown_Variant(in.Get())), S_OK);
    EXPECT_EQ(processor->put_output(unknown_Variant(out.Get())), S_OK);
    VARIANT_BOOL done = VARIANT_FALSE;
    EXPECT_EQ(processor->transform(&done), expected);
    // Success must set the flag. It starts as false, so a failing run may either clear it or leave
    // it alone.
    EXPECT_EQ(done, expected == S_OK ? VARIANT_TRUE : VARIANT_FALSE);
    return out->text();
}

// Gives the reference bytes. The input comes through standard input, so like the memory stream it
// has no file name. Error messages are dropped, so a tool that is missing or fails shows only as
// empty output.
std::string run_Xsltproc(const std::string& style, const std::string& input) {
    std::string command = "xsltproc --nonet '" + style + "' - < '" + input + "' 2>/dev/null";
    return tavtest::run_Shell(command);
}

// Two persons with an internal entity, a CDATA section, two-byte letters and the three-byte euro
// sign, so that each output encoding has something to convert.
constexpr std::string_view kInput =
    "<?xml version=\"1.0\"?>\n<!DOCTYPE people [<!ENTITY und \"und\">]>\n"
    "<people><person id=\"1\" born=\"1890\">M\xC3\xBCller &und; S\xC3\xB6hne \xE2\x82\xAC</person>"
    "<person id=\"2\"><![CDATA[<raw>]]></person></people>";

// The output element, or nothing, goes in front of the templates. Excluding the two extension
// prefixes keeps their namespace declarations off the result's elements.
std::string style_Sheet(std::string_view output, std::string_view body) {
    return "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
           " xmlns:exsl=\"http://exslt.org/common\" xmlns:str=\"http://exslt.org/strings\""
           " exclude-result-prefixes=\"exsl str\">" +
           std::string(output) + std::string(body) + "</xsl:stylesheet>";
}

TEST(XmlXslt, ResultBytesEqualXsltproc) {
    TempFolder folder;
    std::string input = folder.file("input.xml", kInput);
    // Lies in the same folder as the sheet, because the import in the last but one case names it
    // without a path.
    folder.file("common.xsl", style_Sheet("", "<xsl:template name=\"stamp\"><stamp/></xsl:template>"));
    // The braces insert the attribute's value, so the first item gets n="1". Copying node() takes
    // each person's content without the person element itself.
    const std::string copy =
        "<xsl:template match=\"/\"><list><xsl:for-each select=\"//person\"><item n=\"{@id}\">"
        "<xsl:copy-of select=\"node()\"/></item></xsl:for-each></list></xsl:template>";
    struct Case {
        const char* name;
        std::string sheet;
    } cases[] = {
        {"indented latin-1",
         style_Sheet("<xsl:output method=\"xml\" encoding=\"ISO-8859-1\" indent=\"yes\"/>", copy)},
        {"utf-16 without declaration",
         style_Sheet("<xsl:output encoding=\"UTF-16\" omit-xml-declaration=\"yes\"/>", copy)},
        {"html",
         style_Sheet("<xsl:output method=\"html\"/>",
                     "<xsl:template match=\"/\"><html><body><br/><p>&#233;<xsl:value-of select=\"//person\"/>"
                     "</p></body></html></xsl:template>")},
        {"text",
         style_Sheet("<xsl:output method=\"text\" encoding=\"UTF-8\"/>",
                     "<xsl:template match=\"person\"><xsl:value-of select=\"concat(@id, ':', ., '&#10;')\"/>"
                     "</xsl:template>")},
        {"exslt and import",
         "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\""
         " xmlns:exsl=\"http://exslt.org/common\" xmlns:str=\"http://exslt.org/strings\""
         " extension-element-prefixes=\"exsl str\"><xsl:import href=\"common.xsl\"/>"
         "<xsl:template match=\"/\"><xsl:variable name=\"v\"><a>1</a><a>2</a></xsl:variable><r>"
         "<xsl:value-of select=\"count(exsl:node-set($v)/a)\"/><xsl:value-of select=\"str:padding(3, '-')\"/>"
         "<xsl:call-template name=\"stamp\"/></r></xsl:template></xsl:stylesheet>"},
        {"empty result", style_Sheet("", "<xsl:template match=\"/\"/>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string sheet = folder.file("sheet.xsl", c.sheet);
        std::string expected = run_Xsltproc(sheet, input);
        // Only a template without content may rightly give nothing. For the others an empty
        // reference means that xsltproc did not do its work, and comparing with it would be
        // pointless.
        if (std::string(c.name) != "empty result") {
            ASSERT_FALSE(expected.empty());
        }
        // Both sides read the same sheet file and the same input bytes, so a difference comes from
        // the transformation or from writing its result.
        EXPECT_EQ(transform(compile(sheet).Get(), input), expected);
    }
}

TEST(XmlXslt, TakesDocumentsAndKeepsTextResults) {
    TempFolder folder;
    std::string sheet = folder.file("s.xsl", style_Sheet("<xsl:output indent=\"no\"/>",
                                                         "<xsl:template match=\"/\"><n><xsl:value-of "
                                                         "select=\"count(//*)\"/></n></xsl:template>"));
    auto compiled = compile(sheet);
    ComPtr<IXSLProcessor> processor;
    ASSERT_EQ(compiled->createProcessor(&processor), S_OK);
    VARIANT_BOOL done;
    // No input has been set yet. The refusal must not spoil the processor, which is used again
    // below.
    EXPECT_EQ(processor->transform(&done), E_UNEXPECTED);

    auto doc = load_Document("<a><b/><c/></a>");
    ASSERT_EQ(processor->put_input(unknown_Variant(doc.Get())), S_OK);
    ASSERT_EQ(processor->transform(&done), S_OK);
    com::Variant output;
    ASSERT_EQ(processor->get_output(&output), S_OK);
    // No output was set, so the result is kept as text. With indent="no" it ends right after </n>,
    // whereas the sheet of the thread test sets no indentation and its result ends in a line feed.
    EXPECT_EQ(output.view(), u"<?xml version=\"1.0\"?>\n<n>3</n>");

    ComPtr<IXSLTemplate> owner;
    ASSERT_EQ(processor->get_ownerTemplate(&owner), S_OK);
    EXPECT_EQ(owner, compiled);
    // A string is refused even when it holds XML: the input has to be a node or a stream.
    EXPECT_EQ(processor->put_input(com::Variant(u"<a/>")), E_INVALIDARG);
    EXPECT_EQ(processor->put_output(com::Variant(1)), E_INVALIDARG);
}

TEST(XmlXslt, ReportsBadStyleSheetsAndFailedRuns) {
    TempFolder folder;
    std::string input = folder.file("input.xml", kInput);
    // Well-formed XML, but no style sheet: a root outside the XSLT namespace would need an
    // xsl:version attribute to count as one.
    auto notXslt = compile(folder.file("plain.xsl", "<plain/>"), E_FAIL);
    ComPtr<IXSLProcessor> processor;
    // The failed compilation left the template without a style sheet, so it has nothing to make a
    // processor from.
    EXPECT_EQ(notXslt->createProcessor(&processor), E_UNEXPECTED);
    // The file loads as XML; it is the match pattern "[" that cannot be compiled.
    compile(folder.file("broken.xsl", style_Sheet("", "<xsl:template match=\"[\"/>")), E_FAIL);

    auto terminating = compile(folder.file(
        "stop.xsl", style_Sheet("",
                                "<xsl:template match=\"/\"><xsl:message terminate=\"yes\">stop</xsl:message>"
                                "</xsl:template>")));
    // The sheet compiles and stops itself only while running. Nothing may have reached the stream
    // by then.
    EXPECT_EQ(transform(terminating.Get(), input, E_FAIL), "");

    auto fine =
        compile(folder.file("fine.xsl", style_Sheet("", "<xsl:template match=\"/\"><ok/></xsl:template>")));
    // The style sheet is good and the input is not: b is never closed. The helper expects
    // put_input to succeed, so the parse error has to come from transform.
    EXPECT_EQ(transform(fine.Get(), folder.file("bad.xml", "<a><b></a>"), E_FAIL), "");

    // A failing output stream gives its own code.
    ASSERT_EQ(fine->createProcessor(&processor), S_OK);
    // The transform helper makes its own output stream, which a test cannot set to fail, so the
    // steps are written out here.
    auto in = com::make_object<CMemoryStream>("<a/>");
    auto out = com::make_object<CMemoryStream>();
    // Has to be set before the run, since the result is written during transform.
    out->failWriteAt = 0;
    out->writeFailure = STG_E_MEDIUMFULL;
    processor->put_input(unknown_Variant(in.Get()));
    processor->put_output(unknown_Variant(out.Get()));
    VARIANT_BOOL done;
    EXPECT_EQ(processor->transform(&done), STG_E_MEDIUMFULL);
}

TEST(XmlXslt, StyleSheetsNeitherWriteFilesNorReachTheNetwork) {
    TempFolder folder;
    std::string input = folder.file("input.xml", "<a/>");
    // Lies in the fresh temporary folder, where nothing else creates it, so its existence
    // afterwards would prove a write.
    std::string written = folder.path("written.txt");
    auto writer = compile(folder.file(
        "write.xsl", style_Sheet("", "<xsl:template match=\"/\"><exsl:document href=\"" + written +
                                         "\" method=\"text\">x</exsl:document><done/></xsl:template>")));
    // The refused write is logged; the rest of the result stands.
    EXPECT_NE(transform(writer.Get(), input).find("<done/>"), std::string::npos);
    // Looked at only after the run above, which is the moment the file would have been written.
    EXPECT_FALSE(std::filesystem::exists(written));

    // The address is on the local machine, so the test depends on no outside host.
    auto reader = compile(folder.file(
        "read.xsl", style_Sheet("",
                                "<xsl:template match=\"/\"><r><xsl:copy-of "
                                "select=\"document('http://127.0.0.1:9/x.xml')\"/></r></xsl:template>")));
    // Unlike the refused write, after which the run still succeeds, a refused read fails the whole
    // transformation and leaves no output.
    EXPECT_EQ(transform(reader.Get(), input, E_FAIL), "");
}

TEST(XmlXslt, OneTemplateServesSeveralThreads) {
    TempFolder folder;
    std::string input = folder.file("input.xml", kInput);
    auto compiled = compile(folder.file(
        "t.xsl", style_Sheet("",
                             "<xsl:template match=\"/\"><n><xsl:value-of select=\"sum(//@id)\"/></n>"
                             "</xsl:template>")));
    // One string for each thread, written by that thread alone, so no lock is needed.
    std::string results[4];
    std::vector<std::thread> threads;
    // The reference names an element of the array, so what the lambda captures stays valid after
    // this loop has moved on.
    for (auto& result : results)
        threads.emplace_back([&] {
            // Repeating the run makes the threads overlap. Only the last result is kept, but the
            // checks inside transform cover each round.
            for (int i = 0; i < 20; ++i)
                result = transform(compiled.Get(), input);
        });
    // Joining comes before the results are read, and it keeps the template and the input path
    // alive for as long as a thread uses them.
    for (auto& thread : threads)
        thread.join();
    // The ids 1 and 2 add up to 3, whichever thread did the work.
    for (const auto& result : results)
        EXPECT_EQ(result, "<?xml version=\"1.0\"?>\n<n>3</n>\n");
}

}  // namespace
}  // namespace xml::test
