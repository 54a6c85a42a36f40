// The SAX reader ("Msxml2.SAXXMLReader") over libxml2's push parser, and the attribute list it hands to
// startElement.
#pragma once

#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/xml/sax.h"

namespace xml {

// The attributes of one start tag, copied as UTF-16; every type is "CDATA".
class CSaxAttributes final : public com::ComObject<ISAXAttributes> {
public:
    struct Attribute {
        std::u16string uri, localName, qName, value;
    };

    void clear() { attributes_.clear(); }
    void add(Attribute attribute) { attributes_.push_back(std::move(attribute)); }

    HRESULT getLength(int* length) override;
    HRESULT getURI(int index, const char16_t** uri, int* uriLength) override;
    HRESULT getLocalName(int index, const char16_t** localName, int* localNameLength) override;
    HRESULT getQName(int index, const char16_t** qName, int* qNameLength) override;
    HRESULT getName(int index, const char16_t** uri, int* uriLength, const char16_t** localName,
                    int* localNameLength, const char16_t** qName, int* qNameLength) override;
    HRESULT getIndexFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                             int localNameLength, int* index) override;
    HRESULT getIndexFromQName(const char16_t* qName, int qNameLength, int* index) override;
    HRESULT getType(int index, const char16_t** type, int* typeLength) override;
    HRESULT getTypeFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                            int localNameLength, const char16_t** type, int* typeLength) override;
    HRESULT getTypeFromQName(const char16_t* qName, int qNameLength, const char16_t** type,
                             int* typeLength) override;
    HRESULT getValue(int index, const char16_t** value, int* valueLength) override;
    HRESULT getValueFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                             int localNameLength, const char16_t** value, int* valueLength) override;
    HRESULT getValueFromQName(const char16_t* qName, int qNameLength, const char16_t** value,
                              int* valueLength) override;

private:
    const Attribute* at(int index) const;
    int find(std::u16string_view uri, std::u16string_view localName) const;
    int find(std::u16string_view qName) const;

    std::vector<Attribute> attributes_;
};

class CSaxXmlReader final : public com::ComObject<ISAXXMLReader> {
public:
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
