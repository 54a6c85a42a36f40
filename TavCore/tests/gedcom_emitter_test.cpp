// The GEDCOM emitter base with the address emitter, the writer's text stream, and the encodings of the
// CHAR table as the stream library's writer and iconv take them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "TavCore/formats/gedcom/CAddressEmitter.h"
#include "TavCore/formats/gedcom/CGedcomTextStream.h"
#include "TavCore/formats/gedcom/GedcomCharsets.h"
#include "TavCore/record/features/CFeatureCatalog.h"
#include "TavCore/record/values/CAddressSlots.h"
#include "TavCore/record/values/CAddressValue.h"
#include "model/IAddress.h"
#include "model/IAddressList.h"
#include "model/IExportSelection.h"
#include "model/IFeatureCatalog.h"
#include "model/IFilterHolder.h"
#include "model/IGedcomWriter.h"
#include "platform/com/ComObject.h"
#include "platform/testing/MemoryStream.h"
#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"
#include "platform/text/text.h"

namespace {

// A selection that only needs to be itself.
class CSelectionStub final : public com::ComObject<IExportSelection> {
public:
    HRESULT is_Included(IPerson*) override { return E_NOTIMPL; }
    HRESULT is_FamilyEventIncluded(const char16_t*, IFamily*) override { return E_NOTIMPL; }
    HRESULT is_EventIncluded(const char16_t*, IPerson*) override { return E_NOTIMPL; }
    HRESULT get_ExportLiving() override { return E_NOTIMPL; }
    HRESULT get_EventState(const char16_t*, LONG*) override { return E_NOTIMPL; }
    HRESULT get_Selection(IObjectCollection**) override { return E_NOTIMPL; }
    HRESULT get_PersonScope(IPersonManager**) override { return E_NOTIMPL; }
    HRESULT put_ExportLiving(BOOL) override { return E_NOTIMPL; }
    HRESULT put_EventState(const char16_t*, LONG) override { return E_NOTIMPL; }
    HRESULT put_PersonScope(IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_EventTypeMap(IEventTypeMap**) override { return E_NOTIMPL; }
};

// A GEDCOM writer that renders the lines it is given, leaves out empty values as the writer does, fails
// the write numbered failAt, and holds an export selection.
class CLineRecorder final : public com::ComObject<IGedcomWriter, IFilterHolder> {
public:
    std::u16string lines;
    int failAt = 0;
    LONG depth = 0;

    HRESULT get_Number(IUnknown*, LONG*) override { return E_NOTIMPL; }
    HRESULT add_Object(REFIID, IUnknown*) override { return E_NOTIMPL; }
    HRESULT get_Emitter(REFIID, IGedcomEmitter**) override { return E_NOTIMPL; }
    HRESULT write_Line(REFIID iid, IUnknown*, const char16_t* xref, const char16_t* tag,
                       const char16_t* value) override {
        if (++writes_ == failAt) return E_FAIL;
        EXPECT_EQ(iid, IID_IAddress);
        lines += text::widen(std::to_string(depth));
        for (const char16_t* part : {xref, tag, value})
            if (part) lines += u" " + std::u16string(part);
        lines += u"\n";
        ++depth;
        return S_OK;
    }
    HRESULT end_Line(REFIID, IUnknown*) override {
        --depth;
        return S_OK;
    }
    HRESULT write_Value(REFIID, IUnknown*, const char16_t* tag, const char16_t* value) override {
        if (++writes_ == failAt) return E_FAIL;
        if (value && *value) lines += text::widen(std::to_string(depth)) + u" " + tag + u" " + value + u"\n";
        return S_OK;
    }
    HRESULT get_Filter(IExportSelection** filter) override {
        if (!filter) return E_INVALIDARG;
        *filter = selection.Get();
        if (!selection) return E_FAIL;
        selection->AddRef();
        return S_OK;
    }
    HRESULT put_Filter(IUnknown*) override { return E_NOTIMPL; }

    ComPtr<IExportSelection> selection;

private:
    int writes_ = 0;
};

class AddressEmitter : public ::testing::Test {
protected:
    void SetUp() override {
        ComPtr<IUnknown> unknown;
        ASSERT_EQ(core::new_FeatureCatalog(nullptr, &unknown), S_OK);
        ASSERT_EQ(unknown->QueryInterface(IID_PPV_ARGS(&catalog_)), S_OK);
        ASSERT_EQ(get_AddressList(&slots_, catalog_.Get(), &list_), S_OK);
        ASSERT_EQ(create_AddressEmitter(&emitter_), S_OK);
    }
    ComPtr<IAddress> address(LONG item) {
        ComPtr<IAddress> found;
        EXPECT_EQ(list_->get_Item(item, &found), S_OK);
        return found;
    }

