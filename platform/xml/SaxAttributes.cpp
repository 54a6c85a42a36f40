/*
 * Keeps the attributes of one start tag and answers a content handler's questions about them by
 * index, by qualified name or by namespace and local name. The producer empties the list with
 * clear and refills it through add_Slot or add; lookups by name turn into an index, and the
 * getters check that index through at. Texts are handed out as pointers into the stored strings,
 * so a handler must copy what it wants to keep beyond the next refill.
 */
#include "platform/xml/SaxAttributes.h"

namespace xml {

namespace {

// Either out parameter may be null. The length counts UTF-16 units.
void put_Text(std::u16string_view text, const char16_t** out, int* length) {
    if (out) *out = text.data();
    if (length) *length = static_cast<int>(text.size());
}

// Clears the outputs as well as failing, so a caller that ignores the code does not go on with old
// values.
HRESULT not_Found(const char16_t** out, int* length) {
    if (out) *out = nullptr;
    if (length) *length = 0;
    return E_INVALIDARG;
}

// A negative length stands for terminated text: ("id", -1) and ("id", 2) give the same view. A
// null pointer gives an empty view whatever the length, so a null uri finds attributes without a
// namespace.
std::u16string_view view_OrTerminated(const char16_t* text, int length) {
    if (!text) return {};
    return length < 0 ? std::u16string_view(text)
                      : std::u16string_view(text, static_cast<std::size_t>(length));
}

}  // namespace

// After three attributes and a clear, count_ is 0 but three slots remain: the next three calls
// reuse them and a fourth appends. Only a reused slot needs its type set back. Appending can move
// the slots, so a reference must be filled before the next call.
CSaxAttributes::Attribute& CSaxAttributes::add_Slot() {
    if (count_ == attributes_.size())
        attributes_.emplace_back();
    else
        attributes_[count_].type = u"CDATA";
    return attributes_[count_++];
}

const CSaxAttributes::Attribute* CSaxAttributes::at(int index) const {
    // The limit is count_ and not the vector's size, because the slots beyond it may hold texts of
    // an earlier element.
    if (index < 0 || static_cast<std::size_t>(index) >= count_) return nullptr;
    return &attributes_[static_cast<std::size_t>(index)];
}

// Compares exactly, case included, and takes the first match; -1 means there is none.
int CSaxAttributes::find(std::u16string_view uri, std::u16string_view localName) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (attributes_[i].uri == uri && attributes_[i].localName == localName) return static_cast<int>(i);
    return -1;
}

int CSaxAttributes::find(std::u16string_view qName) const {
    for (std::size_t i = 0; i < count_; ++i)
        if (attributes_[i].qName == qName) return static_cast<int>(i);
    return -1;
}

HRESULT CSaxAttributes::getLength(int* length) {
    if (!length) return E_POINTER;
    *length = static_cast<int>(count_);
    return S_OK;
}

HRESULT CSaxAttributes::getURI(int index, const char16_t** uri, int* uriLength) {
    const Attribute* a = at(index);
    if (!a) return not_Found(uri, uriLength);
    put_Text(a->uri, uri, uriLength);
    return S_OK;
}

HRESULT CSaxAttributes::getLocalName(int index, const char16_t** localName, int* localNameLength) {
    const Attribute* a = at(index);
    if (!a) return not_Found(localName, localNameLength);
    put_Text(a->localName, localName, localNameLength);
    return S_OK;
}

HRESULT CSaxAttributes::getQName(int index, const char16_t** qName, int* qNameLength) {
    const Attribute* a = at(index);
    if (!a) return not_Found(qName, qNameLength);
    put_Text(a->qName, qName, qNameLength);
    return S_OK;
}

HRESULT CSaxAttributes::getName(int index, const char16_t** uri, int* uriLength, const char16_t** localName,
                                int* localNameLength, const char16_t** qName, int* qNameLength) {
    const Attribute* a = at(index);
    if (!a) {
        // Each pair is cleared, so none of the six outputs keeps an old value; the code is the
        // same for the three calls.
        not_Found(uri, uriLength);
        not_Found(localName, localNameLength);
        return not_Found(qName, qNameLength);
    }
    put_Text(a->uri, uri, uriLength);
    put_Text(a->localName, localName, localNameLength);
    put_Text(a->qName, qName, qNameLength);
    return S_OK;
}

HRESULT CSaxAttributes::getIndexFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                                         int localNameLength, int* index) {
    // Without a match the caller gets -1 in index together with E_INVALIDARG.
    if (!index) return E_POINTER;
    *index = find(view_OrTerminated(uri, uriLength), view_OrTerminated(localName, localNameLength));
    return *index < 0 ? E_INVALIDARG : S_OK;
}

HRESULT CSaxAttributes::getIndexFromQName(const char16_t* qName, int qNameLength, int* index) {
    if (!index) return E_POINTER;
    *index = find(view_OrTerminated(qName, qNameLength));
    return *index < 0 ? E_INVALIDARG : S_OK;
}

HRESULT CSaxAttributes::getType(int index, const char16_t** type, int* typeLength) {
    const Attribute* a = at(index);
    if (!a) return not_Found(type, typeLength);
    put_Text(a->type, type, typeLength);
    return S_OK;
}

HRESULT CSaxAttributes::getTypeFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                                        int localNameLength, const char16_t** type, int* typeLength) {
    // An unknown name arrives in getType as index -1, which at refuses, so it ends in E_INVALIDARG
    // without a test here.
    return getType(find(view_OrTerminated(uri, uriLength), view_OrTerminated(localName, localNameLength)),
                   type, typeLength);
}

HRESULT CSaxAttributes::getTypeFromQName(const char16_t* qName, int qNameLength, const char16_t** type,
                                         int* typeLength) {
    return getType(find(view_OrTerminated(qName, qNameLength)), type, typeLength);
}

HRESULT CSaxAttributes::getValue(int index, const char16_t** value, int* valueLength) {
    const Attribute* a = at(index);
    if (!a) return not_Found(value, valueLength);
    put_Text(a->value, value, valueLength);
    return S_OK;
}

HRESULT CSaxAttributes::getValueFromName(const char16_t* uri, int uriLength, const char16_t* localName,
                                         int localNameLength, const char16_t** value, int* valueLength) {
    // The nested calls work on views of the caller's texts, so a lookup copies nothing.
    return getValue(find(view_OrTerminated(uri, uriLength), view_OrTerminated(localName, localNameLength)),
                    value, valueLength);
}

HRESULT CSaxAttributes::getValueFromQName(const char16_t* qName, int qNameLength, const char16_t** value,
                                          int* valueLength) {
    return getValue(find(view_OrTerminated(qName, qNameLength)), value, valueLength);
}

}  // namespace xml
