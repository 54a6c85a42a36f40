/*
 * Implements the document object: it creates nodes, loads new content and hands out handles on
 * nodes. A load parses into a separate libxml2 tree without holding this document's lock, then
 * finish_Load swaps the tree in under it; a failed parse leaves an empty document and a failure
 * for get_parseError to report. Newly created nodes belong to no tree, so they are recorded as
 * orphans before a handle is made. Replaced trees are kept while handles are alive.
 */
#include "platform/xml/DomDocument.h"

#include "platform/xml/DomNode.h"
#include "platform/xml/DomTree.h"
#include "platform/xml/Guard.h"

namespace xml {

namespace {

// Throws instead of returning null, so doc_ always has a tree to point to once construction has
// succeeded.
DocPtr new_Document() {
    DocPtr doc(xmlNewDoc(BAD_CAST "1.0"));
    if (!doc) throw E_OUTOFMEMORY;
    return doc;
}

}  // namespace

CDomDocument::CDomDocument() {
    init_Library();
    doc_ = new_Document().release();
}

CDomDocument::~CDomDocument() {
    // Orphans go before the documents: xmlFreeNode looks at the node's document to tell which
    // strings belong to its dictionary.
    free_ParentlessOrphans();
    xmlFreeDoc(doc_);
    for (xmlDocPtr doc : retired_)
        xmlFreeDoc(doc);
}

void CDomDocument::free_ParentlessOrphans() {
    // Parents are read before anything is freed: an orphan may hang below another one.
    std::vector<xmlNodePtr> roots;
    // Only roots are freed here, since xmlFreeNode takes the whole subtree along. If orphan B was
    // attached below orphan A, freeing both would free B twice; a node attached to a document goes
    // with that document.
    for (xmlNodePtr node : orphans_)
        if (!node->parent) roots.push_back(node);
    orphans_.clear();
    for (xmlNodePtr node : roots)
        xmlFreeNode(node);
}

HRESULT CDomDocument::wrap_Node(xmlNodePtr node, IXMLDOMNode** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!node) return S_FALSE;
    // The document stands for its own node, so no CDomNode is made for it and handles_ does not
    // change.
    if (node == get_XmlNode()) {
        *out = static_cast<IXMLDOMDocument2*>(this);
        AddRef();
        return S_OK;
    }
    *out = static_cast<IXMLDOMElement*>(com::make_object<CDomNode>(this, node).Detach());
    return S_OK;
}

// The caller holds the lock. Suppose tree A is current and a handle is alive: loading B moves A to
// retired_. If no handle is left when C is loaded, the orphans, B and A are all freed.
void CDomDocument::replace_Document(DocPtr doc) {
    if (handles_ == 0) {
        // Nothing points into the old documents any more.
        free_ParentlessOrphans();
        xmlFreeDoc(doc_);
        for (xmlDocPtr old : retired_)
            xmlFreeDoc(old);
        retired_.clear();
    } else {
        // Should push_back throw, doc_ is unchanged and doc still owns the new tree.
        retired_.push_back(doc_);
    }
    doc_ = doc.release();
}

HRESULT CDomDocument::finish_Load(DocPtr doc, const ParseFailure& failure, VARIANT_BOOL* success) {
    auto guard = lock();
    bool loaded = doc != nullptr;
    // new_Document runs before anything is replaced, so running out of memory here keeps the
    // current tree.
    replace_Document(loaded ? std::move(doc) : new_Document());
    lastFailure_ = loaded ? ParseFailure{} : failure;
    if (success) *success = loaded ? VARIANT_TRUE : VARIANT_FALSE;
    // A document that does not parse is no error to COM: the caller gets S_FALSE and
    // VARIANT_FALSE.
    return loaded ? S_OK : S_FALSE;
}

HRESULT CDomDocument::get_documentElement(IXMLDOMElement** element) {
    if (!element) return E_POINTER;
    *element = nullptr;
    return guard([&]() -> HRESULT {
        // The mutex has to be recursive: wrap_Node constructs a CDomNode, whose constructor takes
        // the same lock again.
        auto guard = lock();
        xmlNodePtr root = xmlDocGetRootElement(doc_);
        if (!root) return S_FALSE;
        ComPtr<IXMLDOMNode> node;
        check(wrap_Node(root, &node));
        return node->QueryInterface(element);
    });
}

