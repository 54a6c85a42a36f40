// The XML and HTML writers: declaration, escaping, indentation, encodings, outputs and failing streams.
#include <gtest/gtest.h>

#include "platform/xml/escape.h"
#include "platform/xml/tests/XmlTestSupport.h"

namespace xml::test {
namespace {

// A minimal attribute list: (qualified name, value) pairs.
class CAttributes final : public com::ComObject<ISAXAttributes> {
public:
    // The getters hand out pointers into these strings, so a pointer holds only until the list is
    // next changed, which Events::start does for each element.
    std::vector<std::pair<std::u16string, std::u16string>> items;

    HRESULT getLength(int* length) override {
        *length = static_cast<int>(items.size());
        return S_OK;
    }
    // Reports an empty namespace for any index, so a prefix in an attribute name is plain text to
    // whoever reads the list.
    HRESULT getURI(int, const char16_t** uri, int* length) override {
        *uri = u"";
        *length = 0;
        return S_OK;
    }
    // Hands back the whole qualified name, prefix included: "g:a" would give "g:a" here, not "a".
    HRESULT getLocalName(int i, const char16_t** name, int* length) override {
        return getQName(i, name, length);
    }
    // The index is not checked, so the caller keeps it from 0 to one less than getLength gives.
    // The length leaves out the terminating zero.
    HRESULT getQName(int i, const char16_t** name, int* length) override {
        *name = items[i].first.c_str();
        *length = static_cast<int>(items[i].first.size());
        return S_OK;
    }
    // This and the other E_NOTIMPL calls leave their out parameters untouched, so a handler has to
    // read the list by index or look names up through getIndexFromQName.
    HRESULT getName(int, const char16_t**, int*, const char16_t**, int*, const char16_t**, int*) override {
        return E_NOTIMPL;
    }
    HRESULT getIndexFromName(const char16_t*, int, const char16_t*, int, int*) override { return E_NOTIMPL; }
    // Linear search in which the first of two equal names wins. The name is compared by its given
    // length and needs no terminator. A miss sets the index to -1 as well as failing.
    HRESULT getIndexFromQName(const char16_t* name, int length, int* index) override {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].first == std::u16string_view(name, static_cast<std::size_t>(length))) {
                *index = static_cast<int>(i);
                return S_OK;
            }
        *index = -1;
        return E_INVALIDARG;
    }
    HRESULT getType(int, const char16_t**, int*) override { return E_NOTIMPL; }
    HRESULT getTypeFromName(const char16_t*, int, const char16_t*, int, const char16_t**, int*) override {
        return E_NOTIMPL;
    }
    HRESULT getTypeFromQName(const char16_t*, int, const char16_t**, int*) override { return E_NOTIMPL; }
    // Gives the raw value, because escaping is the writer's work: the value 1&"<\n goes out as
    // five characters.
    HRESULT getValue(int i, const char16_t** value, int* length) override {
        *value = items[i].second.c_str();
        *length = static_cast<int>(items[i].second.size());
        return S_OK;
    }
    HRESULT getValueFromName(const char16_t*, int, const char16_t*, int, const char16_t**, int*) override {
        return E_NOTIMPL;
    }
    HRESULT getValueFromQName(const char16_t*, int, const char16_t**, int*) override { return E_NOTIMPL; }
};

// Drives a content handler with short calls.
struct Events {
    ComPtr<ISAXContentHandler> handler;
    // One list object serves all elements; start refills it before each call.
    ComPtr<CAttributes> attributes = com::make_object<CAttributes>();

    HRESULT start(std::u16string_view name,
                  std::vector<std::pair<std::u16string, std::u16string>> items = {}) {
        // The default empty list matters as much as a filled one: it removes the previous
        // element's attributes, which would otherwise be written again.
        attributes->items = std::move(items);
        return handler->startElement(u"", 0, name.data(), static_cast<int>(name.size()), name.data(),
                                     static_cast<int>(name.size()), attributes.Get());
    }
    // Nothing here remembers the open elements, so each test has to balance its start and end
    // calls itself.
    HRESULT end(std::u16string_view name) {
        return handler->endElement(u"", 0, name.data(), static_cast<int>(name.size()), name.data(),
                                   static_cast<int>(name.size()));
    }
    // The length counts UTF-16 units, and the text needs no terminating zero.
    HRESULT text(std::u16string_view chars) {
        return handler->characters(chars.data(), static_cast<int>(chars.size()));
    }
};

// Bundles a writer with its own content handler and a memory stream. The stream stays unconnected
// until to_Stream is called, so a test without that call collects its result as text.
struct Writer {
    ComPtr<IMXWriter> writer;
    Events events;
    ComPtr<CMemoryStream> stream = com::make_object<CMemoryStream>();

