// The DOM: loading, navigating, XPath, building, serialising, failures and the safety of the parser.
#include <gtest/gtest.h>

#include "platform/win/error.h"
#include "platform/xml/tests/XmlTestSupport.h"

namespace xml::test {
namespace {

// Drives the XML objects through their COM interfaces and compares HRESULTs, out parameters and
// serialised text with fixed expectations. The DOM tests make their own documents through create
// or load_Document, so no document passes from one test to another. Within a test the steps build
// on each other: handles taken early are used again after the tree was changed or reloaded, so
// reordering calls changes what the later checks mean. An ASSERT guards a value that later lines
// depend on, while an EXPECT lets the test go on. S_FALSE stands for "nothing there" or "did not
// load", and is kept apart from the error codes.
constexpr std::string_view kBook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<book xmlns:p=\"urn:people\" id=\"b1\">"
    "<title>Stammbaum &amp; M\xC3\xBCller</title>"
    "<p:author role=\"main\">Anna</p:author><p:author>Ben</p:author>"
    "<!-- note --><?sort by-name?></book>";

TEST(XmlClasses, EveryProgIdMakesItsObject) {
    // The interface asked for varies between rows of one kind, so the table covers several faces
    // as well as the names: the writers, for example, are asked for IMXWriter in one row and for
    // ISAXContentHandler in the next.
    struct Case {
        const char16_t* progId;
        IID iid;
    } cases[] = {
        {u"Msxml2.DOMDocument.4.0", __uuidof(IXMLDOMDocument2)},
        {u"Msxml2.DOMDocument", __uuidof(IXMLDOMDocument2)},
        {u"MSXML2.FreeThreadedDOMDocument.4.0", __uuidof(IXMLDOMDocument2)},
        {u"Msxml2.FreeThreadedDOMDocument", __uuidof(IXMLDOMDocument)},
        {u"Msxml2.XSLTemplate.4.0", __uuidof(IXSLTemplate)},
        {u"Msxml2.XSLTemplate", __uuidof(IXSLTemplate)},
        {u"Msxml2.SAXXMLReader.4.0", __uuidof(ISAXXMLReader)},
        {u"Msxml2.SAXXMLReader", __uuidof(ISAXXMLReader)},
        {u"Msxml2.MXXMLWriter.4.0", __uuidof(IMXWriter)},
        {u"Msxml2.MXXMLWriter", __uuidof(ISAXContentHandler)},
        {u"Msxml2.MXHTMLWriter.4.0", __uuidof(IMXWriter)},
        {u"Msxml2.MXHTMLWriter", __uuidof(ISAXContentHandler)},
    };
    // Must come before the first CLSIDFromProgID. The other tests get this from create, but this
    // one resolves the names itself.
    ensure_Classes();
    for (const auto& c : cases) {
        SCOPED_TRACE(u8(c.progId));
        CLSID clsid;
        // A name that does not resolve ends the whole test, because clsid would hold nothing
        // usable for CoCreateInstance. A failed creation below is recorded and the remaining rows
        // still run.
        ASSERT_EQ(CLSIDFromProgID(c.progId, &clsid), S_OK);
        ComPtr<IUnknown> object;
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, c.iid,
                                   com::void_pp(object.GetAddressOf())),
                  S_OK);
    }
    // The name without a version must lead to the published class constant too, so that callers
    // using either the ProgID or the CLSID reach the same class.
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(u"Msxml2.SAXXMLReader", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_SAXXMLReader);
}

