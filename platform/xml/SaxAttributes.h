// The attribute list a SAX producer hands to ISAXContentHandler::startElement.
#pragma once

#include <string>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/win/export.h"
#include "platform/xml/sax.h"

namespace xml {

// The attributes of one start tag, copied as UTF-16, for a content handler's startElement. Types are
// "CDATA" unless an attribute says otherwise.
class TAV_EXPORT CSaxAttributes final : public com::ComObject<ISAXAttributes> {
public:
    struct Attribute {
        std::u16string uri, localName, qName, value;
        std::u16string type = u"CDATA";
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

}  // namespace xml