    // The ProgID picks the kind of writer. The handler is a second interface of the same object,
    // queried in the body because the writer has to exist first.
    explicit Writer(const char16_t* progId = u"Msxml2.MXXMLWriter.4.0") : writer(create<IMXWriter>(progId)) {
        writer.As(&events.handler);
    }
    // A fatal assertion leaves only the function it stands in, so after a failure here the calling
    // test still runs on.
    void to_Stream() { ASSERT_EQ(writer->put_output(unknown_Variant(stream.Get())), S_OK); }
};

TEST(XmlWriter, WritesIndentedUtf8IntoAStream) {
    Writer w;
    w.to_Stream();
    ASSERT_EQ(w.writer->put_indent(VARIANT_TRUE), S_OK);
    ASSERT_EQ(w.writer->put_encoding(bstr(u"UTF-8")), S_OK);
    auto& e = w.events;
    ASSERT_EQ(e.handler->startDocument(), S_OK);
    // The mapping is announced before the element it belongs to and comes out as xmlns:g on root,
    // ahead of the attribute a.
    e.handler->startPrefixMapping(u"g", 1, u"urn:g", 5);
    // The line feed has to become &#10;: a parser turns a literal one in an attribute value into a
    // blank, and the value would not survive a round trip.
    e.start(u"root", {{u"a", u"1&\"<\n"}});
    e.start(u"child");
    e.text(u"x < y & \u00e9");
    e.end(u"child");
    // Once an element holds text, its children get no line breaks or tabs, since added white space
    // would become part of that text. So <b/> stays on the line of "text ".
    e.start(u"mixed");
    e.text(u"text ");
    e.start(u"b");
    e.end(u"b");
    e.end(u"mixed");
    e.start(u"empty");
    e.end(u"empty");
    e.handler->processingInstruction(u"pi", 2, u"data", 4);
    e.end(u"root");
    // Nothing reaches the stream before the document ends (the buffer is larger).
    EXPECT_EQ(w.stream->text(), "");
    // Ending the document is what pushes the buffered bytes into the stream.
    ASSERT_EQ(e.handler->endDocument(), S_OK);
    EXPECT_EQ(w.stream->text(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
              "<root xmlns:g=\"urn:g\" a=\"1&amp;&quot;&lt;&#10;\">\n"
              "\t<child>x &lt; y &amp; \xC3\xA9</child>\n"
              "\t<mixed>text <b/></mixed>\n"
              "\t<empty/>\n"
              "\t<?pi data?>\n"
              "</root>");
}

// With no output set, the writer keeps the result as a string. It then declares UTF-16, the
// default encoding, and without put_indent the only line break is the one after the declaration.
TEST(XmlWriter, CollectsTextWithoutAnOutput) {
    Writer w;
    auto& e = w.events;
    e.handler->startDocument();
    e.start(u"a");
    e.text(u"1");
    e.end(u"a");
    e.handler->endDocument();
    com::Variant output;
    ASSERT_EQ(w.writer->get_output(&output), S_OK);
    EXPECT_EQ(output.view(), u"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"no\"?>\n<a>1</a>");

    ASSERT_EQ(w.writer->put_omitXMLDeclaration(VARIANT_TRUE), S_OK);
    // An empty variant selects the text result again and drops the text kept so far; otherwise the
    // second result would begin with the first document.
    ASSERT_EQ(w.writer->put_output(com::Variant()), S_OK);
    e.handler->startDocument();
    e.start(u"b");
    e.end(u"b");
    e.handler->endDocument();
    output.Clear();
    w.writer->get_output(&output);
    EXPECT_EQ(output.view(), u"<b/>");
}

TEST(XmlWriter, EncodesForTheChosenEncoding) {
    struct Case {
        const char16_t* encoding;
        VARIANT_BOOL byteOrderMark;
        // The UTF-16 rows give their length because a literal would end at its first zero byte.
        // The nine characters of <a>é€</a> take 18 bytes, and the byte order mark makes 20.
        std::string expected;
    } cases[] = {
        {u"ISO-8859-1", VARIANT_TRUE, std::string("<a>\xE9&#8364;</a>")},
        {u"UTF-16", VARIANT_TRUE, std::string("\xFF\xFE<\0a\0>\0\xE9\0\xAC\x20<\0/\0a\0>\0", 20)},
        {u"UTF-16", VARIANT_FALSE, std::string("<\0a\0>\0\xE9\0\xAC\x20<\0/\0a\0>\0", 18)},
        {u"utf-8", VARIANT_TRUE, std::string("<a>\xC3\xA9\xE2\x82\xAC</a>")},
    };
    // The mark appears only for UTF-16, although the ISO-8859-1 and utf-8 rows ask for it too. The
    // euro sign, U+20AC or 8364 in decimal, has no place in ISO-8859-1 and becomes &#8364;, while
    // é fits in the single byte E9.
    for (const auto& c : cases) {
        SCOPED_TRACE(u8(c.encoding));
        Writer w;
        w.to_Stream();
        ASSERT_EQ(w.writer->put_encoding(bstr(c.encoding)), S_OK);
        w.writer->put_byteOrderMark(c.byteOrderMark);
        // There is no startDocument, so no declaration is written and the expected bytes hold the
        // element alone.
        w.events.start(u"a");
        w.events.text(u"\u00e9\u20ac");
        w.events.end(u"a");
        // As endDocument is not called either, flush has to bring the buffered bytes to the stream
        // before they are compared.
        ASSERT_EQ(w.writer->flush(), S_OK);
        EXPECT_EQ(w.stream->text(), c.expected);
    }
    Writer w;
    // A refused name leaves the encoding as it was, here the default.
    EXPECT_EQ(w.writer->put_encoding(bstr(u"NO-SUCH-ENCODING")), E_INVALIDARG);
    com::Bstr encoding;
    w.writer->get_encoding(encoding.ReleaseAndGetAddressOf());
    EXPECT_EQ(encoding.view(), u"UTF-16");
}

TEST(XmlWriter, SettingTheOutputStartsANewDocument) {
    Writer w;
    auto second = com::make_object<CMemoryStream>();
    // Both options are set once, before the loop, and have to outlast each change of output.
    w.writer->put_encoding(bstr(u"UTF-8"));
    w.writer->put_omitXMLDeclaration(VARIANT_TRUE);
    for (CMemoryStream* target : {w.stream.Get(), second.Get()}) {
        ASSERT_EQ(w.writer->put_output(unknown_Variant(target)), S_OK);
        w.events.handler->startDocument();
        w.events.start(target == w.stream.Get() ? u"first" : u"second");
        // The second document abandons nothing of the first: it was ended.
        w.events.end(target == w.stream.Get() ? u"first" : u"second");
        // Ends the document while its own stream is still the output, so that no buffered bytes
        // end up in the next one.
        w.events.handler->endDocument();
    }
    EXPECT_EQ(w.stream->text(), "<first/>");
    EXPECT_EQ(second->text(), "<second/>");
    // A number is neither a stream nor empty, the two kinds of output used here.
    EXPECT_EQ(w.writer->put_output(com::Variant(5)), E_INVALIDARG);
}

TEST(XmlWriter, ReportsAFailingStream) {
    Writer w;
    w.to_Stream();
    w.stream->failWriteAt = 0;
    w.stream->writeFailure = STG_E_MEDIUMFULL;
    w.events.handler->startDocument();
    w.events.start(u"a");
    w.events.end(u"a");
    // The small document stays in the buffer until the end, so the stream's failure first shows
    // here, and with the stream's own code rather than a general one.
    EXPECT_EQ(w.events.handler->endDocument(), STG_E_MEDIUMFULL);
}

// HTML rules differ from XML in four ways here: no declaration, no end tag for br, a full end tag
// for the empty span, and script text left unescaped.
TEST(XmlWriter, HtmlWriterWritesHtml) {
    Writer w(u"Msxml2.MXHTMLWriter");
    auto& e = w.events;
    e.handler->startDocument();
    e.start(u"p", {{u"class", u"x"}});
    e.start(u"br");
    // The end event is still sent for br; leaving out the tag is up to the writer.
    e.end(u"br");
    e.start(u"span");
    e.end(u"span");
    e.end(u"p");
    e.start(u"script");
    e.text(u"a < b");
    e.end(u"script");
    e.handler->endDocument();
    com::Variant output;
    w.writer->get_output(&output);
    EXPECT_EQ(output.view(), u"<p class=\"x\"><br><span></span></p><script>a < b</script>");
}

// Which quotes become entities depends on where the text goes; & < > always do, and both forms agree.
TEST(XmlEscape, QuotesByPlace) {
    const struct {
        Quotes quotes;
        const char* escaped;
    } cases[] = {
        {Quotes::none, "a&lt;b&gt; &amp; \"c\" 'd' \xC3\xBC"},
        {Quotes::double_Quote, "a&lt;b&gt; &amp; &quot;c&quot; 'd' \xC3\xBC"},
        {Quotes::both, "a&lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; \xC3\xBC"},
    };
    for (const auto& c : cases) {
        // The input is UTF-8, and the two bytes of ü have to pass through unchanged wherever the
        // text goes.
        EXPECT_EQ(escape_Text("a<b> & \"c\" 'd' \xC3\xBC", c.quotes), c.escaped);
        // Runs through the quotes as well, so the narrow and wide forms are also compared for
        // characters that the chosen place leaves alone.
        for (char32_t ch : {U'&', U'<', U'>', U'"', U'\''}) {
            const Entity entity = entity_Of(ch, c.quotes);
            EXPECT_EQ(text::widen(entity.narrow), entity.wide);
        }
    }
}

}  // namespace
}  // namespace xml::test