    ComPtr<IFeatureCatalog> catalog_;
    CAddressSlots slots_;
    ComPtr<IAddressList> list_;
    ComPtr<IGedcomEmitter> emitter_;
    ComPtr<CLineRecorder> writer_ = com::make_object<CLineRecorder>();
};

TEST_F(AddressEmitter, WritesTheKindsTagAndTheFilledFieldsOneLevelDeeper) {
    ComPtr<IAddress> business = address(2);
    ASSERT_EQ(business->put_Street(u"Hauptstraße 1"), S_OK);
    ASSERT_EQ(business->put_City(u"Berlin"), S_OK);
    ASSERT_EQ(business->put_PostCode(u"10115"), S_OK);
    ASSERT_EQ(business->put_Email(u"a@b.de"), S_OK);
    ASSERT_EQ(business->put_HomePage(u"b.de"), S_OK);
    ASSERT_EQ(emitter_->write_Object(business.Get(), writer_.Get()), S_OK);
    EXPECT_EQ(text::to_Utf8(writer_->lines),
              "0 ADDR BUIZ\n1 CITY Berlin\n1 STRT Hauptstraße 1\n1 ZIP 10115\n1 MAIL a@b.de\n1 HOME b.de\n");
    EXPECT_EQ(writer_->depth, 0);

    // An empty address writes nothing.
    writer_->lines.clear();
    EXPECT_EQ(emitter_->write_Object(address(1).Get(), writer_.Get()), S_OK);
    EXPECT_EQ(writer_->lines, u"");
    EXPECT_EQ(emitter_->write_Object(catalog_.Get(), writer_.Get()), E_NOINTERFACE);
    EXPECT_EQ(emitter_->write_Object(nullptr, writer_.Get()), E_INVALIDARG);
}

TEST_F(AddressEmitter, AFailedLineEndsTheStructureWithItsCode) {
    ComPtr<IAddress> home = address(1);
    ASSERT_EQ(home->put_City(u"Kiel"), S_OK);
    ASSERT_EQ(home->put_Phone(u"0431"), S_OK);
    writer_->failAt = 1;
    EXPECT_EQ(emitter_->write_Object(home.Get(), writer_.Get()), E_FAIL);
    EXPECT_EQ(writer_->lines, u"");
    EXPECT_EQ(writer_->depth, 0);

    auto second = com::make_object<CLineRecorder>();
    second->failAt = 3;
    EXPECT_EQ(emitter_->write_Object(home.Get(), second.Get()), E_FAIL);
    EXPECT_EQ(text::to_Utf8(second->lines), "0 ADDR HOME\n1 CITY Kiel\n");
    EXPECT_EQ(second->depth, 0);
}

TEST_F(AddressEmitter, IsOneCountedObjectThatFindsTheWritersSelection) {
    ComPtr<IUnknown> unknown;
    ComPtr<IGedcomEmitter> again;
    ASSERT_EQ(emitter_->QueryInterface(IID_PPV_ARGS(&unknown)), S_OK);
    ASSERT_EQ(emitter_->QueryInterface(IID_PPV_ARGS(&again)), S_OK);
    EXPECT_EQ(unknown.Get(), static_cast<IUnknown*>(emitter_.Get()));
    EXPECT_EQ(again.Get(), emitter_.Get());
    ComPtr<IGedcomWriter> none;
    EXPECT_EQ(emitter_->QueryInterface(IID_PPV_ARGS(&none)), E_NOINTERFACE);
    EXPECT_FALSE(none);

    auto* base = static_cast<CGedcomEmitter*>(emitter_.Get());
    ComPtr<IExportSelection> filter;
    EXPECT_EQ(base->get_WriterFilter(&filter, nullptr), E_NOINTERFACE);
    EXPECT_FALSE(filter);
    EXPECT_EQ(base->get_WriterFilter(&filter, writer_.Get()), E_FAIL);
    EXPECT_FALSE(filter);
    writer_->selection = com::make_object<CSelectionStub>();
    EXPECT_EQ(base->get_WriterFilter(&filter, writer_.Get()), S_OK);
    EXPECT_EQ(filter.Get(), writer_->selection.Get());

    // Released at a count of 1 the emitter goes (the sanitizer build sees a leak or a double free).
    IGedcomEmitter* alone = nullptr;
    ASSERT_EQ(create_AddressEmitter(&alone), S_OK);
    EXPECT_EQ(alone->Release(), 0u);
}

// A text writer that records each block it is given and fails from the write numbered failFrom on.
class CBlockWriter final : public com::ComObject<IWriter> {
public:
    std::vector<std::u16string> blocks;
    int failFrom = 0;
    HRESULT Write(const char16_t* text, ULONG count, ULONG* written) override {
        EXPECT_EQ(written, nullptr);
        if (failFrom && int(blocks.size()) + 1 >= failFrom) return E_FAIL;
        blocks.emplace_back(text, count);
        return S_OK;
    }
};

TEST(GedcomTextStream, PassesTextOnAtLineEndsAndWhenFull) {
    auto writer = com::make_object<CBlockWriter>();
    {
        CGedcomTextStream stream(writer.Get(), 8);
        // The whole lines of a text longer than the buffer go on in one block; the rest waits.
        stream.write(u"0 HEAD\n1 CHAR ANSEL\n0 TR");
        EXPECT_EQ(writer->blocks, (std::vector<std::u16string>{u"0 HEAD\n1 CHAR ANSEL\n"}));
        // Behind buffered text, each line end and each full buffer passes the text on.
        stream.write(u"LR\n1 CHAR ANSEL\n0 TR");
        EXPECT_EQ(writer->blocks, (std::vector<std::u16string>{u"0 HEAD\n1 CHAR ANSEL\n", u"0 TRLR\n",
                                                               u"1 CHAR A", u"NSEL\n"}));
        stream.write(u"LR");
        EXPECT_FALSE(stream.has_Failed());
    }
    // What was still buffered goes on when the stream ends.
    EXPECT_EQ(writer->blocks.back(), u"0 TRLR");
}

TEST(GedcomTextStream, AFailedWriteDropsEverythingAfterIt) {
    auto writer = com::make_object<CBlockWriter>();
    writer->failFrom = 2;
    {
        CGedcomTextStream stream(writer.Get(), 256);
        stream.write(u"0 HEAD\n");
        stream.write(u"1 SOUR X\n");
        EXPECT_TRUE(stream.has_Failed());
        writer->failFrom = 0;
        stream.write(u"0 TRLR\n");
    }
    EXPECT_EQ(writer->blocks, (std::vector<std::u16string>{u"0 HEAD\n"}));
}

TEST(GedcomTextStream, WithoutAWriterKeepsWhatIsWritten) {
    CGedcomTextStream section(nullptr, 4);
    section.write(u"0 @I1@ INDI\n");
    section.write(u"1 NAME Anna");
    EXPECT_EQ(section.kept_Text(), u"0 @I1@ INDI\n1 NAME Anna");
}

// The bytes an outside converter makes of a text: yaz's MARC-8 for ANSEL, iconv for the others (under its
// own name for "ANSI-1252"); nothing when the converter fails.
std::optional<std::string> judged_Bytes(const std::string& text, const std::string& encoding) {
    std::string converter = "iconv -f UTF-8 -t " + encoding;
    if (encoding == "ANSI_Z39.47") converter = "yaz-iconv -f utf8 -t marc8";
    if (encoding == "ANSI-1252") converter = "iconv -f UTF-8 -t WINDOWS-1252";
    tavtest::TempFolder folder;
    const std::string input = folder.file("in.txt", text);
    const std::string command = converter + " " + input + " > " + folder.path("out.txt") + " 2>/dev/null";
    if (tavtest::run_System(command.c_str()) != 0) return std::nullopt;
    return folder.read("out.txt");
}

// Every encoding of the CHAR table is one the stream library's writer takes, and it writes the bytes the
// outside converters make.
TEST(GedcomCharsetEncodings, TheStreamWriterTakesEveryNameOfTheTable) {
    TAV_NEED_TOOLS("yaz-iconv");
    const std::u16string sample = u"Müller, Zoë";
    const GedcomCharsetTable* table = get_GedcomCharsetTable();
    for (ULONG row = 0; row < table->count; ++row) {
        const std::string name = text::to_Utf8(text::view(table->rows[row].encoding));
        auto target = tavtest::memory_Stream(tavtest::Bytes{});
        ComPtr<IWriter> writer;
        ASSERT_EQ(CreateStreamWriterW(&writer, target.Get(), table->rows[row].encoding, 0), S_OK) << name;
        ASSERT_EQ(writer->Write(sample.data(), ULONG(sample.size()), nullptr), S_OK) << name;
        writer.Reset();
        const std::string written(target->data_.begin(), target->data_.end());
        const auto expected = judged_Bytes(text::to_Utf8(sample), name);
        ASSERT_TRUE(expected) << name;
        // A byte-order mark in front of UTF-16 is the stream library's choice.
        EXPECT_TRUE(written == *expected ||
                    (written.size() == expected->size() + 2 && written.ends_with(*expected)))
            << name;
    }
}

}  // namespace
