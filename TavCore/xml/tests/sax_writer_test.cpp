// The SAX element writer over the platform's XML writer, collected as wide text by the string stream.
#include <gtest/gtest.h>

#include <functional>

#include "TavCore/xml/CSaxWriter.h"
#include "TavCore/xml/CStringOutStream.h"
#include "platform/com/classes.h"
#include "platform/com/variant.h"
#include "platform/xml/classes.h"

namespace {

using com::ComPtr;

// Writes through a new XML writer in UTF-16 without declaration into the stream; the text when done.
template <class Write>
std::u16string written(Write write) {
    xml::ensure_Classes();
    // The stream is a stack object declared outside the writer's scope, so it outlives the
    // references the writer takes on it.
    core::CStringOutStream stream;
    {
        ComPtr<IMXWriter> writer;
        CLSID clsid{};
        EXPECT_EQ(CLSIDFromProgID(u"Msxml2.MXXMLWriter", &clsid), S_OK);
        EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&writer)), S_OK);
        writer->put_omitXMLDeclaration(VARIANT_TRUE);
        writer->put_byteOrderMark(VARIANT_FALSE);
        writer->put_output(com::Variant(static_cast<IUnknown*>(&stream)));
        ComPtr<ISAXContentHandler> handler;
        EXPECT_EQ(writer.As(&handler), S_OK);
        {
            core::CSaxWriter sax(handler.Get());
            write(sax);
        }
        // An empty variant makes the writer let go of the stream. The stream appends a null on its
        // last release, so the buffer is read only after this scope has closed.
        writer->put_output(com::Variant());
    }
    return stream.get_Buffer();
}

TEST(SaxWriter, ElementsAttributesAndText) {
    struct Case {
        const char* name;
        std::function<void(core::CSaxWriter&)> write;
        std::u16string xml;
    };
    const Case cases[] = {
        {"nested with text",
         [](core::CSaxWriter& w) {
             w.start_Element(u"a");
             w.start_Element(u"b");
             w.write_Characters(u"x < y");
             w.end_Element();
             w.end_Element();
         },
         u"<a><b>x &lt; y</b></a>"},
        {"attributes stay until cleared",
         [](core::CSaxWriter& w) {
             // A start tag does not use the attributes up: a and b both carry id and left, while
             // c, started after the clear, carries none.
             w.add_Attribute(u"id", u"GraphTree");
             w.add_Attribute(u"left", u"1");
             w.start_Element(u"a");
             w.start_Element(u"b");
             w.end_Element();
             w.clear_Attributes();
             w.start_Element(u"c");
             w.end_Element();
             w.end_Element();
         },
         u"<a id=\"GraphTree\" left=\"1\"><b id=\"GraphTree\" left=\"1\"/><c/></a>"},
        {"end without an open element",
         [](core::CSaxWriter& w) {
             // With no element open the call fails and writes nothing, so the output holds only
             // the element that follows.
             EXPECT_EQ(w.end_Element(), E_UNEXPECTED);
             w.start_Element(u"a");
             w.end_Element();
         },
         u"<a/>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.write), c.xml) << c.name;
}

TEST(StringOutStream, WritesWideTextAndEndsOnLastRelease) {
    core::CStringOutStream stream;
    // The count starts at 0, so this reference keeps the Reset below, which takes the count from 2
    // to 1, from being the last release.
    EXPECT_EQ(stream.AddRef(), 1u);
    const char16_t text[] = u"ab";
    // Five bytes are two whole UTF-16 units and one byte over. The array has six bytes with its
    // terminator, so the read stays inside it.
    EXPECT_EQ(stream.Write(text, 5, nullptr), S_OK) << "an odd byte is dropped";
    EXPECT_EQ(stream.text(), u"ab");
    EXPECT_EQ(stream.Read(nullptr, 0, nullptr), E_NOTIMPL);
    ComPtr<ISequentialStream> sequential;
    EXPECT_EQ(stream.QueryInterface(IID_PPV_ARGS(&sequential)), S_OK);
    sequential.Reset();
    EXPECT_EQ(stream.text().size(), 2u);
    EXPECT_EQ(stream.Release(), 0u);
    // The explicit length 3 keeps the appended null in the comparison, whereas the conversion from
    // get_Buffer stops at it.
    EXPECT_EQ(stream.text(), std::u16string(u"ab\0", 3));
    EXPECT_EQ(std::u16string(stream.get_Buffer()), u"ab");
}

}  // namespace
