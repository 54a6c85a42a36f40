// The DOM-building content handler and the registry SAX reader.
#include <gtest/gtest.h>

#include "platform/win/error.h"
#include "streams/tests/xml_tools.h"

namespace streams::test {
namespace {

// Checks two parts that speak SAX: a content handler that builds DOM nodes from events, and a
// reader that walks registry keys and sends them out as events. Some tests parse text into a
// builder; report() joins both parts by parsing a registry key into a fresh document. A probe
// handler logs the raw events where the finished document would not show them, such as attribute
// types. The registry reader lets its handler go when a document ends, so one has to be put again
// before the next parse.
ComPtr<IXMLDOMDocument2> load(IMSXMLFactory* factory, const char16_t* text) {
    ComPtr<IXMLDOMDocument2> doc;
    EXPECT_EQ(factory->new_Document(&doc), S_OK);
    VARIANT_BOOL ok;
    EXPECT_EQ(doc->loadXML(com::Bstr(text), &ok), S_OK);
    return doc;
}

TEST(XmlStreamDomBuilder, BuildsTheParsedElementsUnderTheNode) {
    auto factory = make_Factory();
    auto doc = load(factory.Get(), u"<book xmlns=\"urn:book\"><chapter/></book>");
    ComPtr<IXMLDOMNode> chapter;
    // The path takes the element below the root, which is the chapter; what the builder makes is
    // added under it.
    ASSERT_EQ(doc->selectSingleNode(com::Bstr(u"/*/*"), &chapter), S_OK);
    ComPtr<ISAXContentHandler> builder;
    ASSERT_EQ(factory->create_DOMBuilder(&builder, chapter.Get()), S_OK);

    // The events of a parsed document: elements take the chapter's namespace, attributes keep their local
    // names, text nodes come in document order.
    ComPtr<ISAXXMLReader> reader;
    ASSERT_EQ(factory->new_SAXReader(&reader), S_OK);
    reader->putContentHandler(builder.Get());
    ASSERT_EQ(
        reader->parse(com::Variant(u"<p:title xmlns:p=\"urn:other\" p:lang=\"de\" n=\"1\">Stamm<b>baum</b>!"
                                   u"</p:title>")),
        S_OK);
    // The title needs no xmlns of its own, since it shares urn:book with the chapter, and the
    // prefix p with urn:other is gone. The text on both sides of b stays in place.
    EXPECT_EQ(
        xml_Of(doc.Get()),
        "<book xmlns=\"urn:book\"><chapter><title lang=\"de\" n=\"1\">Stamm<b>baum</b>!</title></chapter>"
        "</book>\n");
    ComPtr<IXMLDOMNode> b;
    // The element is in urn:book, and an unprefixed name in XPath matches only elements without a
    // namespace, so the local name is compared instead.
    ASSERT_EQ(chapter->selectSingleNode(com::Bstr(u".//*[local-name()='b']"), &b), S_OK);
    com::Bstr uri;
    b->get_namespaceURI(uri.ReleaseAndGetAddressOf());
    EXPECT_EQ(uri.view(), u"urn:book");

    // The other faces accept everything.
    ComPtr<ISAXEntityResolver> resolver;
    ASSERT_EQ(builder.As(&resolver), S_OK);
    EXPECT_EQ(resolver->resolveEntity(nullptr, u"x.dtd", nullptr), S_FALSE);
    ComPtr<ISAXErrorHandler> errors;
    ASSERT_EQ(builder.As(&errors), S_OK);
    // Even a fatal error is answered with S_OK; the code passed in is not handed back.
    EXPECT_EQ(errors->fatalError(nullptr, u"bad", E_FAIL), S_OK);
    ComPtr<ISAXDeclHandler> declarations;
    EXPECT_EQ(builder.As(&declarations), S_OK);
    // An end without a start is refused.
    EXPECT_EQ(builder->endElement(u"", 0, u"x", 1, u"x", 1), E_UNEXPECTED);
}

TEST(XmlStreamDomBuilder, BuildsUnderADocument) {
    auto factory = make_Factory();
    ComPtr<IXMLDOMDocument2> doc;
    ASSERT_EQ(factory->new_Document(&doc), S_OK);
    ComPtr<ISAXContentHandler> builder;
    // With the document itself as the parent, the first element built becomes the document
    // element.
    ASSERT_EQ(factory->create_DOMBuilder(&builder, doc.Get()), S_OK);
    ComPtr<ISAXXMLReader> reader;
    factory->new_SAXReader(&reader);
    reader->putContentHandler(builder.Get());
    ASSERT_EQ(reader->parse(com::Variant(u"<root><a/></root>")), S_OK);
    EXPECT_EQ(xml_Of(doc.Get()), "<root><a/></root>\n");
    // A name the DOM refuses ends the parse with the DOM's failure.
    EXPECT_EQ(builder->startElement(u"", 0, u"1x", 2, u"1x", 2, nullptr), E_INVALIDARG);
}

// Writes what the registry reader reports into a document through a DOM builder.
std::string report(IMSXMLFactory* factory, ISAXXMLReader* reader, const char16_t* key) {
    ComPtr<IXMLDOMDocument2> doc;
    factory->new_Document(&doc);
    ComPtr<ISAXContentHandler> builder;
    EXPECT_EQ(factory->create_DOMBuilder(&builder, doc.Get()), S_OK);
    // Put anew for each report, because the builder belongs to one document and the reader drops
    // its handler after a finished parse.
    EXPECT_EQ(reader->putContentHandler(builder.Get()), S_OK);
    EXPECT_EQ(reader->parse(com::Variant(key)), S_OK);
    return xml_Of(doc.Get());
}

// A string_view need not end in a null, so it is copied first. REG_SZ data counts bytes with the
// terminator: "x" is stored as (1 + 1) * 2 = 4 bytes.
void set_String(HKEY key, const char16_t* name, std::u16string_view value) {
    std::u16string text(value);
    ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                             static_cast<DWORD>((text.size() + 1) * sizeof(char16_t))),
              ERROR_SUCCESS);
}