TEST(XmlDom, NavigatesAndSelects) {
    auto doc = load_Document(kBook);
    ComPtr<IXMLDOMElement> root;
    ASSERT_EQ(doc->get_documentElement(&root), S_OK);
    com::Bstr name;
    ASSERT_EQ(root->get_tagName(name.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(name.view(), u"book");
    com::Variant id;
    EXPECT_EQ(root->getAttribute(bstr(u"id"), &id), S_OK);
    EXPECT_EQ(id.view(), u"b1");
    com::Variant missing;
    // A missing attribute is not an error: the call answers S_FALSE and sets the variant to
    // VT_NULL, so a caller testing with SUCCEEDED must still look at the type.
    EXPECT_EQ(root->getAttribute(bstr(u"nope"), &missing), S_FALSE);
    EXPECT_EQ(missing.vt, VT_NULL);

    // Children in order, comments and processing instructions included.
    ComPtr<IXMLDOMNodeList> children;
    ASSERT_EQ(root->get_childNodes(&children), S_OK);
    LONG length = 0;
    ASSERT_EQ(children->get_length(&length), S_OK);
    // The five are title, two p:author, the comment and the processing instruction. The id
    // attribute is not a child, and kBook has no white space between the tags of book that could
    // add text nodes.
    ASSERT_EQ(length, 5);
    std::vector<DOMNodeType> types;
    ComPtr<IXMLDOMNode> child;
    // The list keeps its own position, so the loop needs no index. The call after the fifth child
    // must return something other than S_OK and leave child null, which is checked after the loop.
    while (children->nextNode(&child) == S_OK) {
        DOMNodeType type;
        child->get_nodeType(&type);
        types.push_back(type);
    }
    EXPECT_EQ(types, (std::vector<DOMNodeType>{NODE_ELEMENT, NODE_ELEMENT, NODE_ELEMENT, NODE_COMMENT,
                                               NODE_PROCESSING_INSTRUCTION}));
    EXPECT_EQ(child, nullptr);

    // The text property gives characters, not markup: &amp; comes back as a plain ampersand, and
    // the two UTF-8 bytes of the umlaut survive the way through UTF-16 and back.
    EXPECT_EQ(select_Text(doc.Get(), u"/book/title"), "Stammbaum & M\xC3\xBCller");
    EXPECT_EQ(select_Text(doc.Get(), u"//*[@role='main']/text()"), "Anna");
    // A relative expression starts at the node it is called on, so @id finds the attribute of book
    // here.
    EXPECT_EQ(select_Text(root.Get(), u"@id"), "b1");

    ComPtr<IXMLDOMNode> author;
    // The star counts elements alone: title is the first and Anna's p:author the second. That
    // element has a prefix and a namespace, so the four name properties below all have different
    // values.
    ASSERT_EQ(doc->selectSingleNode(bstr(u"/book/*[2]"), &author), S_OK);
    com::Bstr text;
    author->get_nodeName(text.ReleaseAndGetAddressOf());
    EXPECT_EQ(text.view(), u"p:author");
    author->get_namespaceURI(text.ReleaseAndGetAddressOf());
    EXPECT_EQ(text.view(), u"urn:people");
    author->get_prefix(text.ReleaseAndGetAddressOf());
    EXPECT_EQ(text.view(), u"p");
    author->get_baseName(text.ReleaseAndGetAddressOf());
    EXPECT_EQ(text.view(), u"author");
    ComPtr<IXMLDOMNode> parent, sibling;
    ASSERT_EQ(author->get_parentNode(&parent), S_OK);
    EXPECT_EQ(xml_Of(parent.Get()).substr(0, 5), "<book");
    ASSERT_EQ(author->get_nextSibling(&sibling), S_OK);
    // The expression "." selects the node itself, which makes select_Text return the sibling's own
    // text.
    EXPECT_EQ(select_Text(sibling.Get(), u"."), "Ben");

    ComPtr<IXMLDOMNodeList> nodes;
    ASSERT_EQ(doc->selectNodes(bstr(u"//*"), &nodes), S_OK);
    nodes->get_length(&length);
    // Four elements: book, title and two p:author. The comment, the instruction and the texts do
    // not match the star.
    EXPECT_EQ(length, 4);

    ComPtr<IXMLDOMNode> none;
    EXPECT_EQ(doc->selectSingleNode(bstr(u"//missing"), &none), S_FALSE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(doc->selectSingleNode(bstr(u"//["), &none), E_FAIL);
    EXPECT_EQ(doc->selectSingleNode(bstr(u"count(//*)"), &none), E_FAIL);

    // Only elements answer the element face; a document belongs to no document.
    ComPtr<IXMLDOMNode> comment;
    ASSERT_EQ(doc->selectSingleNode(bstr(u"//comment()"), &comment), S_OK);
    ComPtr<IXMLDOMElement> notElement;
    EXPECT_EQ(comment.As(&notElement), E_NOINTERFACE);
    ComPtr<IXMLDOMDocument> owner;
    EXPECT_EQ(doc->get_ownerDocument(&owner), S_FALSE);
    ASSERT_EQ(comment->get_ownerDocument(&owner), S_OK);
    // The two pointers have different interface types, and COM promises a comparable identity for
    // IUnknown alone, so both sides are asked for it first.
    EXPECT_EQ(owner.As<IUnknown>(), doc.As<IUnknown>());

    com::Variant language;
    EXPECT_EQ(doc->getProperty(bstr(u"SelectionLanguage"), &language), S_OK);
    EXPECT_EQ(language.view(), u"XPath");
    // The query language can be read but not switched to XSLPattern; the request is refused with
    // an error instead of being silently accepted.
    EXPECT_EQ(doc->setProperty(bstr(u"SelectionLanguage"), com::Variant(u"XSLPattern")), E_INVALIDARG);
}

TEST(XmlDom, FailedLoadsLeaveAnEmptyDocumentAndTheirReason) {
    TempFolder folder;
    // result is what load returns and errorCode what the parse error object reports afterwards.
    // The two rows with E_INVALIDARG never reach the second comparison, so their S_OK there is a
    // filler.
    struct Case {
        const char* name;
        com::Variant source;
        HRESULT result;
        HRESULT errorCode;
    } cases[] = {
        {"malformed", com::Variant(u16(folder.file("bad.xml", "<a><b></a>"))), S_FALSE, E_FAIL},
        {"missing file", com::Variant(u16(folder.path("none.xml"))), S_FALSE,
         HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)},
        {"remote address", com::Variant(u"http://127.0.0.1:9/pad.xml"), S_FALSE,
         HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED)},
        {"number", com::Variant(42), E_INVALIDARG, S_OK},
        {"empty", com::Variant(), E_INVALIDARG, S_OK},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a document with content makes the check for a missing root meaningful: it
        // proves that the failed load removed the old tree.
        auto doc = load_Document("<old/>");
        // Preset to the opposite of the expected value, so a load that forgets to write its out
        // parameter is noticed.
        VARIANT_BOOL ok = VARIANT_TRUE;
        EXPECT_EQ(doc->load(c.source, &ok), c.result);
        EXPECT_EQ(ok, VARIANT_FALSE);
        // A source of an unusable type is rejected as a bad argument. Nothing is checked about the
        // tree or the parse error in that case.
        if (c.result != S_FALSE) continue;
        ComPtr<IXMLDOMElement> root;
        EXPECT_EQ(doc->get_documentElement(&root), S_FALSE);
        ComPtr<IXMLDOMParseError> error;
        ASSERT_EQ(doc->get_parseError(&error), S_OK);
        LONG code = 0;
        error->get_errorCode(&code);
        EXPECT_EQ(code, c.errorCode);
        com::Bstr reason;
        error->get_reason(reason.ReleaseAndGetAddressOf());
        EXPECT_FALSE(reason.empty());
    }
    auto doc = create<IXMLDOMDocument2>(u"Msxml2.DOMDocument");
    VARIANT_BOOL ok;
    EXPECT_EQ(doc->loadXML(bstr(u"<a>\n<b>\n</a>"), &ok), S_FALSE);
    ComPtr<IXMLDOMParseError> error;
    doc->get_parseError(&error);
    LONG line = 0;
    error->get_line(&line);
    EXPECT_EQ(line, 3);
}

TEST(XmlDom, LoadsFromFilesUrlsStreamsAndDocuments) {
    TempFolder folder;
    // The file holds the single byte E9 for é, valid in the declared ISO-8859-1 but not as UTF-8
    // here. The expected C3 A9 therefore shows that the declaration in a file is honoured. The
    // space in the name matters for the URL below.
    std::string path =
        folder.file("in put.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xE9t\xE9</a>");
    auto doc = create<IXMLDOMDocument2>(u"Msxml2.DOMDocument.4.0");
    VARIANT_BOOL ok;
    // The same file is named twice, as a plain path and as a file URL in which %20 has to be
    // decoded to the space. folder.path serves just to build that URL; no file with %20 in its
    // name is made.
    for (std::string location : {path, "file://" + folder.path("in%20put.xml")}) {
        SCOPED_TRACE(location);
        ASSERT_EQ(doc->load(com::Variant(u16(location)), &ok), S_OK);
        EXPECT_EQ(select_Text(doc.Get(), u"/a"), "\xC3\xA9t\xC3\xA9");
    }
    auto stream = com::make_object<CMemoryStream>("<s>stream</s>");
    ASSERT_EQ(doc->load(unknown_Variant(stream.Get()), &ok), S_OK);
    EXPECT_EQ(select_Text(doc.Get(), u"/s"), "stream");

    auto copy = create<IXMLDOMDocument2>(u"Msxml2.FreeThreadedDOMDocument.4.0");
    // A document can itself be the source of a load, even across the two document classes. Equal
    // serialisations show that the content arrived whole.
    ASSERT_EQ(copy->load(unknown_Variant(doc.Get()), &ok), S_OK);
    EXPECT_EQ(xml_Of(copy.Get()), xml_Of(doc.Get()));

    // loadXML ignores a declared encoding: the text is already characters.
    ASSERT_EQ(doc->loadXML(bstr(u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\u00e9\u20ac</a>"), &ok),
              S_OK);
    // The euro sign has no code in ISO-8859-1, so its return as E2 82 AC proves that the declared
    // encoding was not applied to the string.
    EXPECT_EQ(select_Text(doc.Get(), u"/a"), "\xC3\xA9\xE2\x82\xAC");
}

TEST(XmlDom, BuildsAndSerialises) {
    auto doc = create<IXMLDOMDocument2>(u"Msxml2.DOMDocument.4.0");
    ComPtr<IXMLDOMElement> root;
    ASSERT_EQ(doc->createElement(bstr(u"root"), &root), S_OK);
    // The value holds an ampersand, a quote and both angle brackets unescaped. Escaping happens
    // when the tree is written out, which is why the expected text below has &amp;&quot;&lt;b&gt;.
    ASSERT_EQ(root->setAttribute(bstr(u"quote"), com::Variant(u"a&\"<b>")), S_OK);
    ASSERT_EQ(root->setAttribute(bstr(u"count"), com::Variant(5)), S_OK);
    // The second argument may be null when the caller does not need the appended node back. The
    // root joins the document before it has children; what is appended to it later still shows up
    // in the document.
    ASSERT_EQ(doc->appendChild(root.Get(), nullptr), S_OK);

    ComPtr<IXMLDOMNode> item;
    // The prefix in the name is bound to the URI passed beside it, and the serialised element
    // declares xmlns:g although no attribute was set for it.
    ASSERT_EQ(doc->createNode(com::Variant(int(NODE_ELEMENT)), bstr(u"g:item"), bstr(u"urn:g"), &item), S_OK);
    ComPtr<IXMLDOMText> text;
    ASSERT_EQ(doc->createTextNode(bstr(u"x < y"), &text), S_OK);
    ASSERT_EQ(item->appendChild(text.Get(), nullptr), S_OK);
    ComPtr<IXMLDOMText> more;
    ASSERT_EQ(doc->createTextNode(bstr(u" & z"), &more), S_OK);
    ASSERT_EQ(item->appendChild(more.Get(), nullptr), S_OK);
    ComPtr<IXMLDOMNode> appended;
    ASSERT_EQ(root->appendChild(item.Get(), &appended), S_OK);
    // The node handed back is the very object passed in, not a copy or a second wrapper with
    // another identity.
    EXPECT_EQ(appended.As<IUnknown>(), item.As<IUnknown>());

    // Adjacent texts stay two nodes, and both handles stay usable.
    com::Bstr data;
    // If the texts were merged, one handle would read "x < y & z" with length 9 or refer to a node
    // that is gone. Instead the first keeps its 5 characters and the second its own data.
    ASSERT_EQ(more->get_data(data.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(data.view(), u" & z");
    LONG length = 0;
    ASSERT_EQ(text->get_length(&length), S_OK);
    EXPECT_EQ(length, 5);

    EXPECT_EQ(xml_Of(root.Get()),
              "<root quote=\"a&amp;&quot;&lt;b&gt;\" count=\"5\"><g:item xmlns:g=\"urn:g\">x &lt; y &amp; "
              "z</g:item>"
              "</root>");
    // A serialised document ends with a line break, a serialised element does not. Comparisons
    // elsewhere in these tests depend on that difference.
    EXPECT_EQ(xml_Of(doc.Get()),
              "<root quote=\"a&amp;&quot;&lt;b&gt;\" count=\"5\"><g:item xmlns:g=\"urn:g\">x "
              "&lt; y &amp; z</g:item></root>\n");

    // Insert before a child, remove one.
    ComPtr<IXMLDOMElement> first;
    ASSERT_EQ(doc->createElement(bstr(u"first"), &first), S_OK);
    // The reference child travels in a variant as an IUnknown, unlike the new child, which is
    // passed as a plain interface pointer.
    ASSERT_EQ(root->insertBefore(first.Get(), unknown_Variant(item.Get()), nullptr), S_OK);
    ComPtr<IXMLDOMNode> removed;
    ASSERT_EQ(root->removeChild(item.Get(), &removed), S_OK);
    EXPECT_EQ(xml_Of(root.Get()), "<root quote=\"a&amp;&quot;&lt;b&gt;\" count=\"5\"><first/></root>");
    // The removed node keeps its content.
    EXPECT_EQ(xml_Of(item.Get()), "<g:item xmlns:g=\"urn:g\">x &lt; y &amp; z</g:item>");
}

TEST(XmlDom, RefusesWhatWouldBreakTheTree) {
    auto doc = load_Document("<root><a><b/></a></root>");
    auto other = load_Document("<other/>");
    ComPtr<IXMLDOMNode> a, b, otherRoot;
    ASSERT_EQ(doc->selectSingleNode(bstr(u"//a"), &a), S_OK);
    ASSERT_EQ(doc->selectSingleNode(bstr(u"//b"), &b), S_OK);
    ASSERT_EQ(other->selectSingleNode(bstr(u"/other"), &otherRoot), S_OK);
    ComPtr<IXMLDOMElement> second;
    // second and text are made by doc, so where they are refused below the reason is their place
    // in the tree. otherRoot is the one node here that belongs to a different document.
    ASSERT_EQ(doc->createElement(bstr(u"second"), &second), S_OK);
    ComPtr<IXMLDOMText> text;
    ASSERT_EQ(doc->createTextNode(bstr(u"t"), &text), S_OK);

    EXPECT_EQ(b->appendChild(a.Get(), nullptr), E_FAIL);                // under its own descendant
    EXPECT_EQ(a->appendChild(a.Get(), nullptr), E_FAIL);                // under itself
    EXPECT_EQ(a->appendChild(otherRoot.Get(), nullptr), E_INVALIDARG);  // from another document
    EXPECT_EQ(doc->appendChild(second.Get(), nullptr), E_FAIL);         // a second top-level element
    EXPECT_EQ(doc->appendChild(text.Get(), nullptr), E_FAIL);           // text at the top level
    EXPECT_EQ(text->appendChild(second.Get(), nullptr), E_FAIL);        // under a text
    EXPECT_EQ(a->removeChild(second.Get(), nullptr), E_INVALIDARG);     // not a child
    EXPECT_EQ(a->appendChild(nullptr, nullptr), E_INVALIDARG);
    ComPtr<IXMLDOMElement> bad;
    // The name breaks two rules of XML: it starts with a digit and contains a space.
    EXPECT_EQ(doc->createElement(bstr(u"1bad name"), &bad), E_INVALIDARG);
    ComPtr<IXMLDOMNode> node;
    // Asking createNode for an attribute is answered with E_INVALIDARG; elsewhere in these tests
    // attributes are made through setAttribute.
    EXPECT_EQ(doc->createNode(com::Variant(int(NODE_ATTRIBUTE)), bstr(u"x"), nullptr, &node), E_INVALIDARG);
    // The refused calls must leave no trace, so the tree is compared with its starting form after
    // all of them.
    EXPECT_EQ(xml_Of(doc.Get()), "<root><a><b/></a></root>\n");
}

TEST(XmlDom, HandlesOutliveRemovalReplacementAndReload) {
    auto doc = load_Document("<root><a>one<b>two</b></a></root>");
    ComPtr<IXMLDOMNode> a, b, list;
    ASSERT_EQ(doc->selectSingleNode(bstr(u"//a"), &a), S_OK);
    ASSERT_EQ(doc->selectSingleNode(bstr(u"//b"), &b), S_OK);
    ComPtr<IXMLDOMNodeList> children;
    // Taken while a still holds the text "one" and the element b. The list is read again after
    // both have been replaced.
    ASSERT_EQ(a->get_childNodes(&children), S_OK);

    // Setting the text drops all former children of a, including b. The handle to b must keep that
    // node and its content alive.
    ASSERT_EQ(a->put_text(bstr(u"replaced")), S_OK);
    EXPECT_EQ(xml_Of(a.Get()), "<a>replaced</a>");
    EXPECT_EQ(xml_Of(b.Get()), "<b>two</b>");

    VARIANT_BOOL ok;
    ASSERT_EQ(doc->loadXML(bstr(u"<new/>"), &ok), S_OK);
    EXPECT_EQ(xml_Of(a.Get()), "<a>replaced</a>");
    ComPtr<IXMLDOMNode> first;
    // The list still answers with the children it was made from: item 0 is "one", not "replaced",
    // even after the document has loaded something else.
    ASSERT_EQ(children->get_item(0, &first), S_OK);
    EXPECT_EQ(select_Text(first.Get(), u"."), "one");

    // A node of the earlier content may join the new one.
    ComPtr<IXMLDOMElement> root;
    ASSERT_EQ(doc->get_documentElement(&root), S_OK);
    // b left the tree before the reload, yet doc still counts as its owner. A node from a
    // different document object would be refused with E_INVALIDARG.
    ASSERT_EQ(root->appendChild(b.Get(), nullptr), S_OK);
    EXPECT_EQ(xml_Of(doc.Get()), "<new><b>two</b></new>\n");
}

TEST(XmlDom, MovedElementsKeepTheirNamespaces) {
    auto doc = load_Document("<r xmlns:p=\"urn:p\"><p:a><p:b/></p:a><c/></r>");
    ComPtr<IXMLDOMNode> a, c, root;
    ASSERT_EQ(doc->selectSingleNode(bstr(u"/r/*[1]"), &a), S_OK);
    ASSERT_EQ(doc->selectSingleNode(bstr(u"/r/c"), &c), S_OK);
    ASSERT_EQ(doc->selectSingleNode(bstr(u"/r"), &root), S_OK);
    ASSERT_EQ(root->removeChild(a.Get(), nullptr), S_OK);
    // The prefix was declared on r, which a has just left. The detached element gets the
    // declaration itself, or its prefix would be bound to nothing.
    EXPECT_EQ(xml_Of(a.Get()), "<p:a xmlns:p=\"urn:p\"><p:b/></p:a>");
    ASSERT_EQ(c->appendChild(a.Get(), nullptr), S_OK);
    // Back below r, the declaration there covers a again, so it is not written a second time.
    EXPECT_EQ(xml_Of(doc.Get()), "<r xmlns:p=\"urn:p\"><c><p:a><p:b/></p:a></c></r>\n");
    VARIANT_BOOL ok;
    ASSERT_EQ(doc->loadXML(bstr(u"<other/>"), &ok), S_OK);
    // A reload is not a removal: a was never taken out of c, so no declaration is added to it as
    // removeChild did above.
    EXPECT_EQ(xml_Of(a.Get()), "<p:a><p:b/></p:a>");
}

TEST(XmlDom, ExpandsInternalEntitiesButNeverLoadsExternalOnes) {
    TempFolder folder;
    std::string secret = folder.file("secret.txt", "TOP-SECRET");
    // The entity leak is declared in this separate DTD file, so it would take two loads, first the
    // DTD and then the text file, to bring the content in.
    std::string dtd = folder.file("ext.dtd", "<!ENTITY leak SYSTEM \"file://" + secret + "\">");
    auto doc = create<IXMLDOMDocument2>(u"Msxml2.DOMDocument.4.0");
    VARIANT_BOOL ok;

    ASSERT_EQ(doc->loadXML(bstr(u"<!DOCTYPE a [<!ENTITY e \"hello\">]><a>&e; world</a>"), &ok), S_OK);
    EXPECT_EQ(select_Text(doc.Get(), u"/a"), "hello world");

    std::string external = "<!DOCTYPE a [<!ENTITY x SYSTEM \"file://" + secret + "\">]><a>[&x;]</a>";
    std::string viaDtd = "<!DOCTYPE a SYSTEM \"file://" + dtd + "\"><a>[&leak;]</a>";
    for (const std::string& text : {external, viaDtd}) {
        SCOPED_TRACE(text);
        // The result is left unchecked on purpose: refusing the document and loading it without
        // the entity both pass. What counts is that the file's content does not appear. The path
        // may, as it is written in lower case and cannot match the search.
        doc->loadXML(bstr(u16(text)), &ok);
        EXPECT_EQ(xml_Of(doc.Get()).find("TOP-SECRET"), std::string::npos);
    }

    // Exponential entity expansion is stopped by libxml2's limits.
    std::string laughs = "<!DOCTYPE l [<!ENTITY l0 \"lol\">";
    // Each level refers to the one below ten times, so l1 stands for 30 characters and l12 for
    // 10^12 copies of "lol", while the source text itself stays small.
    for (int i = 1; i <= 12; ++i) {
        std::string previous = "&l" + std::to_string(i - 1) + ";";
        std::string value;
        for (int k = 0; k < 10; ++k)
            value += previous;
        laughs += "<!ENTITY l" + std::to_string(i) + " \"" + value + "\">";
    }
    laughs += "]><l>&l12;</l>";
    // The load has to end with S_FALSE, the ordinary answer for a document that cannot be loaded,
    // and not with exhausted memory.
    EXPECT_EQ(doc->loadXML(bstr(u16(laughs)), &ok), S_FALSE);
}

}  // namespace
}  // namespace xml::test
