// Fixtures of the XML layer's tests: a byte stream in memory, objects made by ProgID, temporary files.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/com/classes.h"
#include "platform/com/stream.h"
#include "platform/testing/MemoryStream.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "platform/xml/classes.h"

namespace xml::test {

using tavtest::CMemoryStream;
using tavtest::TempFolder;

// An object of a registered class by its ProgID, asked for I.
template <class I>
ComPtr<I> create(const char16_t* progId) {
    xml::ensure_Classes();
    CLSID clsid;
    EXPECT_EQ(CLSIDFromProgID(progId, &clsid), S_OK);
    ComPtr<I> object;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(I),
                               com::void_pp(object.GetAddressOf())),
              S_OK);
    return object;
}

inline com::Bstr bstr(std::u16string_view text) {
    return com::Bstr(text);
}

inline std::u16string u16(std::string_view utf8) {
    return text::from_Utf8(utf8);
}

inline std::string u8(std::u16string_view text) {
    return text::to_Utf8(text);
}

inline com::Variant unknown_Variant(IUnknown* object) {
    return com::Variant(object);
}

// A document of the given class loaded from text; the load must succeed.
inline ComPtr<IXMLDOMDocument2> load_Document(std::string_view xmlText,
                                              const char16_t* progId = u"Msxml2.DOMDocument.4.0") {
    auto doc = create<IXMLDOMDocument2>(progId);
    VARIANT_BOOL ok = VARIANT_FALSE;
    EXPECT_EQ(doc->loadXML(bstr(u16(xmlText)), &ok), S_OK);
    EXPECT_EQ(ok, VARIANT_TRUE);
    return doc;
}

inline std::u16string text_Of(BSTR text) {
    return std::u16string(text ? text : u"", SysStringLen(text));
}

// The text property of the node an XPath expression selects ("" when none).
inline std::string select_Text(IXMLDOMNode* node, std::u16string_view query) {
    ComPtr<IXMLDOMNode> found;
    if (node->selectSingleNode(bstr(query), &found) != S_OK) return "";
    com::Bstr text;
    EXPECT_EQ(found->get_text(text.ReleaseAndGetAddressOf()), S_OK);
    return u8(text.view());
}

inline std::string xml_Of(IXMLDOMNode* node) {
    com::Bstr text;
    EXPECT_EQ(node->get_xml(text.ReleaseAndGetAddressOf()), S_OK);
    return u8(text.view());
}

inline std::string read_File(const std::string& path) {
    return TempFolder::read_File(path);
}

}  // namespace xml::test
