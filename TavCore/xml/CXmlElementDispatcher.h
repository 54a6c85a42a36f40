// The base of the core library's SAX content handlers: a stack of element scopes, a start and an end handler
// looked up by each element's local name, and the element's character data gathered for its end handler.
#pragma once

#include <cstring>
#include <list>
#include <map>
#include <sstream>
#include <string>

#include "platform/win/types.h"
#include "platform/xml/sax.h"

class CXmlElementDispatcher;

using XmlStartHandler = HRESULT (CXmlElementDispatcher::*)(ISAXAttributes* attributes);
using XmlEndHandler = HRESULT (CXmlElementDispatcher::*)();

struct WideNameLess {
    bool operator()(const char16_t* a, const char16_t* b) const;
};

// The handlers of the elements below one element, by local name.
struct XmlHandlerScope {
    std::map<const char16_t*, XmlStartHandler, WideNameLess> starts;
    std::map<const char16_t*, XmlEndHandler, WideNameLess> ends;
};

class CXmlElementDispatcher : public ISAXContentHandler {
public:
    virtual ~CXmlElementDispatcher();
    virtual HRESULT register_Handlers() = 0;
    virtual HRESULT add_Handlers(const char16_t* name, XmlStartHandler start, XmlEndHandler end);
    virtual HRESULT set_Scope(XmlHandlerScope* scope);

    // The collected character data, valid after the end tag has terminated it.
    const char16_t* get_Text();
    const char16_t* get_AttributeValue(const char16_t* name, LONG length, ISAXAttributes* attributes);
    const char16_t* get_AttributeValue(const char16_t* name, ISAXAttributes* attributes);
    void get_AttributeText(std::u16string* out, const char16_t* name, ISAXAttributes* attributes);
    bool has_AttributeValue(const char16_t* name, const char16_t* expected, ISAXAttributes* attributes);
    void clear_State();

    std::basic_ostringstream<char16_t> text_;
    std::list<XmlHandlerScope*> elements_;
    XmlHandlerScope root_;
};
