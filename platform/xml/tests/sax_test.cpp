// The SAX reader: events in document order with names, attributes and prefix mappings, entity text,
// failures of handlers and of the document, and its sources.
#include <gtest/gtest.h>

#include "platform/win/error.h"
#include "platform/xml/tests/XmlTestSupport.h"

namespace xml::test {
namespace {

// Checks the SAX reader by plugging in COM handlers that turn the callbacks into text and
// comparing that text with the expected sequence. Handlers must be set before parse, which
// delivers its events before it returns, so a log can be read right afterwards. Callback strings
// arrive as a pointer with a length and are converted to UTF-8 here before they are stored. One
// handler records whole event sequences and can stop a parse, one probes attribute lookups, and
// one records complete names to show that nothing carries over between elements.
std::string text_Of(const char16_t* text, int length) {
    return u8(std::u16string_view(text, static_cast<std::size_t>(length)));
}

// Writes every event into a log line; fails with failure once the element failAt starts.
class CRecorder final : public com::ComObject<ISAXContentHandler, ISAXErrorHandler> {
public:
    std::string log;
    // Compared with the qualified name, prefix included.
    std::string failAt;
    // Must come back unchanged as the result of parse, which is how the tests recognise that the
    // handler and not the reader ended it.
    HRESULT failure = E_ABORT;
    // Stays 0 unless fatalError is called, and real lines count from 1.
    int fatalLine = 0;
    std::string fatalMessage;

    HRESULT putDocumentLocator(ISAXLocator* locator) override {
        locator_ = locator;
        return S_OK;
    }
    HRESULT startDocument() override {
        // The log opens with "[doc " and closes with "doc]", so a log without the closing part
        // shows that the end of the document was not reported.
        log += "[doc ";
        return S_OK;
    }
    HRESULT endDocument() override {
        log += "doc]";
        return S_OK;
    }
    HRESULT startPrefixMapping(const char16_t* prefix, int prefixLength, const char16_t* uri,
                               int uriLength) override {
        log += "{" + text_Of(prefix, prefixLength) + "=" + text_Of(uri, uriLength) + "}";
        return S_OK;
    }
    HRESULT endPrefixMapping(const char16_t* prefix, int prefixLength) override {
        log += "{/" + text_Of(prefix, prefixLength) + "}";
        return S_OK;
    }
    HRESULT startElement(const char16_t* uri, int uriLength, const char16_t* localName, int localNameLength,
                         const char16_t* qName, int qNameLength, ISAXAttributes* attributes) override {
        std::string name = text_Of(qName, qNameLength);
        // Returns before anything is logged, so the refused element leaves no trace and the log
        // ends with the last event that was accepted.
        if (name == failAt) return failure;
        log += "<" + text_Of(uri, uriLength) + "|" + text_Of(localName, localNameLength) + "|" + name;
        int count = 0;
        attributes->getLength(&count);
        for (int i = 0; i < count; ++i) {
            const char16_t *q, *v;
            int ql, vl;
            attributes->getQName(i, &q, &ql);
            attributes->getValue(i, &v, &vl);
            log += " " + text_Of(q, ql) + "=" + text_Of(v, vl);
        }
        log += ">";
        return S_OK;
    }
    HRESULT endElement(const char16_t*, int, const char16_t*, int, const char16_t* qName,
                       int qNameLength) override {
        log += "</" + text_Of(qName, qNameLength) + ">";
        return S_OK;
    }
    HRESULT characters(const char16_t* chars, int length) override {
        // Text is appended without a mark between calls. The reader may deliver one run of text in
        // several pieces without changing the expected log.
        log += text_Of(chars, length);
        return S_OK;
    }
    HRESULT ignorableWhitespace(const char16_t* chars, int length) override {
        // Logged as ordinary text, so the log does not tell which of the two callbacks delivered
        // it.
        return characters(chars, length);
    }
    HRESULT processingInstruction(const char16_t* target, int targetLength, const char16_t* data,
                                  int dataLength) override {
        log += "<?" + text_Of(target, targetLength) + " " + text_Of(data, dataLength) + "?>";
        return S_OK;
    }
    HRESULT skippedEntity(const char16_t* name, int nameLength) override {
        log += "&" + text_Of(name, nameLength) + ";";
        return S_OK;
    }

