// The IXMLDOMNode operations of documents and node handles.
#include <libxml/xmlsave.h>
#include <libxml/xpath.h>

#include "platform/text/text.h"
#include "platform/xml/DomNode.h"
#include "platform/xml/DomTree.h"
#include "platform/xml/Guard.h"

namespace xml {

namespace {

// Decides between two treatments: get_nodeValue answers VT_NULL and put_nodeValue fails for the
// kinds refused here, while put_text replaces the children of an element or fragment instead of a
// stored value.
bool has_Value(xmlNodePtr node) {
    switch (node->type) {
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_COMMENT_NODE:
        case XML_PI_NODE:
        case XML_ATTRIBUTE_NODE:
            return true;
        default:
            return false;
    }
}

// For an element, xmlNodeGetContent joins the text of its descendants: "x" followed by a child
// element holding "y" gives "xy". The string it returns is newly allocated, so XmlText holds it
// while it is converted.
std::u16string content_Of(xmlNodePtr node) {
    XmlText content(xmlNodeGetContent(node));
    return from_Xml(content.get());
}

// The value of a text, comment, PI or attribute node, taken literally (no entity references).
void set_Value(xmlNodePtr node, const std::string& value) {
    if (node->type == XML_ATTRIBUTE_NODE) {
        auto* attribute = reinterpret_cast<xmlAttrPtr>(node);
        // The value is set through the element that carries the attribute, so an attribute without
        // one cannot be changed.
        if (!attribute->parent) throw E_FAIL;
        // Finds the attribute again by name and namespace and replaces its text in place, so the
        // xmlAttr that a handle points to remains. xmlNodeSetContent would parse entity references
        // in an attribute's value, hence the separate branch.
        if (!xmlSetNsProp(attribute->parent, attribute->ns, attribute->name, xml_Chars(value)))
            throw E_OUTOFMEMORY;
        return;
    }
    // For these kinds libxml2 stores the string as it is, so an ampersand needs no escaping by the
    // caller.
    xmlNodeSetContent(node, xml_Chars(value));
}

// Lets a caller pass more than strings: a VT_I4 of 5 becomes "5". A value that has no string form
// fails in check, before the node has been touched.
std::string text_Of(VARIANT value) {
    com::Variant text(value);
    check(text.ChangeType(VT_BSTR));
    return to_Xml(text.view());
}

// Common exit of the navigation methods. They pass a null node for "no such node" and leave the
// result for that case to wrap_Node.
HRESULT hand_Out(CDomDocument& owner, xmlNodePtr node, IXMLDOMNode** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return owner.wrap_Node(node, out);
}

// Moves child under parent before `before`, with the DOM's rules for what may go where.
HRESULT insert_Node(xmlNodePtr parent, xmlNodePtr child, xmlNodePtr before) {
    // Both insertBefore and appendChild end up here. The checks come before the first change to
    // the tree, so a refused insertion leaves child where it was.
    if (!is_Container(parent)) return E_FAIL;
    switch (child->type) {
        case XML_ELEMENT_NODE:
        case XML_TEXT_NODE:
        case XML_CDATA_SECTION_NODE:
        case XML_PI_NODE:
        case XML_COMMENT_NODE:
            break;
        default:
            return E_FAIL;
    }
    // The walk starts at parent itself, so a node can go neither into itself nor into one of its
    // descendants; either would close the tree into a loop.
    for (xmlNodePtr ancestor = parent; ancestor; ancestor = ancestor->parent)
        if (ancestor == child) return E_FAIL;
    // Putting a node before itself changes nothing. Past this point it would be unlinked and then
    // linked with itself as its next sibling.
    if (child == before) return S_OK;
    if (is_Document(parent)) {
        // Character data needs an element around it; comments and processing instructions may
        // stand directly under the document.
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) return E_FAIL;
        // Only one top-level element.
        xmlNodePtr root = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(parent));
        // The test against child lets the present root element be moved, for example to the other
        // side of a top-level comment.
        if (child->type == XML_ELEMENT_NODE && root && root != child) return E_FAIL;
    }
    // link_Child overwrites the parent and sibling pointers without repairing the old neighbours,
    // so the old links have to be undone first. A node without a parent is already detached.
    if (child->parent) unlink_Node(child);
    link_Child(parent, child, before);
    return S_OK;
}