HRESULT CDomDocument::createElement(BSTR tagName, IXMLDOMElement** element) {
    if (!element) return E_POINTER;
    *element = nullptr;
    VARIANT type;
    VariantInit(&type);
    V_VT(&type) = VT_I4;
    V_I4(&type) = NODE_ELEMENT;
    ComPtr<IXMLDOMNode> node;
    // No namespace is passed, so a tag name such as "a:b" becomes the element's whole name.
    HRESULT hr = createNode(type, tagName, nullptr, &node);
    return FAILED(hr) ? hr : node->QueryInterface(element);
}

HRESULT CDomDocument::createTextNode(BSTR data, IXMLDOMText** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    return guard([&] {
        std::string value = to_Xml(view_Of(data));
        auto guard = lock();
        xmlNodePtr node = xmlNewDocTextLen(doc_, xml_Chars(value), static_cast<int>(value.size()));
        if (!node) throw E_OUTOFMEMORY;
        // Recorded before wrapping, so the node still has an owner if making the handle fails.
        adopt_Orphan(node);
        ComPtr<IXMLDOMNode> handle;
        check(wrap_Node(node, &handle));
        return handle->QueryInterface(text);
    });
}

HRESULT CDomDocument::createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) {
    if (!node) return E_POINTER;
    *node = nullptr;
    return guard([&]() -> HRESULT {
        // Any type value that ChangeType can turn into an integer is accepted; after that only
        // text and element nodes can be made.
        com::Variant kind(type);
        if (FAILED(kind.ChangeType(VT_I4))) return E_INVALIDARG;
        if (V_I4(&kind) == NODE_TEXT) {
            ComPtr<IXMLDOMText> text;
            // A text node starts empty; name and namespaceURI are ignored for it.
            check(createTextNode(nullptr, &text));
            return text->QueryInterface(node);
        }
        if (V_I4(&kind) != NODE_ELEMENT) return E_INVALIDARG;
        std::string qname = to_Xml(view_Of(name));
        std::string uri = to_Xml(view_Of(namespaceURI));
        if (qname.empty() || xmlValidateQName(xml_Chars(qname), 0) != 0) return E_INVALIDARG;
        // With a namespace, "svg:rect" splits into prefix "svg" and local name "rect"; "rect"
        // alone has no prefix and gets a default declaration.
        std::size_t colon = qname.find(':');
        // Without a namespace the name is kept whole, prefix and all.
        std::string local = uri.empty() || colon == std::string::npos ? qname : qname.substr(colon + 1);
        std::string prefix =
            uri.empty() || colon == std::string::npos ? std::string() : qname.substr(0, colon);
        auto guard = lock();
        xmlNodePtr element = xmlNewDocNode(doc_, nullptr, xml_Chars(local), nullptr);
        if (!element) throw E_OUTOFMEMORY;
        adopt_Orphan(element);
        if (!uri.empty()) {
            // The element carries its own declaration, so its namespace pointer stays valid
            // wherever the node is attached within this document.
            xmlNsPtr ns = xmlNewNs(element, xml_Chars(uri), prefix.empty() ? nullptr : xml_Chars(prefix));
            if (!ns) throw E_OUTOFMEMORY;
            xmlSetNs(element, ns);
        }
        return wrap_Node(element, node);
    });
}

// load and loadXML finish parsing before they return, so one constant serves at any time.
HRESULT CDomDocument::get_readyState(LONG* state) {
    if (!state) return E_POINTER;
    *state = 4;
    return S_OK;
}

HRESULT CDomDocument::get_parseError(IXMLDOMParseError** error) {
    if (!error) return E_POINTER;
    *error = nullptr;
    return guard([&] {
        // finish_Load rewrites lastFailure_ under this lock; after a successful load it holds a
        // default ParseFailure.
        auto guard = lock();
        *error = com::make_object<CDomParseError>(lastFailure_).Detach();
        return S_OK;
    });
}

