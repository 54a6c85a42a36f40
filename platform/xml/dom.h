// The XML document object model: documents, nodes, elements, text, node lists and parse errors, with the
// names and results of MSXML's DOM (the subset the libraries use), over libxml2.
//
// A node object is a handle on one node of a document and keeps its document alive; two handles of the same
// node are different objects. Nodes that are created or removed stay owned by their document until it goes.
// Every operation of a document and of its nodes may be called from any thread: the document serialises them.
//
// Parsing never fetches anything from the network and never loads external entities or external DTDs;
// internal entities are expanded within libxml2's limits, CDATA sections become text (as XSLT sees them),
// and white space is kept. XPath 1.0 is the selection language.
#pragma once

#include "platform/com/variant.h"

enum DOMNodeType : int {
    NODE_INVALID = 0,
    NODE_ELEMENT = 1,
    NODE_ATTRIBUTE = 2,
    NODE_TEXT = 3,
    NODE_CDATA_SECTION = 4,
    NODE_ENTITY_REFERENCE = 5,
    NODE_ENTITY = 6,
    NODE_PROCESSING_INSTRUCTION = 7,
    NODE_COMMENT = 8,
    NODE_DOCUMENT = 9,
    NODE_DOCUMENT_TYPE = 10,
    NODE_DOCUMENT_FRAGMENT = 11,
    NODE_NOTATION = 12,
};

struct IXMLDOMDocument;
struct IXMLDOMNodeList;

struct IXMLDOMNode : IUnknown {
    TAV_INTERFACE(IXMLDOMNode, IUnknown, "2933BF80-7B36-11D2-B20E-00C04F983E60")
    // The qualified name of an element or attribute, "#text", "#comment", "#document", a PI's target, ...
    virtual HRESULT get_nodeName(BSTR* name) = 0;
    // Text, comment, PI and attribute nodes: their text (VT_BSTR); others VT_NULL.
    virtual HRESULT get_nodeValue(VARIANT* value) = 0;
    virtual HRESULT put_nodeValue(VARIANT value) = 0;
    virtual HRESULT get_nodeType(DOMNodeType* type) = 0;
    // Null and S_FALSE where there is none.
    virtual HRESULT get_parentNode(IXMLDOMNode** parent) = 0;
    virtual HRESULT get_childNodes(IXMLDOMNodeList** children) = 0;
    virtual HRESULT get_firstChild(IXMLDOMNode** child) = 0;
    virtual HRESULT get_lastChild(IXMLDOMNode** child) = 0;
    virtual HRESULT get_previousSibling(IXMLDOMNode** sibling) = 0;
    virtual HRESULT get_nextSibling(IXMLDOMNode** sibling) = 0;
    // refChild: a node (VT_UNKNOWN) to insert before, or empty/null to append. The inserted node is moved
    // from where it was; it must belong to the same document.
    virtual HRESULT insertBefore(IXMLDOMNode* newChild, VARIANT refChild, IXMLDOMNode** inserted) = 0;
    virtual HRESULT removeChild(IXMLDOMNode* child, IXMLDOMNode** removed) = 0;
    virtual HRESULT appendChild(IXMLDOMNode* newChild, IXMLDOMNode** appended) = 0;
    virtual HRESULT hasChildNodes(VARIANT_BOOL* has) = 0;
    virtual HRESULT get_ownerDocument(IXMLDOMDocument** document) = 0;
    // The text of the node and everything below it.
    virtual HRESULT get_text(BSTR* text) = 0;
    // Replaces the content of an element by one text node; sets the value of the other nodes.
    virtual HRESULT put_text(BSTR text) = 0;
    // The node written as XML.
    virtual HRESULT get_xml(BSTR* xml) = 0;
    // XPath 1.0 relative to this node. selectSingleNode gives S_FALSE and null when nothing matches; a bad
    // expression gives E_FAIL.
    virtual HRESULT selectNodes(BSTR query, IXMLDOMNodeList** nodes) = 0;
    virtual HRESULT selectSingleNode(BSTR query, IXMLDOMNode** node) = 0;
    virtual HRESULT get_namespaceURI(BSTR* uri) = 0;
    virtual HRESULT get_prefix(BSTR* prefix) = 0;
    virtual HRESULT get_baseName(BSTR* name) = 0;
};

// A snapshot of nodes in document order.
struct IXMLDOMNodeList : IUnknown {
    TAV_INTERFACE(IXMLDOMNodeList, IUnknown, "2933BF82-7B36-11D2-B20E-00C04F983E60")
    // Null and S_FALSE outside 0 .. length - 1.
    virtual HRESULT get_item(LONG index, IXMLDOMNode** node) = 0;
    virtual HRESULT get_length(LONG* length) = 0;
    // The next node of the list's own position; null and S_FALSE at the end.
    virtual HRESULT nextNode(IXMLDOMNode** node) = 0;
    virtual HRESULT reset() = 0;
};