// Backs get_xml. The XML declaration is left out: it would name UTF-8, while the caller receives
// UTF-16.
std::u16string serialize(xmlNodePtr node) {
    std::unique_ptr<xmlBuffer, decltype(&xmlBufferFree)> buffer(xmlBufferCreate(), xmlBufferFree);
    if (!buffer) throw E_OUTOFMEMORY;
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL);
    if (!save) throw E_OUTOFMEMORY;
    if (is_Document(node))
        xmlSaveDoc(save, reinterpret_cast<xmlDocPtr>(node));
    else
        xmlSaveTree(save, node);
    // Closing the context flushes what it still holds into the buffer, so the buffer may be read
    // only after this.
    xmlSaveClose(save);
    std::u16string text = from_Xml(xmlBufferContent(buffer.get()), xmlBufferLength(buffer.get()));
    // libxml2 writes an attribute with the blank that separates it from the element name, as in "
    // id=" and the value; the blank is dropped here.
    if (node->type == XML_ATTRIBUTE_NODE && !text.empty() && text.front() == u' ') text.erase(0, 1);
    return text;
}

// Takes the place of libxml2's default reporting, which prints to stderr. The caller learns of a
// bad expression from the missing result.
void ignore_XPathError(void*, xmlErrorPtr) {}

// The nodes an XPath expression selects from node (namespace nodes left out); E_FAIL for an expression that
// does not parse or gives no node set.
std::vector<xmlNodePtr> select(xmlNodePtr node, BSTR query) {
    std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> context(xmlXPathNewContext(node->doc),
                                                                             xmlXPathFreeContext);
    if (!context) throw E_OUTOFMEMORY;
    // Relative paths start at this node: "item/name" looks among its children, while a path with a
    // leading slash starts at the document.
    context->node = node;
    context->error = ignore_XPathError;
    std::string expression = to_Xml(view_Of(query));
    std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> result(
        xmlXPathEvalExpression(xml_Chars(expression), context.get()), xmlXPathFreeObject);
    // An expression can be valid and still fail here: "count(item)" gives a number, not nodes. A
    // path that matches nothing is no error and yields an empty vector.
    if (!result || result->type != XPATH_NODESET) throw E_FAIL;
    std::vector<xmlNodePtr> nodes;
    // An empty result may come with no node set allocated at all.
    if (xmlNodeSetPtr set = result->nodesetval) {
        // A namespace entry is an xmlNs behind a cast pointer, a copy that is freed with the XPath
        // result, so it must not reach a handle.
        for (int i = 0; i < set->nodeNr; ++i)
            if (set->nodeTab[i]->type != XML_NAMESPACE_DECL) nodes.push_back(set->nodeTab[i]);
    }
    return nodes;
}

// Checks the kind before reading ns, because a document is an xmlDoc and has other fields in that
// place. Null means the node is in no namespace or is of a kind that has none.
xmlNsPtr namespace_Of(xmlNodePtr node) {
    if (node->type == XML_ELEMENT_NODE) return node->ns;
    if (node->type == XML_ATTRIBUTE_NODE) return reinterpret_cast<xmlAttrPtr>(node)->ns;
    return nullptr;
}

}  // namespace

// Tells this layer's nodes from foreign implementations of the DOM interfaces, which have no
// xmlNode to offer. The returned pointer borrows the reference in holder, so holder must outlive
// its use.
IXmlNodeSource* as_NodeSource(IUnknown* object, ComPtr<IXmlNodeSource>* holder) {
    if (!object || FAILED(object->QueryInterface(holder->ReleaseAndGetAddressOf()))) return nullptr;
    return holder->Get();
}

// Dumps a node as UTF-8 bytes of a whole document, together with the URL of the document it came
// from. The owner's lock is held throughout because the live tree is read until the end.
SerializedNode serialize_Node(IXmlNodeSource* source) {
    auto lock = source->get_Owner()->lock();
    xmlNodePtr node = source->get_XmlNode();
    SerializedNode result;
    if (node->doc && node->doc->URL) result.url = reinterpret_cast<const char*>(node->doc->URL);
    // An element goes as a document of its own, with the declarations of its ancestors that it uses.
    DocPtr copy;
    // A document's own doc field points to itself, so a document is dumped directly and only other
    // nodes take the detour through a copy.
    xmlDocPtr doc = node->doc;
    if (!is_Document(node)) {
        copy.reset(xmlNewDoc(BAD_CAST "1.0"));
        if (!copy) throw E_OUTOFMEMORY;
        // A deep copy is needed because xmlDocSetRootElement would otherwise pull the node out of
        // the tree it lives in.
        xmlNodePtr root = xmlDocCopyNode(node, copy.get(), 1);
        if (!root) throw E_OUTOFMEMORY;
        xmlDocSetRootElement(copy.get(), root);
        if (root->type == XML_ELEMENT_NODE) xmlReconciliateNs(copy.get(), root);
        doc = copy.get();
    }
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc, &bytes, &size, "UTF-8");
    // Takes charge of the dumped buffer at once, so it is released even if the assignment below
    // throws.
    XmlText owned(bytes);
    if (!bytes) throw E_OUTOFMEMORY;
    result.bytes.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    return result;
}

