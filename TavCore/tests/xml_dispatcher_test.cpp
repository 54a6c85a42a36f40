// The element dispatcher over the SAX reader: handlers by scope, end-only and replaced handlers, the text an
// end handler sees, and attribute helpers.
#include <gtest/gtest.h>

#include <string>

#include "TavCore/formats/xml/CXmlElementDispatcher.h"
#include "platform/com/ComPtr.h"
#include "platform/com/classes.h"
#include "platform/com/variant.h"
#include "platform/text/text.h"
#include "platform/xml/classes.h"

namespace {

// Logs the handlers it runs: <name attr> for starts, </name:text> for ends.
class CLoggingReader final : public CXmlElementDispatcher {
public:
    std::string log;
    XmlHandlerScope personScope;

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown && iid != __uuidof(ISAXContentHandler)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<ISAXContentHandler*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT register_Handlers() override {
        add_Handlers(u"person", start(&CLoggingReader::start_Person), end(&CLoggingReader::end_Element));
        // Registered twice: the second wins.
        add_Handlers(u"note", nullptr, end(&CLoggingReader::end_Ignored));
        add_Handlers(u"note", nullptr, end(&CLoggingReader::end_Element));
        // Only an end handler: its start tag does nothing.
        add_Handlers(u"family", nullptr, end(&CLoggingReader::end_Element));
        return S_OK;
    }

private:
    static XmlStartHandler start(HRESULT (CLoggingReader::*handler)(ISAXAttributes*)) {
        return static_cast<XmlStartHandler>(handler);
    }
    static XmlEndHandler end(HRESULT (CLoggingReader::*handler)()) {
        return static_cast<XmlEndHandler>(handler);
    }

    HRESULT start_Person(ISAXAttributes* attributes) {
        std::u16string id, missing;
        get_AttributeText(&id, u"id", attributes);
        get_AttributeText(&missing, u"missing", attributes);
        log += "<person " + text::to_Utf8(id) + (missing.empty() ? "" : "!") +
               (has_AttributeValue(u"sex", u"F", attributes) ? " F" : "") +
               (get_AttributeValue(u"missing", attributes) ? "!" : "") + ">";
        // The children of a person use their own scope.
        set_Scope(&personScope);
        if (personScope.starts.empty()) add_Handlers(u"name", nullptr, end(&CLoggingReader::end_Element));
        return S_OK;
    }
    HRESULT end_Element() {
        log += "</" + text::to_Utf8(get_Text()) + ">";
        return S_OK;
    }
    HRESULT end_Ignored() {
        log += "(replaced handler ran)";
        return S_OK;
    }
};

ComPtr<ISAXXMLReader> make_Reader() {
    xml::ensure_Classes();
    ComPtr<ISAXXMLReader> reader;
    EXPECT_EQ(CoCreateInstance(xml::CLSID_SAXXMLReader40, nullptr, CLSCTX_INPROC_SERVER,
                               __uuidof(ISAXXMLReader), com::void_pp(reader.GetAddressOf())),
              S_OK);
    return reader;
}

TEST(XmlElementDispatcher, DispatchesByScope) {
    struct Case {
        const char16_t* document;
        const char* log;
    };
    const Case cases[] = {
        // A name inside a person is its child scope's; the same name at the top has no handler.
        {u"<r><person id=\"I1\" sex=\"F\"><name>Ann</name></person><name>top</name></r>",
         "<person I1 F></Ann></Ann>"},
        // The parent's end handler sees the last child's text, not its own trailing text.
        {u"<r><person id=\"I2\">lead<name>Ben</name>tail</person></r>", "<person I2></Ben></Ben>"},
        // Top-level handlers live in the root scope only: a person below a person is not dispatched.
        {u"<r><person id=\"I3\"><person id=\"I4\"/></person></r>", "<person I3></>"},
        {u"<r><note>kept</note><family>F1</family></r>", "</kept></F1>"},
        // Elements without handlers are skipped.
        {u"<r><other a=\"1\">x</other></r>", ""},
    };
    for (const auto& c : cases) {
        CLoggingReader handler;
        ComPtr<ISAXXMLReader> reader = make_Reader();
        ASSERT_EQ(reader->putContentHandler(&handler), S_OK);
        EXPECT_EQ(reader->parse(com::Variant(std::u16string_view(c.document))), S_OK);
        EXPECT_EQ(handler.log, c.log) << text::to_Utf8(c.document);
    }
}

// A failing handler stops the parse with its result; the next document starts from a clean state.
class CFailingReader final : public CXmlElementDispatcher {
public:
    int registered = 0;
    HRESULT QueryInterface(REFIID, void** out) override {
        *out = static_cast<ISAXContentHandler*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT register_Handlers() override {
        ++registered;
        EXPECT_TRUE(root_.starts.empty());
        return add_Handlers(u"stop", static_cast<XmlStartHandler>(&CFailingReader::fail), nullptr);
    }

private:
    HRESULT fail(ISAXAttributes*) { return E_ABORT; }
};

TEST(XmlElementDispatcher, HandlerFailureStopsTheParse) {
    CFailingReader handler;
    ComPtr<ISAXXMLReader> reader = make_Reader();
    ASSERT_EQ(reader->putContentHandler(&handler), S_OK);
    EXPECT_EQ(reader->parse(com::Variant(u"<r><stop/></r>")), E_ABORT);
    EXPECT_EQ(reader->parse(com::Variant(u"<r><go/></r>")), S_OK);
    EXPECT_EQ(handler.registered, 2);
}

}  // namespace
