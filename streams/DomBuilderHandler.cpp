/*
 * Turns SAX events into DOM nodes below an existing node, with a stack of the open elements as its
 * working state. A start event creates an element and pushes it, text is appended to whatever is
 * on top, and an end event pops the element and appends it to the node beneath. A subtree
 * therefore reaches the parent node only when its outermost element ends, and elements still open
 * by then stay unattached.
 */
#include "streams/DomBuilderHandler.h"

#include "streams/Guard.h"

namespace streams {

namespace {

// A null text or a length of zero or less gives an empty string; a negative length cast straight
// to `std::size_t` would become a huge one.
com::Bstr bstr_Of(const char16_t* text, int length) {
    return com::Bstr(std::u16string_view(text ? text : u"", text && length > 0 ? std::size_t(length) : 0));
}

}  // namespace

CDomBuilderHandler::CDomBuilderHandler(IXMLDOMNode* parent)
    : parent_(parent), elementKind_(int(NODE_ELEMENT)) {
    if (!parent) throw E_INVALIDARG;
    check(parent->get_ownerDocument(&document_));
    // A document has no owner document: it makes the elements itself.
    if (!document_) check(parent->QueryInterface(document_.ReleaseAndGetAddressOf()));
    check(parent->get_namespaceURI(namespace_.ReleaseAndGetAddressOf()));
    // This bottom entry stays for the handler's whole life, so `characters` and `endElement` can
    // use `stack_.back()` without testing for an empty stack.
    stack_.push_back(parent_);
}

HRESULT CDomBuilderHandler::putDocumentLocator(ISAXLocator* locator) {
    locator_ = locator;
    return S_OK;
}

HRESULT CDomBuilderHandler::startElement(const char16_t*, int, const char16_t* localName, int localNameLength,
                                         const char16_t*, int, ISAXAttributes* attributes) {
    return guard([&]() -> HRESULT {
        ComPtr<IXMLDOMNode> node;
        HRESULT hr =
            document_->createNode(elementKind_, bstr_Of(localName, localNameLength), namespace_, &node);
        if (FAILED(hr)) return hr;
        ComPtr<IXMLDOMElement> element;
        hr = node.As(&element);
        if (FAILED(hr)) return hr;
        int count = 0;
        if (attributes) check(attributes->getLength(&count));
        for (int i = 0; i < count; ++i) {
            const char16_t *name = nullptr, *value = nullptr;
            int nameLength = 0, valueLength = 0;
            check(attributes->getLocalName(i, &name, &nameLength));
            check(attributes->getValue(i, &value, &valueLength));
            VARIANT text;
            VariantInit(&text);
            V_VT(&text) = VT_BSTR;
            // `Detach` passes ownership of the string to the variant, so `VariantClear` has to run
            // before `hr` is tested; otherwise a failing `setAttribute` would leak it.
            V_BSTR(&text) = bstr_Of(value, valueLength).Detach();
            hr = element->setAttribute(bstr_Of(name, nameLength), text);
            VariantClear(&text);
            if (FAILED(hr)) return hr;
        }
        // Pushed only once all attributes are set, so a failure above leaves the stack as it was.
        stack_.push_back(node);
        return S_OK;
    });
}

HRESULT CDomBuilderHandler::endElement(const char16_t*, int, const char16_t*, int, const char16_t*, int) {
    // The parent node at the bottom is never ended.
    if (stack_.size() < 2) return E_UNEXPECTED;
    // Moving the pointer out keeps the element alive across the pop, after which the top of the
    // stack is its parent.
    ComPtr<IXMLDOMNode> element = std::move(stack_.back());
    stack_.pop_back();
    return stack_.back()->appendChild(element.Get(), nullptr);
}

HRESULT CDomBuilderHandler::characters(const char16_t* chars, int length) {
    return guard([&]() -> HRESULT {
        ComPtr<IXMLDOMText> text;
        HRESULT hr = document_->createTextNode(bstr_Of(chars, length), &text);
        if (FAILED(hr)) return hr;
        return stack_.back()->appendChild(text.Get(), nullptr);
    });
}

}  // namespace streams
