// The MSXML factory: class choice, documents, templates and processors, writers and content handlers.
#include <gtest/gtest.h>

#include "platform/com/classes.h"
#include "platform/win/error.h"
#include "platform/xml/classes.h"
#include "streams/tests/xml_tools.h"

namespace streams::test {
namespace {

// A writer class that only counts how often it was made, standing in for one class of a version.
int markerWrites = 0;
// Nothing but the creation matters, so each method answers E_NOTIMPL. The counter is global and is
// not set back, which makes the expected numbers totals for the whole process.
class CMarkerWriter final : public com::ComObject<IMXWriter> {
public:
    CMarkerWriter() { ++markerWrites; }
    HRESULT put_output(VARIANT) override { return E_NOTIMPL; }
    HRESULT get_output(VARIANT*) override { return E_NOTIMPL; }
    HRESULT put_encoding(BSTR) override { return E_NOTIMPL; }
    HRESULT get_encoding(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_byteOrderMark(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_byteOrderMark(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_indent(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_indent(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_standalone(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_standalone(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_omitXMLDeclaration(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_omitXMLDeclaration(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT put_version(BSTR) override { return E_NOTIMPL; }
    HRESULT get_version(BSTR*) override { return E_NOTIMPL; }
    HRESULT put_disableOutputEscaping(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT get_disableOutputEscaping(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT flush() override { return E_NOTIMPL; }
};

TEST(XmlStreamFactory, UsesVersion4OrElseAllVersionIndependentClasses) {
    // The standard classes must be in place first, since the test then replaces one of them and
    // removes another.
    xml::ensure_Classes();
    // The 4.0 writer is replaced by the marker: a factory of version 4.0 makes markers.
    com::register_Class(xml::CLSID_MXXMLWriter40, u"Msxml2.MXXMLWriter.4.0", u"",
                        com::creator_Of<CMarkerWriter>());
    ComPtr<IMXWriter> writer;
    // The factory is made after the replacement and picks the 4.0 classes, so the count goes from
    // 0 to 1.
    ASSERT_EQ(make_Factory()->new_XMLWriter(&writer), S_OK);
    EXPECT_EQ(markerWrites, 1);

    // Without one 4.0 class (the SAX reader), all six version-independent classes are used.
    com::revoke_Class(xml::CLSID_SAXXMLReader40);
    // A new factory is made after the class was revoked. The marker is still registered as the 4.0
    // writer, yet the count stays at 1: one absent class moves the writer to the other set too.
    auto fallback = make_Factory();
    ASSERT_EQ(fallback->new_XMLWriter(&writer), S_OK);
    EXPECT_EQ(markerWrites, 1);
    ComPtr<ISAXXMLReader> reader;
    EXPECT_EQ(fallback->new_SAXReader(&reader), S_OK);
    // Registration is shared by the whole process, so the classes are registered again for the
    // tests that follow.
    xml::register_Classes();
}

TEST(XmlStreamFactory, LoadsDocumentsFromPathsAndObjects) {
    TempFolder folder;
    auto factory = make_Factory();
    ComPtr<IXMLDOMDocument2> doc;
    ASSERT_EQ(factory->create_Document(&doc, u16(folder.file("good.xml", "<a><b/></a>")).c_str()), S_OK);
    EXPECT_EQ(xml_Of(doc.Get()), "<a><b/></a>\n");

    // Not well-formed: S_FALSE and an empty document.
    ComPtr<IXMLDOMDocument2> bad;
    // The b element is never closed. S_FALSE counts as success for SUCCEEDED, so a caller who
    // needs the content must compare with S_OK.
    ASSERT_EQ(factory->create_Document(&bad, u16(folder.file("bad.xml", "<a><b></a>")).c_str()), S_FALSE);
    ASSERT_NE(bad, nullptr);
    ComPtr<IXMLDOMElement> root;
    EXPECT_EQ(bad->get_documentElement(&root), S_FALSE);

    auto stream = memory_Stream(bytes_Of("<s>1</s>"));
    ComPtr<IXMLDOMDocument2> fromStream;
    // The cast picks the overload that takes an object instead of a path; for the null pointer
    // below it also settles which of the two is meant.
    ASSERT_EQ(factory->create_Document(&fromStream, static_cast<IUnknown*>(stream.Get())), S_OK);
    EXPECT_EQ(xml_Of(fromStream.Get()), "<s>1</s>\n");

    ComPtr<IXMLDOMDocument2> none;
    EXPECT_EQ(factory->create_Document(&none, static_cast<IUnknown*>(nullptr)), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);

    ComPtr<IXMLDOMDocument2> freeThreaded;
    // Loads the good.xml written at the start of this test, so the folder has to live until here.
    ASSERT_EQ(factory->create_FreeThreadedDocument(&freeThreaded, u16(folder.path() + "/good.xml").c_str()),
              S_OK);
    EXPECT_EQ(xml_Of(freeThreaded.Get()), "<a><b/></a>\n");
}

TEST(XmlStreamFactory, CompilesTemplatesAndProcessors) {
    TempFolder folder;
    // The sheet counts all elements of the input and writes plain text, so no XML declaration
    // comes before the result.
    std::string sheet = folder.file(
        "s.xsl",
        "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">"
        "<xsl:output method=\"text\"/><xsl:template match=\"/\">n=<xsl:value-of select=\"count(//*)\"/>"
        "</xsl:template></xsl:stylesheet>");
    auto factory = make_Factory();
    ComPtr<IXSLProcessor> processor;
    ASSERT_EQ(factory->create_Processor(&processor, u16(sheet).c_str()), S_OK);
    ComPtr<IXMLDOMDocument2> input;
    ASSERT_EQ(factory->new_Document(&input), S_OK);
    VARIANT_BOOL ok;
    input->loadXML(com::Bstr(u"<a><b/></a>"), &ok);
    auto output = memory_Stream();
    // Input and output must both be set before transform. The input has the two elements a and b,
    // which gives n=2.
    ASSERT_EQ(processor->put_input(com::Variant(static_cast<IUnknown*>(input.Get()))), S_OK);
    ASSERT_EQ(processor->put_output(com::Variant(static_cast<IUnknown*>(output.Get()))), S_OK);
    ASSERT_EQ(processor->transform(&ok), S_OK);
    EXPECT_EQ(string_Of(output->data_), "n=2");

    // A style sheet that is not there, or not one.
    for (std::string path : {folder.path() + "/missing.xsl", folder.file("plain.xml", "<plain/>")}) {
        ComPtr<IXSLTemplate> compiled;
        EXPECT_EQ(factory->create_Template(&compiled, u16(path).c_str()), E_FAIL);
        EXPECT_EQ(compiled, nullptr);
        ComPtr<IXSLProcessor> none;
        EXPECT_EQ(factory->create_Processor(&none, u16(path).c_str()), E_FAIL);
        EXPECT_EQ(none, nullptr);
    }
}

// Hands out the stream it holds as the output for any value.
class COutputSource final : public com::ComObject<IXmlOutputSource> {
public:
    // Keeps its own reference to the stream. A null stream makes get_Output fail, which is how the
    // error path is tested.
    explicit COutputSource(IStream* stream) : stream_(stream) {}
    LONG_PTR lastValue = 0;
    // The value is noted before the stream is checked, so it is recorded for failing calls as
    // well. On success the caller receives a reference of its own and must release it; on failure
    // the output is left alone.
    HRESULT get_Output(IUnknown** output, LONG_PTR value) override {
        lastValue = value;
        if (!stream_) return E_FAIL;
        *output = stream_.Get();
        (*output)->AddRef();
        return S_OK;
    }

private:
    ComPtr<IStream> stream_;
};

// Sends <a><b>é</b></a> as events. Names and text come with explicit lengths, and a null attribute
// list stands for no attributes. Elements are closed in reverse order.
void write_Sample(ISAXContentHandler* handler) {
    ASSERT_EQ(handler->startDocument(), S_OK);
    handler->startElement(u"", 0, u"a", 1, u"a", 1, nullptr);
    handler->startElement(u"", 0, u"b", 1, u"b", 1, nullptr);
    handler->characters(u"\u00e9", 1);
    handler->endElement(u"", 0, u"b", 1, u"b", 1);
    handler->endElement(u"", 0, u"a", 1, u"a", 1);
    ASSERT_EQ(handler->endDocument(), S_OK);
}

// The bytes C3 A9 are é in UTF-8. Children are indented with a tab, and no line break follows the
// last tag.
constexpr std::string_view kSample =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<a>\n\t<b>\xC3\xA9</b>\n</a>";

TEST(XmlStreamFactory, ContentHandlersWriteIndentedUtf8) {
    auto factory = make_Factory();
    auto target = memory_Stream();
    ComPtr<ISAXContentHandler> handler;
    ASSERT_EQ(factory->create_ContentHandler(&handler, static_cast<IUnknown*>(target.Get())), S_OK);
    write_Sample(handler.Get());
    EXPECT_EQ(string_Of(target->data_), kSample);

    auto viaSource = memory_Stream();
    auto source = com::make_object<COutputSource>(viaSource.Get());
    // The 7 is passed on to get_Output unchanged; lastValue shows that it arrived.
    ASSERT_EQ(factory->create_ContentHandler(&handler, source.Get(), 7), S_OK);
    EXPECT_EQ(source->lastValue, 7);
    write_Sample(handler.Get());
    EXPECT_EQ(string_Of(viaSource->data_), kSample);
    auto failing = com::make_object<COutputSource>(nullptr);
    // The code of the output source comes through, and the handler from the call before is
    // replaced by null.
    EXPECT_EQ(factory->create_ContentHandler(&handler, failing.Get(), 1), E_FAIL);
    EXPECT_EQ(handler, nullptr);

    // Without an output the writer keeps the text itself.
    ASSERT_EQ(factory->create_ContentHandler(&handler), S_OK);
    write_Sample(handler.Get());
    ComPtr<IMXWriter> writer;
    // The handler and the writer are two interfaces of one object, so the text can be fetched from
    // it afterwards.
    ASSERT_EQ(handler.As(&writer), S_OK);
    com::Variant text;
    writer->get_output(&text);
    // The text is kept as a UTF-16 string and its declaration says so. The declaration alone is 55
    // characters long, and the rest is not compared.
    EXPECT_EQ(u8(text.view()).substr(0, 55), "<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>");

    ComPtr<IMXWriter> html;
    EXPECT_EQ(factory->new_HTMLWriter(&html), S_OK);
}

TEST(XmlStreamFactory, DomBuildersGoUnderTheSelectedNode) {
    auto factory = make_Factory();
    ComPtr<IXMLDOMDocument2> doc;
    ASSERT_EQ(factory->new_Document(&doc), S_OK);
    VARIANT_BOOL ok;
    doc->loadXML(com::Bstr(u"<root><slot/></root>"), &ok);
    ComPtr<ISAXContentHandler> builder;
    // The path is evaluated on the document, and what the builder makes goes under the node it
    // finds, here slot.
    ASSERT_EQ(factory->create_ContentHandler(&builder, u"//slot", doc.Get()), S_OK);
    builder->startElement(u"", 0, u"new", 3, u"new", 3, nullptr);
    builder->endElement(u"", 0, u"new", 3, u"new", 3);
    EXPECT_EQ(xml_Of(doc.Get()), "<root><slot><new/></slot></root>\n");

    // No match is S_FALSE with a null builder, so SUCCEEDED is not enough before using it. A path
    // that cannot be parsed is a real failure, E_FAIL.
    EXPECT_EQ(factory->create_ContentHandler(&builder, u"//missing", doc.Get()), S_FALSE);
    EXPECT_EQ(builder, nullptr);
    EXPECT_EQ(factory->create_ContentHandler(&builder, u"//[", doc.Get()), E_FAIL);
    EXPECT_EQ(factory->create_DOMBuilder(&builder, nullptr), E_INVALIDARG);
}

}  // namespace
}  // namespace streams::test
