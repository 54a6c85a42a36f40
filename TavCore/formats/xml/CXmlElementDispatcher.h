// The base of the core library's SAX content handlers: a stack of element scopes, a start and an end handler
// looked up by each element's local name, and the element's character data gathered for its end handler.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <string>
#include <string_view>

#include "platform/win/types.h"
#include "platform/xml/sax.h"

class CXmlElementDispatcher;

using XmlStartHandler = HRESULT (CXmlElementDispatcher::*)(ISAXAttributes* attributes);
using XmlEndHandler = HRESULT (CXmlElementDispatcher::*)();

// The handlers of the elements below one element, by local name. The names are owned copies: the reader's
// names are neither terminated nor kept.
struct XmlHandlerScope {
    std::map<std::u16string, XmlStartHandler, std::less<>> starts;
    std::map<std::u16string, XmlEndHandler, std::less<>> ends;
};

// The derived reader adds QueryInterface, reference counting and the SAX faces it needs beyond content.
class CXmlElementDispatcher : public ISAXContentHandler {
public:
    virtual ~CXmlElementDispatcher();

    // ISAXContentHandler
    HRESULT putDocumentLocator(ISAXLocator* locator) override;
    HRESULT startDocument() override;
    HRESULT endDocument() override;
    HRESULT startPrefixMapping(const char16_t* prefix, int prefixLength, const char16_t* uri,
                               int uriLength) override;
    HRESULT endPrefixMapping(const char16_t* prefix, int prefixLength) override;
    HRESULT startElement(const char16_t* uri, int uriLength, const char16_t* localName, int localNameLength,
                         const char16_t* qName, int qNameLength, ISAXAttributes* attributes) override;
    HRESULT endElement(const char16_t* uri, int uriLength, const char16_t* localName, int localNameLength,
                       const char16_t* qName, int qNameLength) override;
    HRESULT characters(const char16_t* chars, int length) override;
    HRESULT ignorableWhitespace(const char16_t* chars, int length) override;
    HRESULT processingInstruction(const char16_t* target, int targetLength, const char16_t* data,
                                  int dataLength) override;
    HRESULT skippedEntity(const char16_t* name, int nameLength) override;

    // Puts the top-level handlers into the root scope when a document starts.
    virtual HRESULT register_Handlers() = 0;
    // Registers in the scope on top of the stack; a null handler leaves that side as it was.
    virtual HRESULT add_Handlers(const char16_t* name, XmlStartHandler start, XmlEndHandler end);
    // Replaces the top of the stack: the scope the children of the current element use.
    virtual HRESULT set_Scope(XmlHandlerScope* scope);

    // The collected character data, valid after the end tag has terminated it.
    const char16_t* get_Text();
    // The attribute's value, or null when it is absent.
    const char16_t* get_AttributeValue(const char16_t* name, LONG length, ISAXAttributes* attributes);
    const char16_t* get_AttributeValue(const char16_t* name, ISAXAttributes* attributes);
    // The attribute's value, empty when it is absent.
    void get_AttributeText(std::u16string* out, const char16_t* name, ISAXAttributes* attributes);
    void get_AttributeText(std::u16string* out, const std::u16string& name, ISAXAttributes* attributes);
    bool has_AttributeValue(const char16_t* name, const char16_t* expected, ISAXAttributes* attributes);
    void clear_State();

protected:
    // character data since the last start tag, with a terminator written at each end tag
    std::u16string text_;
    std::list<XmlHandlerScope*> elements_;
    XmlHandlerScope root_;
};
