// Writing SAX events without a parser: the event writer that drives a content handler, and the base of SAX
// readers that make their events themselves.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/xml/SaxAttributes.h"
#include "streams/xml.h"

namespace streams {

// One interned name: namespace URI, local name and qualified name.
struct SaxName {
    std::u16string uri, localName, qName;
    auto operator<=>(const SaxName&) const = default;
};

// Drives a content handler with the events of a document whose elements and attributes have no namespace.
// Without a content handler the events go nowhere.
class CSaxEventWriter {
public:
    virtual ~CSaxEventWriter() = default;

    HRESULT start_Document();
    // The attributes added since the last start go with this element.
    HRESULT start_Element(std::u16string_view name);
    HRESULT write_Characters(std::u16string_view text);
    HRESULT end_Element();
    // Ends the document and lets the content handler go.
    HRESULT end_Document();
    // Every attribute has the type "NMTOKEN".
    void add_Attribute(std::u16string_view name, std::u16string value);
    void clear_Attributes() { attributes_->clear(); }

    // Null clears the content handler and the lexical handler.
    void set_ContentHandler(ISAXContentHandler* handler);
    ISAXContentHandler* get_ContentHandler() const { return content_.Get(); }

private:
    const SaxName* intern(std::u16string_view name);

    ComPtr<ISAXContentHandler> content_;
    ComPtr<ISAXLexicalHandler> lexical_;
    std::vector<const SaxName*> open_;
    std::set<SaxName> names_;
    ComPtr<xml::CSaxAttributes> attributes_ = com::make_object<xml::CSaxAttributes>();
};

// A SAX reader that produces its events itself: it keeps the handlers; everything else is E_NOTIMPL until a
// derived reader implements parse.
class CSaxReaderBase : public com::ComObject<ISAXXMLReader>, public CSaxEventWriter {
public:
    HRESULT getFeature(const char16_t*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT putFeature(const char16_t*, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT getProperty(const char16_t*, VARIANT*) override { return E_NOTIMPL; }
    HRESULT putProperty(const char16_t*, VARIANT) override { return E_NOTIMPL; }
    HRESULT getEntityResolver(ISAXEntityResolver** resolver) override;
    HRESULT putEntityResolver(ISAXEntityResolver* resolver) override;
    HRESULT getContentHandler(ISAXContentHandler** handler) override;
    HRESULT putContentHandler(ISAXContentHandler* handler) override;
    HRESULT getDTDHandler(ISAXDTDHandler** handler) override;
    HRESULT putDTDHandler(ISAXDTDHandler* handler) override;
    HRESULT getErrorHandler(ISAXErrorHandler** handler) override;
    HRESULT putErrorHandler(ISAXErrorHandler* handler) override;
    HRESULT getBaseURL(const char16_t**) override { return E_NOTIMPL; }
    HRESULT putBaseURL(const char16_t*) override { return E_NOTIMPL; }
    HRESULT getSecureBaseURL(const char16_t**) override { return E_NOTIMPL; }
    HRESULT putSecureBaseURL(const char16_t*) override { return E_NOTIMPL; }
    HRESULT parse(VARIANT) override { return E_NOTIMPL; }
    HRESULT parseURL(const char16_t*) override { return E_NOTIMPL; }

private:
    ComPtr<ISAXEntityResolver> resolver_;
    ComPtr<ISAXDTDHandler> dtd_;
    ComPtr<ISAXErrorHandler> errors_;
};

}  // namespace streams
