/*
 * Turns calls for elements, attributes and text into SAX events on one handler. start_Element
 * pushes a name and end_Element pops it, so the end tag repeats the name of its start tag.
 * Attributes must be added before the start tag and cleared after it, or the next element carries
 * them too.
 */
#include "TavCore/xml/CSaxWriter.h"

#include "platform/com/bstr.h"
#include "platform/com/classes.h"
#include "platform/text/text.h"
#include "platform/xml/classes.h"

namespace core {

namespace {

int length_Of(const std::u16string& text) {
    return static_cast<int>(text.size());
}

}  // namespace

// If the attribute object cannot be created, elements and text still go out, with null attributes,
// and add_Attribute fails.
CSaxWriter::CSaxWriter(ISAXContentHandler* handler) : handler_(handler) {
    xml::ensure_Classes();
    CLSID clsid{};
    if (SUCCEEDED(CLSIDFromProgID(u"Msxml2.SAXAttributes", &clsid)) &&
        SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&builder_))))
        builder_.As(&attributes_);
    if (handler_) handler_->startDocument();
}

CSaxWriter::~CSaxWriter() {
    if (handler_) handler_->endDocument();
}

HRESULT CSaxWriter::start_Element(const char16_t* name) {
    if (!handler_) return E_POINTER;
    // No namespaces are used: the URI is empty and the local and qualified names are equal.
    open_.push_back(Element{u"", name ? name : u"", name ? name : u""});
    const Element& element = open_.back();
    return handler_->startElement(element.uri.c_str(), length_Of(element.uri), element.localName.c_str(),
                                  length_Of(element.localName), element.qName.c_str(),
                                  length_Of(element.qName), attributes_.Get());
}

HRESULT CSaxWriter::end_Element() {
    if (!handler_) return E_POINTER;
    if (open_.empty()) return E_UNEXPECTED;
    // Moved out before the pop, which destroys the stack entry. The element counts as closed even
    // if the handler then fails.
    const Element element = std::move(open_.back());
    open_.pop_back();
    return handler_->endElement(element.uri.c_str(), length_Of(element.uri), element.localName.c_str(),
                                length_Of(element.localName), element.qName.c_str(),
                                length_Of(element.qName));
}

HRESULT CSaxWriter::add_Attribute(const char16_t* name, const char16_t* value) {
    if (!builder_) return E_FAIL;
    const com::Bstr qualified(name ? name : u"");
    return builder_->addAttribute(com::Bstr(u""), qualified, qualified, com::Bstr(u"NMTOKEN"),
                                  com::Bstr(value ? value : u""));
}

HRESULT CSaxWriter::clear_Attributes() {
    return builder_ ? builder_->clear() : E_FAIL;
}

HRESULT CSaxWriter::write_Characters(const char16_t* text) {
    if (!handler_) return E_POINTER;
    const std::u16string_view view = text::view(text ? text : u"");
    return handler_->characters(view.data(), static_cast<int>(view.size()));
}

}  // namespace core
