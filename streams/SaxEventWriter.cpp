/*
 * Turns calls for the start, elements, text and end of a document into content handler events, and
 * keeps the handlers of a SAX reader. A stack of open names pairs each end_Element with its
 * start_Element, so the caller does not repeat the name. putContentHandler fills the same slot
 * that the event methods drive, and end_Document empties it.
 */
#include "streams/SaxEventWriter.h"

namespace streams {

namespace {

int length_Of(std::u16string_view text) {
    return static_cast<int>(text.size());
}

// An empty slot gives null and the result passed as none; otherwise the caller gets a reference of
// its own to release.
template <class T>
HRESULT hand_Out(const ComPtr<T>& slot, T** out, HRESULT none) {
    if (!out) return E_POINTER;
    *out = slot.Get();
    if (!*out) return none;
    (*out)->AddRef();
    return S_OK;
}

}  // namespace

const SaxName* CSaxEventWriter::intern(std::u16string_view name) {
    // Entries of a std::set stay where they are when others are added, so open_ can keep these
    // pointers. A name seen before gives the entry already there.
    return &*names_.insert(SaxName{u"", std::u16string(name), std::u16string(name)}).first;
}

HRESULT CSaxEventWriter::start_Document() {
    // Elements left open by an unfinished document must not be closed in the new one.
    open_.clear();
    return content_ ? content_->startDocument() : S_OK;
}

HRESULT CSaxEventWriter::start_Element(std::u16string_view name) {
    const SaxName* interned = intern(name);
    // Pushed even without a handler, so that end_Element stays balanced and a handler set later
    // gets the right name.
    open_.push_back(interned);
    if (!content_) return S_OK;
    return content_->startElement(interned->uri.c_str(), length_Of(interned->uri),
                                  interned->localName.c_str(), length_Of(interned->localName),
                                  interned->qName.c_str(), length_Of(interned->qName), attributes_.Get());
}

HRESULT CSaxEventWriter::write_Characters(std::u16string_view text) {
    return content_ ? content_->characters(text.data(), length_Of(text)) : S_OK;
}

HRESULT CSaxEventWriter::end_Element() {
    if (open_.empty()) return E_UNEXPECTED;
    const SaxName* name = open_.back();
    open_.pop_back();
    if (!content_) return S_OK;
    return content_->endElement(name->uri.c_str(), length_Of(name->uri), name->localName.c_str(),
                                length_Of(name->localName), name->qName.c_str(), length_Of(name->qName));
}

HRESULT CSaxEventWriter::end_Document() {
    HRESULT hr = content_ ? content_->endDocument() : S_OK;
    // The handler is let go even when endDocument failed, so the next document needs it set again.
    set_ContentHandler(nullptr);
    return hr;
}

void CSaxEventWriter::add_Attribute(std::u16string_view name, std::u16string value) {
    attributes_->add({u"", std::u16string(name), std::u16string(name), std::move(value), u"NMTOKEN"});
}

void CSaxEventWriter::set_ContentHandler(ISAXContentHandler* handler) {
    content_ = handler;
    // Cleared first, so a null handler does not leave the previous one's lexical handler behind.
    lexical_ = nullptr;
    if (handler) handler->QueryInterface(lexical_.ReleaseAndGetAddressOf());
}

HRESULT CSaxReaderBase::getEntityResolver(ISAXEntityResolver** resolver) {
    return hand_Out(resolver_, resolver, E_INVALIDARG);
}

HRESULT CSaxReaderBase::putEntityResolver(ISAXEntityResolver* resolver) {
    resolver_ = resolver;
    return S_OK;
}

HRESULT CSaxReaderBase::getContentHandler(ISAXContentHandler** handler) {
    ComPtr<ISAXContentHandler> current(get_ContentHandler());
    // An empty slot gives E_POINTER here, while the other three getters give E_INVALIDARG.
    return hand_Out(current, handler, E_POINTER);
}

HRESULT CSaxReaderBase::putContentHandler(ISAXContentHandler* handler) {
    set_ContentHandler(handler);
    return S_OK;
}

HRESULT CSaxReaderBase::getDTDHandler(ISAXDTDHandler** handler) {
    return hand_Out(dtd_, handler, E_INVALIDARG);
}

HRESULT CSaxReaderBase::putDTDHandler(ISAXDTDHandler* handler) {
    dtd_ = handler;
    return S_OK;
}

HRESULT CSaxReaderBase::getErrorHandler(ISAXErrorHandler** handler) {
    return hand_Out(errors_, handler, E_INVALIDARG);
}

HRESULT CSaxReaderBase::putErrorHandler(ISAXErrorHandler* handler) {
    errors_ = handler;
    return S_OK;
}

}  // namespace streams
