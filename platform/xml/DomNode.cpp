/*
 * Implements the handles on single nodes, the node lists and the parse error object. Handles and
 * lists count themselves in the document while they live, which stops a load from freeing the
 * trees their raw node pointers lead into. Access to a tree happens under the document's lock, and
 * a list makes its items through the document's wrap_Node. Parse errors only read the failure they
 * hold and need no lock.
 */
#include "platform/xml/DomNode.h"

#include "platform/xml/DomTree.h"
#include "platform/xml/Guard.h"

namespace xml {

namespace {

bool is_CharacterData(xmlNodePtr node) {
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE ||
           node->type == XML_COMMENT_NODE;
}

// Compares the name with its prefix, so "href" does not find "xlink:href". The node must be an
// element; walk_Faces sees to that by refusing IXMLDOMElement on other kinds.
xmlAttrPtr find_Attribute(xmlNodePtr element, const std::string& name) {
    for (xmlAttrPtr attribute = element->properties; attribute; attribute = attribute->next)
        if (qualified_Name(reinterpret_cast<xmlNodePtr>(attribute)) == name) return attribute;
    return nullptr;
}

// A namespace declaration set as the attribute "xmlns" or "xmlns:prefix".
void declare_Namespace(xmlNodePtr element, const xmlChar* prefix, const std::string& uri) {
    // An existing declaration is changed in place, because xmlNewNs refuses a prefix the element
    // already declares. Nodes that point to it keep a valid pointer and take on the new URI. Two
    // null prefixes compare equal, which finds the default namespace.
    for (xmlNsPtr ns = element->nsDef; ns; ns = ns->next) {
        if (xmlStrEqual(ns->prefix, prefix)) {
            xmlFree(const_cast<xmlChar*>(ns->href));
            ns->href = xmlStrdup(xml_Chars(uri));
            return;
        }
    }
    if (!xmlNewNs(element, xml_Chars(uri), prefix)) throw E_OUTOFMEMORY;
}

}  // namespace

CDomNode::CDomNode(CDomDocument* document, xmlNodePtr node) : document_(document), node_(node) {
    auto lock = document_->lock();
    document_->add_Handle();
}

CDomNode::~CDomNode() {
    // The lock is a local, so it is given up before document_ is destroyed; the mutex lives inside
    // that document.
    auto lock = document_->lock();
    document_->release_Handle();
}

// One class serves every node kind, so the interfaces that do not suit the node are refused here.
// A comment answers to IXMLDOMCharacterData but not to IXMLDOMText; a CDATA section answers to
// both.
void* CDomNode::walk_Faces(REFIID iid) {
    const bool refused = (iid == __uuidof(IXMLDOMElement) && node_->type != XML_ELEMENT_NODE) ||
                         (iid == __uuidof(IXMLDOMText) && node_->type != XML_TEXT_NODE &&
                          node_->type != XML_CDATA_SECTION_NODE) ||
                         (iid == __uuidof(IXMLDOMCharacterData) && !is_CharacterData(node_));
    return refused ? nullptr : CDomNodeBase::walk_Faces(iid);
}

HRESULT CDomNode::get_tagName(BSTR* name) {
    return get_nodeName(name);
}

HRESULT CDomNode::getAttribute(BSTR name, VARIANT* value) {
    if (!value) return E_POINTER;
    VariantInit(value);
    return guard([&] {
        auto lock = document_->lock();
        xmlAttrPtr attribute = find_Attribute(node_, to_Xml(view_Of(name)));
        // A missing attribute gives VT_NULL and S_FALSE, which sets it apart from one that is
        // present but empty.
        if (!attribute) {
            V_VT(value) = VT_NULL;
            return S_FALSE;
        }
        XmlText content(xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute)));
        return com::Variant(from_Xml(content.get())).Detach(value);
    });
}