// As in the methods that follow, the owner's lock is taken before the tree is touched, since the
// handles of one document share that tree.
template <class Base>
HRESULT CDomNodeBase<Base>::get_nodeName(BSTR* name) {
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        xmlNodePtr node = this->get_XmlNode();
        switch (node->type) {
            case XML_ELEMENT_NODE:
            case XML_ATTRIBUTE_NODE:
                return make_Bstr(text::from_Utf8(qualified_Name(node)), name);
            case XML_TEXT_NODE:
                return make_Bstr(u"#text", name);
            case XML_CDATA_SECTION_NODE:
                return make_Bstr(u"#cdata-section", name);
            case XML_COMMENT_NODE:
                return make_Bstr(u"#comment", name);
            case XML_DOCUMENT_NODE:
            case XML_HTML_DOCUMENT_NODE:
                return make_Bstr(u"#document", name);
            case XML_DOCUMENT_FRAG_NODE:
                return make_Bstr(u"#document-fragment", name);
            default:
                // The remaining kinds go by their stored name: a processing instruction gives its
                // target, a document type its own name.
                return make_Bstr(from_Xml(node->name), name);
        }
    });
}

template <class Base>
HRESULT CDomNodeBase<Base>::get_nodeValue(VARIANT* value) {
    if (!value) return E_POINTER;
    // Initialised before anything can fail, so the caller finds VT_EMPTY after an error.
    VariantInit(value);
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        xmlNodePtr node = this->get_XmlNode();
        // Elements and documents have no value of their own; their joined text comes from
        // get_text. S_FALSE is still a success code, so the caller has to look at the type.
        if (!has_Value(node)) {
            V_VT(value) = VT_NULL;
            return S_FALSE;
        }
        return com::Variant(content_Of(node)).Detach(value);
    });
}

template <class Base>
HRESULT CDomNodeBase<Base>::put_nodeValue(VARIANT value) {
    return guard([&] {
        // Converted ahead of the lock, as it needs nothing from the tree.
        std::string text = text_Of(value);
        auto lock = this->get_Owner()->lock();
        xmlNodePtr node = this->get_XmlNode();
        if (!has_Value(node)) return E_FAIL;
        set_Value(node, text);
        return S_OK;
    });
}

template <class Base>
HRESULT CDomNodeBase<Base>::get_nodeType(DOMNodeType* type) {
    if (!type) return E_POINTER;
    auto lock = this->get_Owner()->lock();
    *type = dom_Type(this->get_XmlNode());
    return S_OK;
}

template <class Base>
HRESULT CDomNodeBase<Base>::get_parentNode(IXMLDOMNode** parent) {
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        xmlNodePtr node = this->get_XmlNode();
        // libxml2 sets an attribute's parent to its element, but in the DOM an attribute has no
        // parent.
        return hand_Out(*this->get_Owner(), node->type == XML_ATTRIBUTE_NODE ? nullptr : node->parent,
                        parent);
    });
}

// Collects the visible children under the lock and hands the list those pointers as they stand at
// this moment.
template <class Base>
HRESULT CDomNodeBase<Base>::get_childNodes(IXMLDOMNodeList** children) {
    if (!children) return E_POINTER;
    *children = nullptr;
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        std::vector<xmlNodePtr> nodes;
        for (xmlNodePtr child = first_Child(this->get_XmlNode()); child; child = next_Sibling(child))
            nodes.push_back(child);
        *children = com::make_object<CDomNodeList>(this->get_Owner(), std::move(nodes)).Detach();
        return S_OK;
    });
}

template <class Base>
HRESULT CDomNodeBase<Base>::get_firstChild(IXMLDOMNode** child) {
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        return hand_Out(*this->get_Owner(), first_Child(this->get_XmlNode()), child);
    });
}

// Walks backwards from the last libxml2 child, so a hidden node at the end does not hide the
// visible one before it.
template <class Base>
HRESULT CDomNodeBase<Base>::get_lastChild(IXMLDOMNode** child) {
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        return hand_Out(*this->get_Owner(), last_Child(this->get_XmlNode()), child);
    });
}

template <class Base>
HRESULT CDomNodeBase<Base>::get_previousSibling(IXMLDOMNode** sibling) {
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        return hand_Out(*this->get_Owner(), previous_Sibling(this->get_XmlNode()), sibling);
    });
}

