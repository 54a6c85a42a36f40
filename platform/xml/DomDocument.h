// The DOM objects over libxml2: the document, the node handles, node lists and parse errors.
//
// Ownership: the document object owns every libxml2 document it ever held (the current one, and earlier ones
// that node handles still point into after a load) and every node that is in no tree (created and not yet
// attached, or removed). All of them are freed when the document object goes, which happens only after its
// last handle has gone, so a handle never outlives its node. Node handles and lists count as "handles": a
// load with no handle alive frees the previous document at once.
#pragma once

#include <mutex>
#include <unordered_set>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/xml/Parser.h"
#include "platform/xml/dom.h"

namespace xml {

class CDomDocument;

// What the layer's own node objects answer: the libxml2 node and the document object that owns it.
struct IXmlNodeSource : IUnknown {
    TAV_INTERFACE(IXmlNodeSource, IUnknown, "EC3D9133-F9D5-42F1-8CCB-D494531F4BCF")
    virtual xmlNodePtr get_XmlNode() = 0;
    virtual CDomDocument* get_Owner() = 0;
};

// The node of one of the layer's DOM objects, or null for anything else.
IXmlNodeSource* as_NodeSource(IUnknown* object, ComPtr<IXmlNodeSource>* holder);

// A node (or a whole document) serialised as a document of its own, in UTF-8, with its document's URL.
struct SerializedNode {
    std::string bytes;
    std::string url;
};
SerializedNode serialize_Node(IXmlNodeSource* node);

// The IXMLDOMNode operations, shared by the document and the node handles. Base is a ComObject whose faces
// include IXMLDOMNode (once or more) and IXmlNodeSource.
template <class Base>
class CDomNodeBase : public Base {
public:
    HRESULT get_nodeName(BSTR* name) override;
    HRESULT get_nodeValue(VARIANT* value) override;
    HRESULT put_nodeValue(VARIANT value) override;
    HRESULT get_nodeType(DOMNodeType* type) override;
    HRESULT get_parentNode(IXMLDOMNode** parent) override;
    HRESULT get_childNodes(IXMLDOMNodeList** children) override;
    HRESULT get_firstChild(IXMLDOMNode** child) override;
    HRESULT get_lastChild(IXMLDOMNode** child) override;
    HRESULT get_previousSibling(IXMLDOMNode** sibling) override;
    HRESULT get_nextSibling(IXMLDOMNode** sibling) override;
    HRESULT insertBefore(IXMLDOMNode* newChild, VARIANT refChild, IXMLDOMNode** inserted) override;
    HRESULT removeChild(IXMLDOMNode* child, IXMLDOMNode** removed) override;
    HRESULT appendChild(IXMLDOMNode* newChild, IXMLDOMNode** appended) override;
    HRESULT hasChildNodes(VARIANT_BOOL* has) override;
    HRESULT get_ownerDocument(IXMLDOMDocument** document) override;
    HRESULT get_text(BSTR* text) override;
    HRESULT put_text(BSTR text) override;
    HRESULT get_xml(BSTR* xml) override;
    HRESULT selectNodes(BSTR query, IXMLDOMNodeList** nodes) override;
    HRESULT selectSingleNode(BSTR query, IXMLDOMNode** node) override;
    HRESULT get_namespaceURI(BSTR* uri) override;
    HRESULT get_prefix(BSTR* prefix) override;
    HRESULT get_baseName(BSTR* name) override;

protected:
    CDomNodeBase() = default;
};

class CDomDocument final : public CDomNodeBase<com::ComObject<IXMLDOMDocument2, IXmlNodeSource>> {
public:
    CDomDocument();
    ~CDomDocument() override;

    // IXmlNodeSource
    xmlNodePtr get_XmlNode() override { return reinterpret_cast<xmlNodePtr>(doc_); }
    CDomDocument* get_Owner() override { return this; }

    // IXMLDOMDocument
    HRESULT get_documentElement(IXMLDOMElement** element) override;
    HRESULT createElement(BSTR tagName, IXMLDOMElement** element) override;
    HRESULT createTextNode(BSTR data, IXMLDOMText** text) override;
    HRESULT createNode(VARIANT type, BSTR name, BSTR namespaceURI, IXMLDOMNode** node) override;
    HRESULT get_readyState(LONG* state) override;
    HRESULT get_parseError(IXMLDOMParseError** error) override;
    HRESULT get_async(VARIANT_BOOL* async) override;
    HRESULT put_async(VARIANT_BOOL async) override;
    HRESULT load(VARIANT source, VARIANT_BOOL* success) override;
    HRESULT loadXML(BSTR xml, VARIANT_BOOL* success) override;
    HRESULT get_validateOnParse(VARIANT_BOOL* validate) override;
    HRESULT put_validateOnParse(VARIANT_BOOL validate) override;
    HRESULT get_resolveExternals(VARIANT_BOOL* resolve) override;
    HRESULT put_resolveExternals(VARIANT_BOOL resolve) override;

    // IXMLDOMDocument2
    HRESULT setProperty(BSTR name, VARIANT value) override;
    HRESULT getProperty(BSTR name, VARIANT* value) override;

    // Every operation on the document or its nodes holds this lock.
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock(mutex_); }
    // A handle on a node of this document (the document itself for its own node); null and S_FALSE for null.
    HRESULT wrap_Node(xmlNodePtr node, IXMLDOMNode** out);
    // Node handles and lists report their life (under the lock).
    void add_Handle() { ++handles_; }
    void release_Handle() { --handles_; }
    // A node that left its tree or was never in one; freed with the document unless it is attached again.
    void adopt_Orphan(xmlNodePtr node) { orphans_.insert(node); }

private:
    // Takes a newly read document (or an empty one after a failure) as the current one.
    void replace_Document(DocPtr doc);
    HRESULT finish_Load(DocPtr doc, const ParseFailure& failure, VARIANT_BOOL* success);
    void free_ParentlessOrphans();

    std::recursive_mutex mutex_;
    xmlDocPtr doc_ = nullptr;
    std::vector<xmlDocPtr> retired_;
    std::unordered_set<xmlNodePtr> orphans_;
    LONG handles_ = 0;
    ParseFailure lastFailure_;
    bool async_ = true;
    bool validateOnParse_ = true;
    bool resolveExternals_ = false;
};

}  // namespace xml
