// The attribute list a SAX producer fills: IMXAttributes builds it, ISAXAttributes of the same object hands
// it to a content handler's startElement ("Msxml2.SAXAttributes").
#pragma once

#include "platform/com/bstr.h"
#include "platform/xml/sax.h"

struct IMXAttributes : IUnknown {
    TAV_INTERFACE(IMXAttributes, IUnknown, "F10D27CC-3EC0-415C-8ED8-77AB1C5E7262")
    virtual HRESULT addAttribute(BSTR uri, BSTR localName, BSTR qName, BSTR type, BSTR value) = 0;
    virtual HRESULT clear() = 0;
};

inline constexpr const IID& IID_IMXAttributes = IMXAttributes::tav_iid;
