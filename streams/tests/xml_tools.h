// Helpers of the XML tests of the stream library: temporary files, texts, a registry of its own, xsltproc.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"
#include "streams/tests/TestStreams.h"
#include "streams/xml.h"

namespace streams::test {

inline std::string string_Of(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

inline std::u16string u16(std::string_view utf8) {
    return text::from_Utf8(utf8);
}

inline std::string u8(std::u16string_view text) {
    return text::to_Utf8(text);
}

using tavtest::TempFolder;
using tavtest::TestRegistry;

// What xsltproc writes for the style sheet and the document.
inline std::string run_Xsltproc(const std::string& style, const std::string& input) {
    std::string command = "xsltproc --nonet '" + style + "' '" + input + "' 2>/dev/null";
    return tavtest::run_Shell(command);
}

// The xml property of a node.
inline std::string xml_Of(IXMLDOMNode* node) {
    com::Bstr text;
    EXPECT_EQ(node->get_xml(text.ReleaseAndGetAddressOf()), S_OK);
    return u8(text.view());
}

inline ComPtr<IMSXMLFactory> make_Factory() {
    ComPtr<IMSXMLFactory> factory;
    EXPECT_EQ(CreateMSXMLFactory(&factory), S_OK);
    return factory;
}

}  // namespace streams::test
