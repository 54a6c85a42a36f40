/*
 * Turns the producer's BSTR arguments into UTF-16 strings and passes them to the wrapped
 * CSaxAttributes.
 */
#include "platform/xml/MxAttributeList.h"

#include "platform/text/text.h"

namespace xml {

namespace {

// A null BSTR counts as empty, and SysStringLen keeps embedded null characters.
std::u16string text_Of(BSTR text) {
    return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

}  // namespace

CMXAttributes::CMXAttributes() : list_(com::make_object<CSaxAttributes>()) {}

HRESULT CMXAttributes::addAttribute(BSTR uri, BSTR localName, BSTR qName, BSTR type, BSTR value) {
    CSaxAttributes::Attribute attribute{text_Of(uri), text_Of(localName), text_Of(qName), text_Of(value)};
    // A null or empty type leaves the Attribute's initial type in place.
    if (type && SysStringLen(type)) attribute.type = text_Of(type);
    list_->add(std::move(attribute));
    return S_OK;
}

HRESULT CMXAttributes::clear() {
    list_->clear();
    return S_OK;
}

}  // namespace xml
