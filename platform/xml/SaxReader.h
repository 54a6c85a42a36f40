// The SAX reader ("Msxml2.SAXXMLReader") over libxml2's push parser, and the attribute list it hands to
// startElement.
#pragma once

#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/xml/SaxAttributes.h"
#include "platform/xml/sax.h"

namespace xml {

// Holds the handlers, entity resolver and base URL that callers set through the put methods, for
// use around parse() and parseURL(). The handlers are kept as counted references, so they stay
// alive as long as the reader holds them.
class CSaxXmlReader final : public com::ComObject<ISAXXMLReader> {
public:
    // Features, properties and the secure base URL answer E_NOTIMPL without touching the out
    // parameter, so a caller must test the result before reading the value.
    HRESULT getFeature(const char16_t* name, VARIANT_BOOL* value) override { return E_NOTIMPL; }
    HRESULT putFeature(const char16_t* name, VARIANT_BOOL value) override { return E_NOTIMPL; }
    HRESULT getProperty(const char16_t* name, VARIANT* value) override { return E_NOTIMPL; }
    HRESULT putProperty(const char16_t* name, VARIANT value) override { return E_NOTIMPL; }
    HRESULT getEntityResolver(ISAXEntityResolver** resolver) override;
    HRESULT putEntityResolver(ISAXEntityResolver* resolver) override;
    HRESULT getContentHandler(ISAXContentHandler** handler) override;
    HRESULT putContentHandler(ISAXContentHandler* handler) override;
    HRESULT getDTDHandler(ISAXDTDHandler** handler) override;
    HRESULT putDTDHandler(ISAXDTDHandler* handler) override;
    HRESULT getErrorHandler(ISAXErrorHandler** handler) override;
    HRESULT putErrorHandler(ISAXErrorHandler* handler) override;
    HRESULT getBaseURL(const char16_t** baseUrl) override;
    HRESULT putBaseURL(const char16_t* baseUrl) override;
    HRESULT getSecureBaseURL(const char16_t** secureBaseUrl) override { return E_NOTIMPL; }
    HRESULT putSecureBaseURL(const char16_t* secureBaseUrl) override { return E_NOTIMPL; }
    HRESULT parse(VARIANT input) override;
    HRESULT parseURL(const char16_t* url) override;

    // These three accessors lend a raw pointer: ComPtr::Get adds no reference. The result is null
    // while no handler is set, and code that keeps it beyond the reader's own hold must take its
    // own reference.
    ISAXContentHandler* get_ContentHandler() const { return content_.Get(); }
    ISAXDTDHandler* get_DTDHandler() const { return dtd_.Get(); }
    ISAXErrorHandler* get_ErrorHandler() const { return errors_.Get(); }

private:
    ComPtr<ISAXContentHandler> content_;
    ComPtr<ISAXDTDHandler> dtd_;
    ComPtr<ISAXErrorHandler> errors_;
    ComPtr<ISAXEntityResolver> resolver_;
    std::u16string baseUrl_;
};

}  // namespace xml