HRESULT CDomNode::setAttribute(BSTR name, VARIANT value) {
    return guard([&] {
        std::string qname = to_Xml(view_Of(name));
        com::Variant text(value);
        // Values that are not strings are stored as their text, so the number 5 becomes "5".
        check(text.ChangeType(VT_BSTR));
        std::string content = to_Xml(text.view());
        if (qname.empty() || xmlValidateQName(xml_Chars(qname), 0) != 0) return E_INVALIDARG;
        auto lock = document_->lock();
        if (qname == "xmlns") {
            declare_Namespace(node_, nullptr, content);
        } else if (qname.rfind("xmlns:", 0) == 0) {
            // Skips the six characters of "xmlns:", so "xmlns:xs" declares "xs". The name check
            // above has already turned away an empty prefix.
            declare_Namespace(node_, xml_Chars(qname) + 6, content);
        } else if (!xmlSetProp(node_, xml_Chars(qname), xml_Chars(content))) {
            // A prefix that no declaration in scope binds.
            return E_INVALIDARG;
        }
        return S_OK;
    });
}

HRESULT CDomNode::get_data(BSTR* data) {
    return get_text(data);
}

HRESULT CDomNode::put_data(BSTR data) {
    return put_text(data);
}

HRESULT CDomNode::get_length(LONG* length) {
    if (!length) return E_POINTER;
    return guard([&] {
        auto lock = document_->lock();
        XmlText content(xmlNodeGetContent(node_));
        *length = static_cast<LONG>(from_Xml(content.get()).size());
        return S_OK;
    });
}

// The nodes are a snapshot: later changes to the tree alter neither the list's length nor its
// order.
CDomNodeList::CDomNodeList(CDomDocument* document, std::vector<xmlNodePtr> nodes)
    : document_(document), nodes_(std::move(nodes)) {
    auto lock = document_->lock();
    document_->add_Handle();
}

CDomNodeList::~CDomNodeList() {
    auto lock = document_->lock();
    document_->release_Handle();
}

HRESULT CDomNodeList::get_item(LONG index, IXMLDOMNode** node) {
    if (!node) return E_POINTER;
    *node = nullptr;
    // An index outside the list is no error: it gives a null node and S_FALSE, which nextNode
    // relies on to signal the end.
    if (index < 0 || static_cast<std::size_t>(index) >= nodes_.size()) return S_FALSE;
    return guard([&] {
        auto lock = document_->lock();
        return document_->wrap_Node(nodes_[static_cast<std::size_t>(index)], node);
    });
}

HRESULT CDomNodeList::get_length(LONG* length) {
    if (!length) return E_POINTER;
    *length = static_cast<LONG>(nodes_.size());
    return S_OK;
}

HRESULT CDomNodeList::nextNode(IXMLDOMNode** node) {
    HRESULT hr = get_item(static_cast<LONG>(position_), node);
    // Moves on only after a node was delivered. With two nodes, the third call and later ones give
    // S_FALSE until reset.
    if (hr == S_OK) ++position_;
    return hr;
}

HRESULT CDomNodeList::reset() {
    position_ = 0;
    return S_OK;
}

HRESULT CDomParseError::get_errorCode(LONG* code) {
    if (!code) return E_POINTER;
    *code = failure_.code;
    return S_OK;
}

HRESULT CDomParseError::get_url(BSTR* url) {
    return make_Bstr(failure_.url, url);
}

HRESULT CDomParseError::get_reason(BSTR* reason) {
    return make_Bstr(failure_.reason, reason);
}

HRESULT CDomParseError::get_srcText(BSTR* text) {
    return make_Bstr(failure_.sourceText, text);
}

HRESULT CDomParseError::get_line(LONG* line) {
    if (!line) return E_POINTER;
    *line = failure_.line;
    return S_OK;
}

HRESULT CDomParseError::get_linepos(LONG* position) {
    if (!position) return E_POINTER;
    *position = failure_.column;
    return S_OK;
}

HRESULT CDomParseError::get_filepos(LONG* position) {
    if (!position) return E_POINTER;
    *position = 0;
    return S_OK;
}

}  // namespace xml