HRESULT CDomDocument::get_async(VARIANT_BOOL* async) {
    if (!async) return E_POINTER;
    auto guard = lock();
    *async = async_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CDomDocument::put_async(VARIANT_BOOL async) {
    auto guard = lock();
    async_ = async != VARIANT_FALSE;
    return S_OK;
}

// A string is taken as a file to open, not as XML text, which is what loadXML is for. Objects are
// tried first as one of the layer's own nodes, then as a stream. An unsupported source returns
// before finish_Load, so the current tree and the last failure stay as they were.
HRESULT CDomDocument::load(VARIANT source, VARIANT_BOOL* success) {
    if (success) *success = VARIANT_FALSE;
    return guard([&]() -> HRESULT {
        ParseFailure failure;
        DocPtr doc;
        if (V_VT(&source) == VT_BSTR) {
            doc = parse_File(view_Of(V_BSTR(&source)), kDomParseOptions, &failure);
        } else if (V_VT(&source) == VT_UNKNOWN && V_UNKNOWN(&source)) {
            ComPtr<IXmlNodeSource> holder;
            if (IXmlNodeSource* node = as_NodeSource(V_UNKNOWN(&source), &holder)) {
                // Serialised under the other document's lock, parsed outside of both.
                SerializedNode copy = serialize_Node(node);
                doc = parse_Memory(copy.bytes, copy.url.empty() ? nullptr : copy.url.c_str(),
                                   kDomParseOptions, &failure);
            } else if (ComPtr<ISequentialStream> stream = as_Stream(V_UNKNOWN(&source))) {
                doc = parse_Stream(stream.Get(), nullptr, kDomParseOptions, &failure);
            } else {
                return E_INVALIDARG;
            }
        } else {
            return E_INVALIDARG;
        }
        return finish_Load(std::move(doc), failure, success);
    });
}

HRESULT CDomDocument::loadXML(BSTR xml, VARIANT_BOOL* success) {
    if (success) *success = VARIANT_FALSE;
    return guard([&] {
        ParseFailure failure;
        std::string bytes = to_Xml(view_Of(xml));
        // The text has already been recoded by to_Xml, so an encoding named in its XML
        // declaration, such as UTF-16, no longer matches the bytes and must be ignored.
        DocPtr doc = parse_Memory(bytes, nullptr, kDomParseOptions | XML_PARSE_IGNORE_ENC, &failure);
        return finish_Load(std::move(doc), failure, success);
    });
}

HRESULT CDomDocument::get_validateOnParse(VARIANT_BOOL* validate) {
    if (!validate) return E_POINTER;
    auto guard = lock();
    *validate = validateOnParse_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CDomDocument::put_validateOnParse(VARIANT_BOOL validate) {
    auto guard = lock();
    validateOnParse_ = validate != VARIANT_FALSE;
    return S_OK;
}

HRESULT CDomDocument::get_resolveExternals(VARIANT_BOOL* resolve) {
    if (!resolve) return E_POINTER;
    auto guard = lock();
    *resolve = resolveExternals_ ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CDomDocument::put_resolveExternals(VARIANT_BOOL resolve) {
    auto guard = lock();
    resolveExternals_ = resolve != VARIANT_FALSE;
    return S_OK;
}

// Nothing is stored: "XPath" is the one value accepted, with exact case, so getProperty can answer
// with a constant.
HRESULT CDomDocument::setProperty(BSTR name, VARIANT value) {
    if (view_Of(name) != u"SelectionLanguage") return E_INVALIDARG;
    return V_VT(&value) == VT_BSTR && view_Of(V_BSTR(&value)) == u"XPath" ? S_OK : E_INVALIDARG;
}

HRESULT CDomDocument::getProperty(BSTR name, VARIANT* value) {
    if (!value) return E_POINTER;
    VariantInit(value);
    if (view_Of(name) != u"SelectionLanguage") return E_INVALIDARG;
    return guard([&] { return com::Variant(u"XPath").Detach(value); });
}

}  // namespace xml
