// Node handles, node lists and parse errors of the DOM.
#pragma once

#include "platform/xml/DomDocument.h"

namespace xml {

// A handle on one node that is not the document. It answers IXMLDOMElement only for an element and
// IXMLDOMText / IXMLDOMCharacterData only for text (and comments, for the character data).
class CDomNode final : public CDomNodeBase<com::ComObject<IXMLDOMElement, IXMLDOMText, IXmlNodeSource>> {
public:
    CDomNode(CDomDocument* document, xmlNodePtr node);
    ~CDomNode() override;

    xmlNodePtr get_XmlNode() override { return node_; }
    CDomDocument* get_Owner() override { return document_.Get(); }

    // IXMLDOMElement
    HRESULT get_tagName(BSTR* name) override;
    HRESULT getAttribute(BSTR name, VARIANT* value) override;
    HRESULT setAttribute(BSTR name, VARIANT value) override;

    // IXMLDOMCharacterData
    HRESULT get_data(BSTR* data) override;
    HRESULT put_data(BSTR data) override;
    HRESULT get_length(LONG* length) override;

protected:
    void* walk_Faces(REFIID iid) override;

private:
    ComPtr<CDomDocument> document_;
    xmlNodePtr node_;
};

class CDomNodeList final : public com::ComObject<IXMLDOMNodeList> {
public:
    CDomNodeList(CDomDocument* document, std::vector<xmlNodePtr> nodes);
    ~CDomNodeList() override;

    HRESULT get_item(LONG index, IXMLDOMNode** node) override;
    HRESULT get_length(LONG* length) override;
    HRESULT nextNode(IXMLDOMNode** node) override;
    HRESULT reset() override;

private:
    ComPtr<CDomDocument> document_;
    std::vector<xmlNodePtr> nodes_;
    std::size_t position_ = 0;
};

class CDomParseError final : public com::ComObject<IXMLDOMParseError> {
public:
    explicit CDomParseError(ParseFailure failure) : failure_(std::move(failure)) {}

    HRESULT get_errorCode(LONG* code) override;
    HRESULT get_url(BSTR* url) override;
    HRESULT get_reason(BSTR* reason) override;
    HRESULT get_srcText(BSTR* text) override;
    HRESULT get_line(LONG* line) override;
    HRESULT get_linepos(LONG* position) override;
    HRESULT get_filepos(LONG* position) override;

private:
    ParseFailure failure_;
};

}  // namespace xml