struct IXMLDOMElement : IXMLDOMNode {
    TAV_INTERFACE(IXMLDOMElement, IXMLDOMNode, "2933BF86-7B36-11D2-B20E-00C04F983E60")
    virtual HRESULT get_tagName(BSTR* name) = 0;
    // VT_BSTR, or VT_NULL and S_FALSE when the element has no such attribute.
    virtual HRESULT getAttribute(BSTR name, VARIANT* value) = 0;
    // The value is converted to text; an attribute of that name is replaced.
    virtual HRESULT setAttribute(BSTR name, VARIANT value) = 0;
};

struct IXMLDOMCharacterData : IXMLDOMNode {
    TAV_INTERFACE(IXMLDOMCharacterData, IXMLDOMNode, "2933BF84-7B36-11D2-B20E-00C04F983E60")
    virtual HRESULT get_data(BSTR* data) = 0;
    virtual HRESULT put_data(BSTR data) = 0;
    virtual HRESULT get_length(LONG* length) = 0;
};

struct IXMLDOMText : IXMLDOMCharacterData {
    TAV_INTERFACE(IXMLDOMText, IXMLDOMCharacterData, "2933BF87-7B36-11D2-B20E-00C04F983E60")
};

// Why the last load failed; errorCode 0 after a successful load.
struct IXMLDOMParseError : IUnknown {
    TAV_INTERFACE(IXMLDOMParseError, IUnknown, "3EFAA426-272F-11D2-836F-0000F87A7782")
    virtual HRESULT get_errorCode(LONG* code) = 0;
    virtual HRESULT get_url(BSTR* url) = 0;
    virtual HRESULT get_reason(BSTR* reason) = 0;
    virtual HRESULT get_srcText(BSTR* text) = 0;
    virtual HRESULT get_line(LONG* line) = 0;
    virtual HRESULT get_linepos(LONG* position) = 0;
    virtual HRESULT get_filepos(LONG* position) = 0;
};

struct IXMLDOMDocument : IXMLDOMNode {
    TAV_INTERFACE(IXMLDOMDocument, IXMLDOMNode, "2933BF81-7B36-11D2-B20E-00C04F983E60")
    virtual HRESULT get_documentElement(IXMLDOMElement** element) = 0;
    virtual HRESULT createElement(BSTR tagName, IXMLDOMElement** element) = 0;
    virtual HRESULT createTextNode(BSTR data, IXMLDOMText** text) = 0;
    // type: a DOMNodeType as a number (NODE_ELEMENT or NODE_TEXT); an element named "p:name" or "name" is
    // put in the namespace namespaceURI (none when empty).
    virtual HRESULT createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) = 0;
    // Always 4 (complete): loading is synchronous.
    virtual HRESULT get_readyState(LONG* state) = 0;
    virtual HRESULT get_parseError(IXMLDOMParseError** error) = 0;
    virtual HRESULT get_async(VARIANT_BOOL* async) = 0;
    virtual HRESULT put_async(VARIANT_BOOL async) = 0;
    // source: a path or file URL (VT_BSTR), an IStream or ISequentialStream, or another document
    // (VT_UNKNOWN). S_OK and VARIANT_TRUE when the document was built; S_FALSE and VARIANT_FALSE when it
    // could not be read or parsed (see get_parseError; the document is then empty); E_INVALIDARG for another
    // kind of source.
    virtual HRESULT load(VARIANT source, VARIANT_BOOL* success) = 0;
    // The same from XML text (any encoding declaration in it is ignored).
    virtual HRESULT loadXML(BSTR xml, VARIANT_BOOL* success) = 0;
    // Kept for callers that set them; external entities and DTDs are never loaded and nothing is validated.
    virtual HRESULT get_validateOnParse(VARIANT_BOOL* validate) = 0;
    virtual HRESULT put_validateOnParse(VARIANT_BOOL validate) = 0;
    virtual HRESULT get_resolveExternals(VARIANT_BOOL* resolve) = 0;
    virtual HRESULT put_resolveExternals(VARIANT_BOOL resolve) = 0;
};

struct IXMLDOMDocument2 : IXMLDOMDocument {
    TAV_INTERFACE(IXMLDOMDocument2, IXMLDOMDocument, "2933BF95-7B36-11D2-B20E-00C04F983E60")
    // "SelectionLanguage" is the only property: "XPath". Others give E_INVALIDARG.
    virtual HRESULT setProperty(BSTR name, VARIANT value) = 0;
    virtual HRESULT getProperty(BSTR name, VARIANT* value) = 0;
};
