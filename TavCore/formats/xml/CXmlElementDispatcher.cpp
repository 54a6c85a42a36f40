/*
 * Routes SAX events to member functions looked up by an element's local name. A stack holds one
 * scope pointer per open element above the root scope, and handlers are registered in, or swapped
 * through, its top entry. An element's start and end handlers are both looked up in the scope of
 * its parent, while a scope set by the start handler applies to its children. Character data
 * gathers in one shared buffer that each start tag empties, so an end handler reads the text
 * there. Element events count only between startDocument and endDocument, because an empty stack
 * ignores them.
 */
#include "TavCore/formats/xml/CXmlElementDispatcher.h"

#include <cstddef>

namespace {
// SAX passes strings with a length and need not terminate them; null or a length of zero or less
// becomes an empty view.
std::u16string_view view_Of(const char16_t* text, int length) {
    return text && length > 0 ? std::u16string_view(text, static_cast<std::size_t>(length))
                              : std::u16string_view();
}
}  // namespace

CXmlElementDispatcher::~CXmlElementDispatcher() = default;

HRESULT CXmlElementDispatcher::putDocumentLocator(ISAXLocator*) {
    return S_OK;
}

HRESULT CXmlElementDispatcher::startDocument() {
    clear_State();
    // The root has to be on the stack before register_Handlers runs, since add_Handlers and
    // set_Scope refuse an empty one.
    elements_.push_back(&root_);
    return register_Handlers();
}

HRESULT CXmlElementDispatcher::endDocument() {
    clear_State();
    return S_OK;
}

HRESULT CXmlElementDispatcher::startPrefixMapping(const char16_t*, int, const char16_t*, int) {
    return S_OK;
}

HRESULT CXmlElementDispatcher::endPrefixMapping(const char16_t*, int) {
    return S_OK;
}

HRESULT CXmlElementDispatcher::startElement(const char16_t*, int, const char16_t* localName,
                                            int localNameLength, const char16_t*, int,
                                            ISAXAttributes* attributes) {
    text_.clear();
    if (elements_.empty()) return S_OK;
    // The element starts in its parent's scope; a start handler may replace it for the children.
    XmlHandlerScope* scope = elements_.back();
    elements_.push_back(scope);
    auto found = scope->starts.find(view_Of(localName, localNameLength));
    if (found == scope->starts.end()) return S_OK;
    // Called after the push, so that set_Scope in the handler changes this element's entry and not
    // its parent's. Without set_Scope, add_Handlers adds to the scope shared with the parent.
    return (this->*found->second)(attributes);
}

HRESULT CXmlElementDispatcher::endElement(const char16_t*, int, const char16_t* localName,
                                          int localNameLength, const char16_t*, int) {
    // Popped before the lookup, which makes the parent's scope the top again, the one where
    // startElement looked.
    if (!elements_.empty()) elements_.pop_back();
    // Ends the text for get_Text: characters that follow this end tag land behind the zero and
    // stay unseen until the next start tag empties the buffer.
    text_.push_back(u'\0');
    if (elements_.empty()) return S_OK;
    XmlHandlerScope* scope = elements_.back();
    auto found = scope->ends.find(view_Of(localName, localNameLength));
    if (found == scope->ends.end()) return S_OK;
    return (this->*found->second)();
}

HRESULT CXmlElementDispatcher::characters(const char16_t* chars, int length) {
    // Appended, because a parser may deliver one run of text in several calls.
    text_.append(view_Of(chars, length));
    return S_OK;
}

HRESULT CXmlElementDispatcher::ignorableWhitespace(const char16_t*, int) {
    return S_OK;
}

HRESULT CXmlElementDispatcher::processingInstruction(const char16_t*, int, const char16_t*, int) {
    return S_OK;
}

HRESULT CXmlElementDispatcher::skippedEntity(const char16_t*, int) {
    return S_OK;
}

HRESULT CXmlElementDispatcher::add_Handlers(const char16_t* name, XmlStartHandler start, XmlEndHandler end) {
    if (!name || elements_.empty()) return E_INVALIDARG;
    XmlHandlerScope* scope = elements_.back();
    // A second registration of a name replaces the first; a null handler leaves an earlier one in
    // place.
    if (start) scope->starts.insert_or_assign(name, start);
    if (end) scope->ends.insert_or_assign(name, end);
    return S_OK;
}

HRESULT CXmlElementDispatcher::set_Scope(XmlHandlerScope* scope) {
    if (!scope || elements_.empty()) return E_INVALIDARG;
    // Only the pointer is kept, so the scope must outlive the element. The replacement ends when
    // the element's entry is popped.
    elements_.back() = scope;
    return S_OK;
}

const char16_t* CXmlElementDispatcher::get_Text() {
    // The pointer holds until the buffer next changes, so a handler must copy what it wants to
    // keep.
    return text_.c_str();
}

const char16_t* CXmlElementDispatcher::get_AttributeValue(const char16_t* name, LONG length,
                                                          ISAXAttributes* attributes) {
    const char16_t* value = nullptr;
    int valueLength = 0;
    // Looks up the qualified name, prefix included, unlike the element handlers, which go by local
    // name. A failed lookup gives null.
    if (!attributes || FAILED(attributes->getValueFromQName(name, length, &value, &valueLength)))
        return nullptr;
    return value;
}

const char16_t* CXmlElementDispatcher::get_AttributeValue(const char16_t* name, ISAXAttributes* attributes) {
    return get_AttributeValue(name, static_cast<LONG>(std::char_traits<char16_t>::length(name)), attributes);
}

void CXmlElementDispatcher::get_AttributeText(std::u16string* out, const char16_t* name,
                                              ISAXAttributes* attributes) {
    const char16_t* value = get_AttributeValue(name, attributes);
    // A missing attribute and an empty one both come out as an empty string; get_AttributeValue
    // keeps them apart.
    out->assign(value ? value : u"");
}

void CXmlElementDispatcher::get_AttributeText(std::u16string* out, const std::u16string& name,
                                              ISAXAttributes* attributes) {
    get_AttributeText(out, name.c_str(), attributes);
}

bool CXmlElementDispatcher::has_AttributeValue(const char16_t* name, const char16_t* expected,
                                               ISAXAttributes* attributes) {
    const char16_t* value = get_AttributeValue(name, attributes);
    // A missing attribute matches nothing, not even an expected empty string. The comparison is
    // exact, case included.
    return value && expected && std::u16string_view(value) == expected;
}

void CXmlElementDispatcher::clear_State() {
    elements_.clear();
    // Emptied so that the next document registers afresh; other scopes keep their handlers, as the
    // stack merely pointed to them.
    root_.starts.clear();
    root_.ends.clear();
}
