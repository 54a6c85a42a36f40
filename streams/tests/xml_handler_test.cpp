// The resettable content handler: documents in a row into their own targets, settings that stay, failures.
#include <gtest/gtest.h>

#include "streams/tests/xml_tools.h"

namespace streams::test {
namespace {

// Checks a content handler that writes XML documents in a row, each into the target set beforehand
// with set_Output. Events go from write_Document to the handler, on to a resettable output and
// from there to the target. Encoding and indentation stay from one document to the next, but the
// target is let go when its document ends, even if that end fails. Reference counts prove it: 1
// means that only the test still holds the target.
ULONG references_Of(IUnknown* object) {
    object->AddRef();
    return object->Release();
}

void write_Document(ISAXContentHandler* handler, std::u16string_view name, HRESULT expectedEnd = S_OK) {
    ASSERT_EQ(handler->startDocument(), S_OK);
    int n = static_cast<int>(name.size());
    handler->startElement(u"", 0, name.data(), n, name.data(), n, nullptr);
    handler->startElement(u"", 0, u"item", 4, u"item", 4, nullptr);
    handler->characters(u"\u00e4", 1);
    handler->endElement(u"", 0, u"item", 4, u"item", 4);
    handler->endElement(u"", 0, name.data(), n, name.data(), n);
    // Only the start and the end are checked; a write that fails along the way is expected to show
    // here at the latest.
    EXPECT_EQ(handler->endDocument(), expectedEnd);
}

struct Handler {
    ComPtr<IResettableStream> output;
    ComPtr<ISAXContentHandler> handler;
    ComPtr<IResettableContentHandler> control;
    Handler() {
        // The buffered output starts without a target; set_Output names one later.
        EXPECT_EQ(CreateBufferedStream(&output, nullptr, 64), S_OK);
        EXPECT_EQ(CreateResettableContentHandler(&handler, output.Get()), S_OK);
        EXPECT_EQ(handler.As(&control), S_OK);
    }
};

TEST(XmlStreamContentHandler, WritesEachDocumentIntoItsOwnTarget) {
    Handler h;
    ASSERT_EQ(h.control->set_Encoding(u"UTF-8"), S_OK);
    // The value is 0x101, whose low byte is 1, so indentation is on. A plain 0x100 has the low
    // byte 0 and turns it off.
    ASSERT_EQ(h.control->set_Indent(0x100 | TRUE), S_OK);
    auto first = memory_Stream();
    auto second = memory_Stream();
    ASSERT_EQ(h.control->set_Output(first.Get()), S_OK);
    write_Document(h.handler.Get(), u"first");
    // The target was closed and let go at the end of its document.
    EXPECT_EQ(references_Of(first.Get()), 1u);
    // Only the target is set again; the second document must still come out indented and in UTF-8.
    ASSERT_EQ(h.control->set_Output(second.Get()), S_OK);
    write_Document(h.handler.Get(), u"second");
    EXPECT_EQ(references_Of(second.Get()), 1u);

    EXPECT_EQ(
        string_Of(first->data_),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<first>\n\t<item>\xC3\xA4</item>\n"
        "</first>");
    EXPECT_EQ(
        string_Of(second->data_),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<second>\n\t<item>\xC3\xA4</item>\n"
        "</second>");
}

TEST(XmlStreamContentHandler, KeepsTheWritersDefaultsUntilTold) {
    Handler h;
    // The low byte of the flag decides.
    ASSERT_EQ(h.control->set_Indent(0x100), S_OK);
    auto target = memory_Stream();
    h.control->set_Output(target.Get());
    write_Document(h.handler.Get(), u"doc");
    EXPECT_EQ(target->data_.size() % 2, 0u);
    // No encoding was chosen, so the output is UTF-16: FF FE is its little-endian byte order mark,
    // and the size in bytes is even.
    EXPECT_EQ(target->data_[0], 0xFF);
    EXPECT_EQ(target->data_[1], 0xFE);
    EXPECT_EQ(h.control->set_Encoding(u"NO-SUCH"), E_INVALIDARG);
}

// An output that records its resets and closes and holds on to no target; its writes can fail.
class CRecordingOutput final : public tavtest::StreamStub<IResettableStream> {
public:
    // Plain pointers without references, compared only as addresses, so this list does not disturb
    // the count of the target.
    std::vector<IStream*> resets;
    int closes = 0;
    bool failWrites = false;

    HRESULT Write(const void*, ULONG count, ULONG* written) override {
        if (written) *written = failWrites ? 0 : count;
        return failWrites ? STG_E_MEDIUMFULL : S_OK;
    }
    HRESULT reset_Stream(IStream* target) override {
        resets.push_back(target);
        return S_OK;
    }
    HRESULT close_Stream() override {
        ++closes;
        return S_OK;
    }
};

TEST(XmlStreamContentHandler, AFailedEndStillLetsTheTargetGo) {
    auto output = com::make_object<CRecordingOutput>();
    ComPtr<ISAXContentHandler> handler;
    ASSERT_EQ(CreateResettableContentHandler(&handler, output.Get()), S_OK);
    ComPtr<IResettableContentHandler> control;
    ASSERT_EQ(handler.As(&control), S_OK);
    auto target = memory_Stream();
    control->set_Output(target.Get());
    output->failWrites = true;
    // The code from Write comes out of endDocument unchanged. The output is not closed after the
    // failure, yet the target is back to one reference.
    write_Document(handler.Get(), u"doc", STG_E_MEDIUMFULL);
    EXPECT_EQ(output->closes, 0);
    EXPECT_EQ(references_Of(target.Get()), 1u);

    // A document without set_Output since the last one is given no target.
    output->failWrites = false;
    write_Document(handler.Get(), u"doc");
    // The first document passed the target and the second passed null, since the first had used
    // the target up. Only the second reached close_Stream.
    EXPECT_EQ(output->resets, (std::vector<IStream*>{target.Get(), nullptr}));
    EXPECT_EQ(output->closes, 1);

    ComPtr<ISAXContentHandler> none;
    EXPECT_EQ(CreateResettableContentHandler(&none, nullptr), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
}

}  // namespace
}  // namespace streams::test