// The caller owns the key and must close it. Parent keys on the path are created as well, so one
// call can build a whole branch.
HKEY create_Key(const char16_t* path) {
    HKEY key = nullptr;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    return key;
}

// Counts the attribute calls of one start tag and remembers what they answered.
class CAttributeProbe final : public com::ComObject<ISAXContentHandler> {
public:
    std::vector<std::string> seen;
    HRESULT putDocumentLocator(ISAXLocator*) override { return S_OK; }
    HRESULT startDocument() override {
        seen.push_back("start");
        return S_OK;
    }
    HRESULT endDocument() override {
        seen.push_back("end");
        return S_OK;
    }
    HRESULT startPrefixMapping(const char16_t*, int, const char16_t*, int) override { return S_OK; }
    HRESULT endPrefixMapping(const char16_t*, int) override { return S_OK; }
    // Logs one entry per attribute as name:type:length of the namespace, then one for a lookup
    // that must fail. An element without attributes therefore still leaves exactly one entry.
    HRESULT startElement(const char16_t*, int, const char16_t* name, int nameLength, const char16_t*, int,
                         ISAXAttributes* a) override {
        // Tested before anything is logged, so the element that aborts leaves no trace in seen.
        if (failAt == std::u16string_view(name, std::size_t(nameLength))) return E_ABORT;
        int count = 0;
        a->getLength(&count);
        for (int i = 0; i < count; ++i) {
            const char16_t *qName, *type, *uri;
            int qLength, typeLength, uriLength;
            a->getQName(i, &qName, &qLength);
            a->getType(i, &type, &typeLength);
            a->getURI(i, &uri, &uriLength);
            seen.push_back(u8(std::u16string_view(qName, std::size_t(qLength))) + ":" +
                           u8(std::u16string_view(type, std::size_t(typeLength))) + ":" +
                           std::to_string(uriLength));
        }
        // Starts at 0, a valid index, so the -1 in the log must come from the failed lookup.
        int index = 0;
        HRESULT hr = a->getIndexFromQName(u"missing", 7, &index);
        seen.push_back(std::to_string(index) + (hr == E_INVALIDARG ? " invalid" : " ?"));
        return S_OK;
    }
    HRESULT endElement(const char16_t*, int, const char16_t*, int, const char16_t*, int) override {
        return S_OK;
    }
    HRESULT characters(const char16_t*, int) override { return S_OK; }
    HRESULT ignorableWhitespace(const char16_t*, int) override { return S_OK; }
    HRESULT processingInstruction(const char16_t*, int, const char16_t*, int) override { return S_OK; }
    HRESULT skippedEntity(const char16_t*, int) override { return S_OK; }
    // Local name of the element at which startElement gives up with E_ABORT.
    std::u16string failAt;
};

