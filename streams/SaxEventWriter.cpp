#include "streams/SaxEventWriter.h"

#include <array>

namespace streams {

namespace {

constexpr std::array<std::u16string_view, 8> kAttributeTypes{u"CDATA",   u"ID",       u"IDREF",  u"IDREFS",
                                                             u"NMTOKEN", u"NMTOKENS", u"ENTITY", u"ENTITIES"};

std::u16string_view view_Of(const char16_t* text, int length) {
    if (!text || length <= 0) return {};
    return {text, static_cast<std::size_t>(length)};
}

void put_Text(std::u16string_view text, const char16_t** out, int* length) {
    if (out) *out = text.data();
    if (length) *length = static_cast<int>(text.size());
}

HRESULT not_Found(const char16_t** out, int* length) {
    if (out) *out = nullptr;
    if (length) *length = 0;
    return E_INVALIDARG;
}

int length_Of(std::u16string_view text) {
    return static_cast<int>(text.size());
}

template <class T>
HRESULT hand_Out(const ComPtr<T>& slot, T** out, HRESULT none) {
    if (!out) return E_POINTER;
    *out = slot.Get();
    if (!*out) return none;
    (*out)->AddRef();
    return S_OK;
}

}  // namespace

const CSaxAttributeList::Attribute* CSaxAttributeList::at(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= attributes_.size()) return nullptr;
    return &attributes_[static_cast<std::size_t>(index)];
}

int CSaxAttributeList::find(std::u16string_view uri, std::u16string_view localName) const {
    for (std::size_t i = 0; i < attributes_.size(); ++i)
        if (attributes_[i].name->uri == uri && attributes_[i].name->localName == localName)
            return static_cast<int>(i);
    return -1;
}

int CSaxAttributeList::find(std::u16string_view qName) const {
    for (std::size_t i = 0; i < attributes_.size(); ++i)
        if (attributes_[i].name->qName == qName) return static_cast<int>(i);
    return -1;
}

HRESULT CSaxAttributeList::getLength(int* length) {
    if (!length) return E_POINTER;
    *length = static_cast<int>(attributes_.size());
    return S_OK;
}

HRESULT CSaxAttributeList::getURI(int index, const char16_t** uri, int* uriLength) {
    const Attribute* a = at(index);
    if (!a) return not_Found(uri, uriLength);
    put_Text(a->name->uri, uri, uriLength);
    return S_OK;
}

HRESULT CSaxAttributeList::getLocalName(int index, const char16_t** localName, int* localNameLength) {
    const Attribute* a = at(index);
    if (!a) return not_Found(localName, localNameLength);
    put_Text(a->name->localName, localName, localNameLength);
    return S_OK;
}

HRESULT CSaxAttributeList::getQName(int index, const char16_t** qName, int* qNameLength) {
    const Attribute* a = at(index);
    if (!a) return not_Found(qName, qNameLength);
    put_Text(a->name->qName, qName, qNameLength);
    return S_OK;
}

HRESULT CSaxAttributeList::getName(int index, const char16_t** uri, int* uriLength,
                                   const char16_t** localName, int* localNameLength, const char16_t** qName,
                                   int* qNameLength) {
    const Attribute* a = at(index);
    if (!a) {
        not_Found(uri, uriLength);
        not_Found(localName, localNameLength);
        return not_Found(qName, qNameLength);
    }
    put_Text(a->name->uri, uri, uriLength);
    put_Text(a->name->localName, localName, localNameLength);
    put_Text(a->name->qName, qName, qNameLength);
    return S_OK;
}

HRESULT CSaxAttributeList::getIndexFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                                            int localNameLength, int* index) {
    if (!index) return E_POINTER;
    *index = find(view_Of(uri, uriLength), view_Of(localName, localNameLength));
    return *index < 0 ? E_INVALIDARG : S_OK;
}

HRESULT CSaxAttributeList::getIndexFromQName(const char16_t* qName, int qNameLength, int* index) {
    if (!index) return E_POINTER;
    *index = find(view_Of(qName, qNameLength));
    return *index < 0 ? E_INVALIDARG : S_OK;
}

HRESULT CSaxAttributeList::getType(int index, const char16_t** type, int* typeLength) {
    const Attribute* a = at(index);
    if (!a || a->type < 0 || static_cast<std::size_t>(a->type) >= kAttributeTypes.size())
        return not_Found(type, typeLength);
    put_Text(kAttributeTypes[static_cast<std::size_t>(a->type)], type, typeLength);
    return S_OK;
}

HRESULT CSaxAttributeList::getTypeFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                                           int localNameLength, const char16_t** type, int* typeLength) {
    return getType(find(view_Of(uri, uriLength), view_Of(localName, localNameLength)), type, typeLength);
}

HRESULT CSaxAttributeList::getTypeFromQName(const char16_t* qName, int qNameLength, const char16_t** type,
                                            int* typeLength) {
    return getType(find(view_Of(qName, qNameLength)), type, typeLength);
}

HRESULT CSaxAttributeList::getValue(int index, const char16_t** value, int* valueLength) {
    const Attribute* a = at(index);
    if (!a) return not_Found(value, valueLength);
    put_Text(a->value, value, valueLength);
    return S_OK;
}

HRESULT CSaxAttributeList::getValueFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                                            int localNameLength, const char16_t** value, int* valueLength) {
    return getValue(find(view_Of(uri, uriLength), view_Of(localName, localNameLength)), value, valueLength);
}

HRESULT CSaxAttributeList::getValueFromQName(const char16_t* qName, int qNameLength, const char16_t** value,
                                             int* valueLength) {
    return getValue(find(view_Of(qName, qNameLength)), value, valueLength);
}

const SaxName* CSaxEventWriter::intern(std::u16string_view name) {
    return &*names_.insert(SaxName{u"", std::u16string(name), std::u16string(name)}).first;
}

HRESULT CSaxEventWriter::start_Document() {
    open_.clear();
    return content_ ? content_->startDocument() : S_OK;
}

HRESULT CSaxEventWriter::start_Element(std::u16string_view name) {
    const SaxName* interned = intern(name);
    open_.push_back(interned);
    if (!content_) return S_OK;
    return content_->startElement(interned->uri.c_str(), length_Of(interned->uri),
                                  interned->localName.c_str(), length_Of(interned->localName),
                                  interned->qName.c_str(), length_Of(interned->qName), &attributes_);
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
    set_ContentHandler(nullptr);
    return hr;
}

void CSaxEventWriter::add_Attribute(std::u16string_view name, std::u16string value) {
    attributes_.add(intern(name), std::move(value), CSaxAttributeList::kNmtoken);
}

void CSaxEventWriter::set_ContentHandler(ISAXContentHandler* handler) {
    content_ = handler;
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
