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

    // Empties the list; the places of its attributes are kept for the next ones.
    void clear() { count_ = 0; }
    void add(Attribute attribute) { add_Slot() = std::move(attribute); }
    // The place of a new last attribute, for the producer to set every text of: they still hold those of an
    // attribute cleared from that place, whose storage they reuse; the type is "CDATA".
    Attribute& add_Slot();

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

    // The first count_ places hold the attributes.
    std::vector<Attribute> attributes_;
    std::size_t count_ = 0;
};

}  // namespace xml