TEST(XmlStreamRegistryReader, ReportsKeysValuesAndSubkeys) {
    TestRegistry registry;
    HKEY person = create_Key(u"Software\\Test\\Tree\\Person");
    set_String(person, u"Name", u"x");
    DWORD count = 5;
    ASSERT_EQ(RegSetValueExW(person, u"Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count), 4),
              ERROR_SUCCESS);
    // The unnamed value becomes the text of the element rather than an attribute, and all 300
    // characters must arrive.
    set_String(person, u"", std::u16string(300, u'h'));
    const BYTE blob[] = {1, 2, 3};
    // Binary data does not appear in the report expected below.
    ASSERT_EQ(RegSetValueExW(person, u"Blob", 0, REG_BINARY, blob, 3), ERROR_SUCCESS);
    // Only the handle is closed; the key stays and is reported as an empty child element.
    RegCloseKey(create_Key(u"Software\\Test\\Tree\\Person\\Sub"));
    RegCloseKey(person);
    RegCloseKey(create_Key(u"Software\\Test\\Tree\\Empty"));

    auto factory = make_Factory();
    ComPtr<ISAXXMLReader> reader;
    // Keys to parse are named relative to this one, and the last part of the name becomes the root
    // element: Tree\\Person gives Person.
    ASSERT_EQ(factory->create_RegistryReader(&reader, HKEY_CURRENT_USER, u"Software\\Test"), S_OK);
    EXPECT_EQ(report(factory.Get(), reader.Get(), u"Tree\\Person"),
              "<Person Count=\"5\" Name=\"x\">" + std::string(300, 'h') + "<Sub/></Person>\n");
    EXPECT_EQ(report(factory.Get(), reader.Get(), u"Tree\\Empty"), "<Empty/>\n");

    // Every attribute is an NMTOKEN without namespace; the handler goes with the end of the document.
    auto probe = com::make_object<CAttributeProbe>();
    reader->putContentHandler(probe.Get());
    ASSERT_EQ(reader->parse(com::Variant(u"Tree")), S_OK);
    // Read in order: Tree and Empty have no attributes and log only the failed lookup, Person logs
    // Count and Name before its lookup, and Sub ends the walk. A key's attributes are thus
    // reported before its subkeys.
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"start", "-1 invalid", "-1 invalid", "Count:NMTOKEN:0",
                                                     "Name:NMTOKEN:0", "-1 invalid", "-1 invalid", "end"}));
    ComPtr<ISAXContentHandler> handler;
    EXPECT_EQ(reader->getContentHandler(&handler), E_POINTER);

    // A name that does not open reports the start of the document only.
    probe->seen.clear();
    reader->putContentHandler(probe.Get());
    // The result is S_OK although nothing was found; the sign is that no end of the document is
    // reported.
    EXPECT_EQ(reader->parse(com::Variant(u"Nothing")), S_OK);
    EXPECT_EQ(probe->seen, (std::vector<std::string>{"start"}));

    // A failing handler ends the parse with its code.
    probe->failAt = u"Sub";
    reader->putContentHandler(probe.Get());
    // Sub lies two levels below Tree, so the code has to travel up through Person and Tree to
    // reach the caller.
    EXPECT_EQ(reader->parse(com::Variant(u"Tree")), E_ABORT);
}

TEST(XmlStreamRegistryReader, RefusesWhatItCannotDo) {
    TestRegistry registry;
    // Only this key is created, so opening Missing fails at once, before any parse, while Test can
    // be opened further down.
    RegCloseKey(create_Key(u"Software\\Test"));
    auto factory = make_Factory();
    ComPtr<ISAXXMLReader> reader;
    EXPECT_EQ(factory->create_RegistryReader(&reader, HKEY_CURRENT_USER, u"Software\\Missing"),
              HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(reader, nullptr);

    ASSERT_EQ(factory->create_RegistryReader(&reader, HKEY_CURRENT_USER, u"Software\\Test"), S_OK);
    EXPECT_EQ(reader->parseURL(u"x"), E_NOTIMPL);
    EXPECT_EQ(reader->putFeature(u"x", VARIANT_TRUE), E_NOTIMPL);
    ComPtr<ISAXErrorHandler> errors;
    // The two getters answer E_INVALIDARG, unlike the calls above, which answer E_NOTIMPL.
    EXPECT_EQ(reader->getErrorHandler(&errors), E_INVALIDARG);
    // The probe is not used as a handler here; it is just some COM object to put into a variant.
    auto builder = com::make_object<CAttributeProbe>();
    ComPtr<ISAXDTDHandler> dtd;
    EXPECT_EQ(reader->getDTDHandler(&dtd), E_INVALIDARG);
    // A value that cannot become a text.
    com::Variant unknown(static_cast<IUnknown*>(builder.Get()));
    EXPECT_EQ(reader->parse(unknown), DISP_E_TYPEMISMATCH);
}

}  // namespace
}  // namespace streams::test
