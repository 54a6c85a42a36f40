// Elements, attributes and text handed to a SAX content handler (an XML writer, say): the writer keeps the
// stack of open elements and collects the attributes of the next start tag in a "Msxml2.SAXAttributes"
// object. The document starts with the writer and ends with it.
#pragma once

#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/xml/mxattributes.h"
#include "platform/xml/sax.h"

namespace core {

class CSaxWriter {
public:
    // Starts the document.
    explicit CSaxWriter(ISAXContentHandler* handler);
    // Ends the document.
    virtual ~CSaxWriter();
    CSaxWriter(const CSaxWriter&) = delete;
    CSaxWriter& operator=(const CSaxWriter&) = delete;

    // The pending attributes go with the start tag and stay until clear_Attributes.
    HRESULT start_Element(const char16_t* name);
    // E_UNEXPECTED when no element is open.
    HRESULT end_Element();
    // The attribute goes to the next start tag, as type "NMTOKEN"; E_FAIL without an attribute object.
    HRESULT add_Attribute(const char16_t* name, const char16_t* value);
    HRESULT clear_Attributes();
    HRESULT write_Characters(const char16_t* text);

    int open_Elements() const { return static_cast<int>(open_.size()); }

private:
    struct Element {
        std::u16string uri, localName, qName;
    };

    com::ComPtr<ISAXContentHandler> handler_;
    com::ComPtr<IMXAttributes> builder_;
    com::ComPtr<ISAXAttributes> attributes_;
    std::vector<Element> open_;
};

}  // namespace core