template <class Base>
HRESULT CDomNodeBase<Base>::get_nextSibling(IXMLDOMNode** sibling) {
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        return hand_Out(*this->get_Owner(), next_Sibling(this->get_XmlNode()), sibling);
    });
}

// Moves newChild, which may still sit elsewhere in the same document, under this node. A node of
// another document is refused, and so is a reference node that is not a child of this one.
template <class Base>
HRESULT CDomNodeBase<Base>::insertBefore(IXMLDOMNode* newChild, VARIANT refChild, IXMLDOMNode** inserted) {
    if (inserted) *inserted = nullptr;
    return guard([&]() -> HRESULT {
        CDomDocument* owner = this->get_Owner();
        auto lock = owner->lock();
        // The holders keep both arguments' node interfaces referenced until the insertion is done.
        ComPtr<IXmlNodeSource> childHolder, beforeHolder;
        IXmlNodeSource* child = as_NodeSource(newChild, &childHolder);
        if (!child || child->get_Owner() != owner) return E_INVALIDARG;
        xmlNodePtr parent = this->get_XmlNode();
        xmlNodePtr before = nullptr;
        // Only a non-null VT_UNKNOWN names a reference node. VT_EMPTY, VT_NULL and a null
        // VT_UNKNOWN leave before null, which appends.
        if (V_VT(&refChild) == VT_UNKNOWN && V_UNKNOWN(&refChild)) {
            IXmlNodeSource* reference = as_NodeSource(V_UNKNOWN(&refChild), &beforeHolder);
            if (!reference || reference->get_Owner() != owner) return E_INVALIDARG;
            before = reference->get_XmlNode();
            // The parent test alone would let an attribute through, since its parent is the
            // element too; is_Visible rules it out.
            if (before->parent != parent || !is_Visible(before)) return E_INVALIDARG;
        } else if (V_VT(&refChild) != VT_EMPTY && V_VT(&refChild) != VT_NULL &&
                   V_VT(&refChild) != VT_UNKNOWN) {
            return E_INVALIDARG;
        }
        HRESULT hr = insert_Node(parent, child->get_XmlNode(), before);
        if (FAILED(hr) || !inserted) return hr;
        // Returns the object the caller passed in, with a new reference, and creates no second
        // handle.
        return newChild->QueryInterface(inserted);
    });
}

// Both the owner and the parent are checked first, so a node from elsewhere gives E_INVALIDARG and
// the tree stays as it was.
template <class Base>
HRESULT CDomNodeBase<Base>::removeChild(IXMLDOMNode* child, IXMLDOMNode** removed) {
    if (removed) *removed = nullptr;
    return guard([&]() -> HRESULT {
        CDomDocument* owner = this->get_Owner();
        auto lock = owner->lock();
        ComPtr<IXmlNodeSource> holder;
        IXmlNodeSource* source = as_NodeSource(child, &holder);
        if (!source || source->get_Owner() != owner) return E_INVALIDARG;
        xmlNodePtr node = source->get_XmlNode();
        if (node->parent != this->get_XmlNode() || !is_Visible(node)) return E_INVALIDARG;
        unlink_Node(node);
        // Once unlinked, the node no longer belongs to the tree, yet child still points to it; the
        // document takes it over.
        owner->adopt_Orphan(node);
        return removed ? child->QueryInterface(removed) : S_OK;
    });
}

template <class Base>
HRESULT CDomNodeBase<Base>::appendChild(IXMLDOMNode* newChild, IXMLDOMNode** appended) {
    // An empty variant is insertBefore's sign for "at the end", so the two methods share one set
    // of rules.
    VARIANT end;
    VariantInit(&end);
    return insertBefore(newChild, end, appended);
}

// The answer is given twice, in has and as S_OK or S_FALSE. Both codes pass SUCCEEDED, so that
// macro does not tell them apart.
template <class Base>
HRESULT CDomNodeBase<Base>::hasChildNodes(VARIANT_BOOL* has) {
    if (!has) return E_POINTER;
    auto lock = this->get_Owner()->lock();
    bool any = first_Child(this->get_XmlNode()) != nullptr;
    *has = any ? VARIANT_TRUE : VARIANT_FALSE;
    return any ? S_OK : S_FALSE;
}

template <class Base>
HRESULT CDomNodeBase<Base>::get_ownerDocument(IXMLDOMDocument** document) {
    if (!document) return E_POINTER;
    *document = nullptr;
    // A document belongs to no document.
    if (is_Document(this->get_XmlNode())) return S_FALSE;
    // The reference that QueryInterface adds belongs to the caller.
    return this->get_Owner()->QueryInterface(__uuidof(IXMLDOMDocument), reinterpret_cast<void**>(document));
}