    HRESULT error(ISAXLocator*, const char16_t*, HRESULT) override { return S_OK; }
    // The line is read from the locator during the call and copied out. Unlike the other callback
    // texts, the message comes without a length and is read up to its terminating null.
    HRESULT fatalError(ISAXLocator* locator, const char16_t* message, HRESULT code) override {
        locator->getLineNumber(&fatalLine);
        fatalMessage = u8(message);
        return S_OK;
    }
    HRESULT ignorableWarning(ISAXLocator*, const char16_t*, HRESULT) override { return S_OK; }

private:
    ComPtr<ISAXLocator> locator_;
};

// Pairs a reader with a recorder that is already set as both handlers and keeps both alive for the
// length of a test. Each test case takes a new one, so logs start empty.
struct Reader {
    ComPtr<ISAXXMLReader> reader = create<ISAXXMLReader>(u"Msxml2.SAXXMLReader.4.0");
    ComPtr<CRecorder> recorder = com::make_object<CRecorder>();
    Reader() {
        EXPECT_EQ(reader->putContentHandler(recorder.Get()), S_OK);
        EXPECT_EQ(reader->putErrorHandler(recorder.Get()), S_OK);
    }
    // A string in the variant is parsed as the XML text itself. In IXMLDOMDocument2::load the same
    // kind of variant names a file or URL, and here that is the job of parseURL.
    HRESULT parse(std::u16string_view text) { return reader->parse(com::Variant(text)); }
};

TEST(XmlSax, ReportsEventsInDocumentOrder) {
    Reader r;
    ASSERT_EQ(
        r.parse(u"<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY who \"Ann &amp; Ben\">]>"
                u"<r xmlns:p=\"urn:p\" a=\"1\"><p:c p:x=\"2\" y=\"&lt;\">&who;</p:c><?pi data?><e/></r>"),
        S_OK);
    // The mapping of p opens before the start of r and closes after its end. xmlns:p does not
    // appear among the attributes of r. The entity arrives as the plain text "Ann & Ben", and
    // "y=<>" is the value "<" followed by the bracket that closes the logged tag. The XML
    // declaration and the DOCTYPE produce no event.
    EXPECT_EQ(
        r.recorder->log,
        "[doc {p=urn:p}<|r|r a=1><urn:p|c|p:c p:x=2 y=<>Ann & Ben</p:c><?pi data?><|e|e></e></r>{/p}doc]");

    ComPtr<ISAXContentHandler> handler;
    EXPECT_EQ(r.reader->getContentHandler(&handler), S_OK);
    ComPtr<ISAXDTDHandler> dtd;
    // No DTD handler was set on this reader, and the query says so with E_INVALIDARG, while the
    // content handler set by Reader is returned.
    EXPECT_EQ(r.reader->getDTDHandler(&dtd), E_INVALIDARG);
    // Even a well-known SAX feature is answered with E_NOTIMPL, so callers cannot count on
    // switching features.
    EXPECT_EQ(r.reader->putFeature(u"http://xml.org/sax/features/namespaces", VARIANT_TRUE), E_NOTIMPL);
}

// Looks the attributes of the one element up in every way the list offers.
class CAttributeProbe final : public com::ComObject<ISAXContentHandler> {
public:
    std::vector<std::string> seen;
    HRESULT putDocumentLocator(ISAXLocator*) override { return S_OK; }
    HRESULT startDocument() override { return S_OK; }
    HRESULT endDocument() override { return S_OK; }
    HRESULT startPrefixMapping(const char16_t*, int, const char16_t*, int) override { return S_OK; }
    HRESULT endPrefixMapping(const char16_t*, int) override { return S_OK; }
    HRESULT startElement(const char16_t*, int, const char16_t*, int, const char16_t*, int,
                         ISAXAttributes* a) override {
        const char16_t* text = nullptr;
        // Starts at 7, a value no lookup here should yield, so an index that was not written would
        // show up in the results.
        int length = 0, index = 7;
        // Looks up by namespace URI and local name, without the prefix. Lengths are passed
        // explicitly: 5 for "urn:p" and 1 for "x".
        a->getValueFromName(u"urn:p", 5, u"x", 1, &text, &length);
        seen.push_back(text_Of(text, length));
        a->getValueFromQName(u"y", 1, &text, &length);
        seen.push_back(text_Of(text, length));
        a->getTypeFromQName(u"p:x", 3, &text, &length);
        seen.push_back(text_Of(text, length));
        // An attribute without a prefix is in no namespace, hence the URI of length 0. y has index
        // 1 because p:x comes first and the declaration xmlns:p is not counted.
        a->getIndexFromName(u"", 0, u"y", 1, &index);
        seen.push_back(std::to_string(index));
        // A name that is not there must give an error code and also set the index to -1,
        // overwriting the 1 found just before.
        HRESULT hr = a->getIndexFromQName(u"zz", 2, &index);
        seen.push_back(std::to_string(hr) + "," + std::to_string(index));
        // Index 5 lies beyond the two attributes. The length must be reset to 0, so a caller that
        // ignores the result does not read the previous text again.
        hr = a->getValue(5, &text, &length);
        seen.push_back(std::to_string(hr) + "," + std::to_string(length));
        return S_OK;
    }
    HRESULT endElement(const char16_t*, int, const char16_t*, int, const char16_t*, int) override {
        return S_OK;
    }
    HRESULT characters(const char16_t*, int) override { return S_OK; }
    HRESULT ignorableWhitespace(const char16_t*, int) override { return S_OK; }
    HRESULT processingInstruction(const char16_t*, int, const char16_t*, int) override { return S_OK; }
    HRESULT skippedEntity(const char16_t*, int) override { return S_OK; }
};

TEST(XmlSax, AttributesAnswerByIndexAndName) {
    auto reader = create<ISAXXMLReader>(u"Msxml2.SAXXMLReader");
    auto probe = com::make_object<CAttributeProbe>();
    reader->putContentHandler(probe.Get());
    ASSERT_EQ(reader->parse(com::Variant(u"<e xmlns:p=\"urn:p\" p:x=\"1\" y=\"2\"/>")), S_OK);
    // In order: the value of p:x, the value of y, the type of p:x, the index of y, then the two
    // failed lookups as "result,output".
    EXPECT_EQ(probe->seen,
              (std::vector<std::string>{"1", "2", "CDATA", "1", std::to_string(E_INVALIDARG) + ",-1",
                                        std::to_string(E_INVALIDARG) + ",0"}));
}

// Logs the three names of every start and end and each attribute with its names and type.
class CNameRecorder final : public com::ComObject<ISAXContentHandler> {
public:
    std::string log;
    // Holds a reference to the list beyond the callback that delivered it. Every start replaces
    // it, so after the parse it belongs to the last element started.
    ComPtr<ISAXAttributes> last;
    HRESULT putDocumentLocator(ISAXLocator*) override { return S_OK; }
    HRESULT startDocument() override { return S_OK; }
    HRESULT endDocument() override { return S_OK; }
    HRESULT startPrefixMapping(const char16_t*, int, const char16_t*, int) override { return S_OK; }
    HRESULT endPrefixMapping(const char16_t*, int) override { return S_OK; }
    HRESULT startElement(const char16_t* uri, int uriLength, const char16_t* localName, int localNameLength,
                         const char16_t* qName, int qNameLength, ISAXAttributes* attributes) override {
        log += "<" + names(uri, uriLength, localName, localNameLength, qName, qNameLength);
        // Begins at -1, so a getLength that wrote nothing would make the loop run zero times.
        int count = -1;
        attributes->getLength(&count);
        for (int i = 0; i < count; ++i) {
            const char16_t *u, *l, *q, *t, *v;
            int ul, ll, ql, tl, vl;
            // Returns all three names in one call, each with its own length; type and value are
            // fetched separately by the same index.
            attributes->getName(i, &u, &ul, &l, &ll, &q, &ql);
            attributes->getType(i, &t, &tl);
            attributes->getValue(i, &v, &vl);
            log += " " + names(u, ul, l, ll, q, ql) + ":" + text_Of(t, tl) + "=" + text_Of(v, vl);
        }
        log += ">";
        last = attributes;
        return S_OK;
    }
    HRESULT endElement(const char16_t* uri, int uriLength, const char16_t* localName, int localNameLength,
                       const char16_t* qName, int qNameLength) override {
        log += "</" + names(uri, uriLength, localName, localNameLength, qName, qNameLength) + ">";
        return S_OK;
    }
    HRESULT characters(const char16_t* chars, int length) override {
        log += text_Of(chars, length);
        return S_OK;
    }
    HRESULT ignorableWhitespace(const char16_t*, int) override { return S_OK; }
    HRESULT processingInstruction(const char16_t*, int, const char16_t*, int) override { return S_OK; }
    HRESULT skippedEntity(const char16_t*, int) override { return S_OK; }

private:
    static std::string names(const char16_t* uri, int uriLength, const char16_t* localName, int localLength,
                             const char16_t* qName, int qNameLength) {
        return text_Of(uri, uriLength) + "|" + text_Of(localName, localLength) + "|" +
               text_Of(qName, qNameLength);
    }
};

// Each element ends with the names it started with, and each start shows its own attributes alone, though
// elements and attributes before it had more, longer or other names, prefixes and texts beyond ASCII.
TEST(XmlSax, NamesAndAttributesOfEveryElementAreItsOwn) {
    auto reader = create<ISAXXMLReader>(u"Msxml2.SAXXMLReader");
    auto names = com::make_object<CNameRecorder>();
    reader->putContentHandler(names.Get());
    // The input varies what could leak from one element to the next: r has three attributes and
    // größe two, a:e reuses a:t with a shorter value, and größe appears a second time without
    // attributes.
    ASSERT_EQ(reader->parse(com::Variant(
                  u"<a:r xmlns:a=\"urn:a\" xmlns=\"urn:d\" k=\"1\" a:l=\"zwei\" m=\"3\">"
                  u"<größe ä=\"ö\" a:t=\"a rather longer value\">Grüße<a:e a:t=\"x\"/></größe><x/>"
                  u"<größe/></a:r>")),
              S_OK);
    // The default namespace urn:d applies to größe and x but not to the attributes k, m and ä,
    // whose URI stays empty. The two xmlns declarations are not listed as attributes, and every
    // end tag repeats the three names of its start.
    EXPECT_EQ(names->log,
              "<urn:a|r|a:r |k|k:CDATA=1 urn:a|l|a:l:CDATA=zwei |m|m:CDATA=3>"
              "<urn:d|größe|größe |ä|ä:CDATA=ö urn:a|t|a:t:CDATA=a rather longer value>Grüße"
              "<urn:a|e|a:e urn:a|t|a:t:CDATA=x></urn:a|e|a:e></urn:d|größe|größe>"
              "<urn:d|x|x></urn:d|x|x><urn:d|größe|größe></urn:d|größe|größe></urn:a|r|a:r>");
    // The list handed to the last start holds its attributes still: none.
    int count = -1;
    // Null would mean that no element start was seen, and the count below would then be read
    // through an empty pointer.
    ASSERT_TRUE(names->last);
    EXPECT_EQ(names->last->getLength(&count), S_OK);
    EXPECT_EQ(count, 0);
}

TEST(XmlSax, FailuresStopTheParse) {
    Reader failing;
    failing.recorder->failAt = "stop";
    // The handler's own code has to come out of parse unchanged. The log stops after </a>: there
    // is no start of "stop", no "after", and no closing event for r or the document.
    EXPECT_EQ(failing.parse(u"<r><a/><stop/><after/></r>"), E_ABORT);
    EXPECT_EQ(failing.recorder->log, "[doc <|r|r><|a|a></a>");

    Reader malformed;
    EXPECT_EQ(malformed.parse(u"<r>\n<a>\n</r>"), E_FAIL);
    EXPECT_EQ(malformed.recorder->fatalLine, 3);
    EXPECT_FALSE(malformed.recorder->fatalMessage.empty());
    EXPECT_EQ(malformed.recorder->log.find("doc]"), std::string::npos);

    // One reader takes all three refused sources in turn, so a rejected call must not keep the
    // next one from giving its own answer.
    Reader nothing;
    EXPECT_EQ(nothing.reader->parse(com::Variant(42)), E_INVALIDARG);
    // A remote address is refused by its kind, with a code different from the one for a local file
    // that does not exist.
    EXPECT_EQ(nothing.reader->parseURL(u"http://127.0.0.1:9/x.xml"), HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(nothing.reader->parseURL(u"/nonexistent/x.xml"), HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
}

TEST(XmlSax, ReadsStreamsAndFiles) {
    TempFolder folder;
    std::string secret = folder.file("secret.txt", "TOP-SECRET");
    // The byte E9 stands before the entity reference, so the log can show both that the declared
    // ISO-8859-1 was used and how far the text was read.
    std::string document =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret +
        "\">]><r>\xE9[&x;]</r>";
    std::string path = folder.file("doc.xml", document);

    Reader fromFile;
    // The result is not checked, since the test accepts either outcome for a document with an
    // external entity. The two searches in the log decide.
    fromFile.reader->parseURL(u16(path).c_str());
    EXPECT_EQ(fromFile.recorder->log.find("TOP-SECRET"), std::string::npos);
    // Guards against an empty pass: the é as C3 A9 and the bracket after it must have arrived, so
    // the parse really got as far as the entity.
    EXPECT_NE(fromFile.recorder->log.find("<|r|r>\xC3\xA9["), std::string::npos);

    Reader fromStream;
    // There is no XML declaration, so white space may come before the root. The 20000 spaces and
    // 100000 characters are meant to make the reader go on through a long stream, not just its
    // beginning.
    auto stream =
        com::make_object<CMemoryStream>(std::string(20000, ' ') + "<r>" + std::string(100000, 'x') + "</r>");
    ASSERT_EQ(fromStream.reader->parse(unknown_Variant(stream.Get())), S_OK);
    // The fixed part "[doc <|r|r></r>doc]" has 19 characters, so the log must hold 100019. The
    // leading spaces produce no event, and a lost or doubled piece of the text would change the
    // size.
    EXPECT_EQ(fromStream.recorder->log.size(), std::string("[doc <|r|r></r>doc]").size() + 100000);
}

}  // namespace
}  // namespace xml::test
