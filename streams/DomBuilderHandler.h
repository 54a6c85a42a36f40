// The content handler that builds DOM elements under a node from SAX events.
#pragma once

#include <vector>

#include "platform/com/ComObject.h"
#include "streams/xml.h"

namespace streams {

// Elements are created in the namespace of the parent node (not the event's), named by their local names,
// with their attributes as text values; each is attached to its parent when it ends. The other handler faces
// accept everything.
class CDomBuilderHandler final
    : public com::ComObject<ISAXContentHandler, ISAXEntityResolver, ISAXErrorHandler, ISAXDeclHandler> {
public:
    // Throws the failure of reading the parent's document or namespace; E_INVALIDARG for no parent.
    explicit CDomBuilderHandler(IXMLDOMNode* parent);

    // ISAXContentHandler
    HRESULT putDocumentLocator(ISAXLocator* locator) override;
    HRESULT startDocument() override { return S_OK; }
    HRESULT endDocument() override { return S_OK; }
    HRESULT startPrefixMapping(const char16_t*, int, const char16_t*, int) override { return S_OK; }
    HRESULT endPrefixMapping(const char16_t*, int) override { return S_OK; }
    HRESULT startElement(const char16_t* uri, int uriLength, const char16_t* localName, int localNameLength,
                         const char16_t* qName, int qNameLength, ISAXAttributes* attributes) override;
    HRESULT endElement(const char16_t* uri, int uriLength, const char16_t* localName, int localNameLength,
                       const char16_t* qName, int qNameLength) override;
    HRESULT characters(const char16_t* chars, int length) override;
    HRESULT ignorableWhitespace(const char16_t*, int) override { return S_OK; }
    HRESULT processingInstruction(const char16_t*, int, const char16_t*, int) override { return S_OK; }
    HRESULT skippedEntity(const char16_t*, int) override { return S_OK; }

    // ISAXEntityResolver
    HRESULT resolveEntity(const char16_t*, const char16_t*, VARIANT*) override { return S_FALSE; }

    // ISAXErrorHandler
    HRESULT error(ISAXLocator*, const char16_t*, HRESULT) override { return S_OK; }
    HRESULT fatalError(ISAXLocator*, const char16_t*, HRESULT) override { return S_OK; }
    HRESULT ignorableWarning(ISAXLocator*, const char16_t*, HRESULT) override { return S_OK; }

    // ISAXDeclHandler
    HRESULT elementDecl(const char16_t*, int, const char16_t*, int) override { return S_OK; }
    HRESULT attributeDecl(const char16_t*, int, const char16_t*, int, const char16_t*, int, const char16_t*,
                          int, const char16_t*, int) override {
        return S_OK;
    }
    HRESULT internalEntityDecl(const char16_t*, int, const char16_t*, int) override { return S_OK; }
    HRESULT externalEntityDecl(const char16_t*, int, const char16_t*, int, const char16_t*, int) override {
        return S_OK;
    }

private:
    ComPtr<ISAXLocator> locator_;
    ComPtr<IXMLDOMNode> parent_;
    ComPtr<IXMLDOMDocument> document_;
    com::Bstr namespace_;
    com::Variant elementKind_;
    // The open elements, the parent node at the bottom.
    std::vector<ComPtr<IXMLDOMNode>> stack_;
};

}  // namespace streams