template <class Base>
HRESULT CDomNodeBase<Base>::get_text(BSTR* text) {
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        return make_Bstr(content_Of(this->get_XmlNode()), text);
    });
}

// Works in three ways: nodes with a value have it replaced, elements and fragments trade their
// children for one text node, and other kinds, such as documents, fail.
template <class Base>
HRESULT CDomNodeBase<Base>::put_text(BSTR text) {
    return guard([&] {
        CDomDocument* owner = this->get_Owner();
        auto lock = owner->lock();
        xmlNodePtr node = this->get_XmlNode();
        std::string value = to_Xml(view_Of(text));
        if (has_Value(node)) {
            set_Value(node, value);
            return S_OK;
        }
        if (node->type != XML_ELEMENT_NODE && node->type != XML_DOCUMENT_FRAG_NODE) return E_FAIL;
        // The old children stay alive for handles that still point to them.
        for (xmlNodePtr child = node->children, next; child; child = next) {
            // Read before the unlinking, which clears the child's sibling pointers. The loop
            // follows the raw links, so hidden children go as well.
            next = child->next;
            unlink_Node(child);
            owner->adopt_Orphan(child);
        }
        // An empty string leaves the element with no children at all, not with an empty text node.
        if (!value.empty()) {
            // The text is taken literally, so a "<" in it stays a character and is escaped on
            // output.
            xmlNodePtr textNode =
                xmlNewDocTextLen(node->doc, xml_Chars(value), static_cast<int>(value.size()));
            if (!textNode) throw E_OUTOFMEMORY;
            link_Child(node, textNode, nullptr);
        }
        return S_OK;
    });
}

template <class Base>
HRESULT CDomNodeBase<Base>::get_xml(BSTR* xml) {
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        return make_Bstr(serialize(this->get_XmlNode()), xml);
    });
}

template <class Base>
HRESULT CDomNodeBase<Base>::selectNodes(BSTR query, IXMLDOMNodeList** nodes) {
    if (!nodes) return E_POINTER;
    *nodes = nullptr;
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        *nodes =
            com::make_object<CDomNodeList>(this->get_Owner(), select(this->get_XmlNode(), query)).Detach();
        return S_OK;
    });
}

template <class Base>
HRESULT CDomNodeBase<Base>::selectSingleNode(BSTR query, IXMLDOMNode** node) {
    if (!node) return E_POINTER;
    *node = nullptr;
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        // The whole node set is evaluated, and its first entry is handed out; no match passes a
        // null node on.
        std::vector<xmlNodePtr> found = select(this->get_XmlNode(), query);
        return hand_Out(*this->get_Owner(), found.empty() ? nullptr : found.front(), node);
    });
}

template <class Base>
HRESULT CDomNodeBase<Base>::get_namespaceURI(BSTR* uri) {
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        xmlNsPtr ns = namespace_Of(this->get_XmlNode());
        return make_Bstr(ns ? from_Xml(ns->href) : std::u16string(), uri);
    });
}

template <class Base>
HRESULT CDomNodeBase<Base>::get_prefix(BSTR* prefix) {
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        xmlNsPtr ns = namespace_Of(this->get_XmlNode());
        // In a default namespace ns is set but its prefix is null, so from_Xml is then called with
        // null.
        return make_Bstr(ns ? from_Xml(ns->prefix) : std::u16string(), prefix);
    });
}

template <class Base>
HRESULT CDomNodeBase<Base>::get_baseName(BSTR* name) {
    return guard([&] {
        auto lock = this->get_Owner()->lock();
        xmlNodePtr node = this->get_XmlNode();
        // libxml2 keeps the prefix in ns and not in name, so for "p:item" the stored name is
        // already "item".
        switch (node->type) {
            case XML_ELEMENT_NODE:
            case XML_ATTRIBUTE_NODE:
            case XML_PI_NODE:
            case XML_ENTITY_REF_NODE:
                return make_Bstr(from_Xml(node->name), name);
            default:
                return make_Bstr(u"", name);
        }
    });
}

// The template's bodies are in a source file, so each base in use has to be instantiated here;
// another base without its line would fail to link. The second is CDomNode's.
template class CDomNodeBase<com::ComObject<IXMLDOMDocument2, IXmlNodeSource>>;
template class CDomNodeBase<com::ComObject<IXMLDOMElement, IXMLDOMText, IXmlNodeSource>>;

}  // namespace xml
