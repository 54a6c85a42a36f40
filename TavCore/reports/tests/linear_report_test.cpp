// The linear report's layout through a recording sink: the outline of a description, members, an empty set,
// a cancel, and the text exporter's faces and settings.
#include <gtest/gtest.h>

#include "TavCommon/settings/Properties.h"
#include "TavCore/export/TextExport.h"
#include "TavCore/reports/CExportText.h"
#include "TavCore/reports/tests/report_fixtures.h"
#include "model/ICloneable.h"
#include "platform/testing/TempFolder.h"

namespace {

using com::ComPtr;
using core::CExportText;
using reporttest::CFakeSet;
using reporttest::CRecordingSink;
using reporttest::info;
using reporttest::named;

// Cancels once it was asked more than `allowed` times.
class CCancelAfter final : public com::ComObject<IProgressSrc> {
public:
    // The other calls succeed and do nothing, so the question about cancelling is the one thing
    // this progress influences.
    explicit CCancelAfter(int allowed) : allowed_(allowed) {}
    HRESULT begin(const char16_t*) override { return S_OK; }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t*) override { return S_OK; }
    HRESULT set_Message(const char16_t*) override { return S_OK; }
    HRESULT add_Range(LONG, LONG, LONG, const char16_t*) override { return S_OK; }
    HRESULT end_Range(LONG) override { return S_OK; }
    HRESULT set_Pos(LONG, LONG) override { return S_OK; }
    // The question is counted before it is compared. With one allowed, the first call gives 0 and
    // the second gives 1, which means cancelled.
    HRESULT is_Canceled() override { return ++asked_ > allowed_ ? 1 : 0; }

private:
    int allowed_;
    int asked_ = 0;
};

// The set is a temporary that drops its own reference when the statement ends, so it lasts on only
// through a reference held by the report.
ComPtr<CExportText> report_Over(std::vector<ComPtr<IUnknown>> members) {
    return com::make_object<CExportText>(com::make_object<CFakeSet>(std::move(members)).Get(), nullptr);
}

TEST(LinearReport, InfoOutline) {
    struct Case {
        const char* name;
        ComPtr<IObjectInfo> info;
        std::u16string text;
    };
    // In the recorded text a bar ends each line, the caption stands in the <2...> mark and each
    // level of depth adds one space, so Place below Birth below Person is indented by two. Null
    // text leaves out the colon, empty text keeps it, and a null info writes nothing yet succeeds.
    const Case cases[] = {
        {"three levels",
         info(u"Person", u"Tom", {info(u"Birth", u"1900", {info(u"Place", u"Rome")}), info(u"Sex", u"m")}),
         u"<2Person>: Tom| <2Birth>: 1900|  <2Place>: Rome| <2Sex>: m|"},
        {"caption without text", info(u"Note", nullptr), u"<2Note>|"},
        {"empty display text still gets its colon", info(u"Note", u""), u"<2Note>: |"},
        {"null info", nullptr, u""},
    };
    // write_Info gets its info directly, so the report's own set can stay empty.
    auto report = report_Over({});
    for (const Case& c : cases) {
        // A fresh sink for each case, because the recorded text accumulates.
        auto sink = com::make_object<CRecordingSink>();
        EXPECT_EQ(report->write_Info(sink.Get(), u"", c.info.Get()), S_OK);
        EXPECT_EQ(sink->text, c.text) << c.name;
    }
}

TEST(LinearReport, MembersWithoutTextAreSkipped) {
    auto report = report_Over({});
    // The middle member has an info but no text interface. It must vanish without an empty line or
    // an error, and the member after it must still be written.
    auto members = com::make_object<CFakeSet>(std::vector<ComPtr<IUnknown>>{
        named(u"Anna"), ComPtr<IUnknown>(info(u"Person", u"no text face")), named(u"Ben")});
    auto sink = com::make_object<CRecordingSink>();
    EXPECT_EQ(report->write_Members(sink.Get(), u"- ", members.Get(), nullptr), S_OK);
    EXPECT_EQ(sink->text, u"- Anna|- Ben|");
}

TEST(LinearReport, PersonsThroughTheBook) {
    auto report = report_Over({ComPtr<IUnknown>(info(u"Person", u"Anna", {info(u"Birth", u"1900")})),
                               ComPtr<IUnknown>(info(u"Person", u"Ben"))});
    auto sink = com::make_object<CRecordingSink>();
    // Here the members come from the report's own set, and each person's outline starts again
    // without indentation.
    EXPECT_EQ(report->write_Report(sink.Get(), nullptr), S_OK);
    EXPECT_EQ(sink->text, u"<2Person>: Anna| <2Birth>: 1900|<2Person>: Ben|");
    // A missing sink is refused, while a missing progress is accepted in the call above.
    EXPECT_EQ(report->write_Report(nullptr, nullptr), E_INVALIDARG);
}

TEST(LinearReport, EmptySetWritesNothing) {
    auto report = report_Over({});
    auto sink = com::make_object<CRecordingSink>();
    // Having no members counts as success, not as an error.
    EXPECT_EQ(report->write_Report(sink.Get(), nullptr), S_OK);
    EXPECT_EQ(sink->text, u"");
}

// The report stops between persons when the progress is cancelled.
TEST(LinearReport, CancelStopsBetweenPersons) {
    auto report =
        report_Over({ComPtr<IUnknown>(info(u"Person", u"Anna")), ComPtr<IUnknown>(info(u"Person", u"Ben")),
                     ComPtr<IUnknown>(info(u"Person", u"Cleo"))});
    auto sink = com::make_object<CRecordingSink>();
    // With one question allowed, Anna is written and the second question stops the report before
    // Ben. The caller gets E_ABORT, and what already reached the sink stays there.
    auto progress = com::make_object<CCancelAfter>(1);
    EXPECT_EQ(report->write_Report(sink.Get(), progress.Get()), E_ABORT);
    EXPECT_EQ(sink->text, u"<2Person>: Anna|");
}

TEST(TextExport, FacesAndSettings) {
    ComPtr<IExport> exporter;
    ASSERT_EQ(create_TextExporter(com::make_object<CFakeSet>(std::vector<ComPtr<IUnknown>>{}).Get(), nullptr,
                                  &exporter),
              S_OK);
    ComPtr<IUnknown> unknown;
    ASSERT_EQ(exporter->QueryInterface(IID_PPV_ARGS(&unknown)), S_OK);
    // COM tells objects apart by their IUnknown pointer. Here it must also be the same address as
    // the export interface.
    EXPECT_EQ(static_cast<void*>(unknown.Get()), static_cast<void*>(exporter.Get()));
    ComPtr<IConfigurable> configurable;
    ASSERT_EQ(exporter->QueryInterface(IID_PPV_ARGS(&configurable)), S_OK);
    // Configuring without any arguments must still report success.
    EXPECT_TRUE(configurable->Configure(nullptr, nullptr, 0));
    ComPtr<ICloneable> other;
    // An interface the exporter does not offer has to be refused with the standard code.
    EXPECT_EQ(exporter->QueryInterface(IID_PPV_ARGS(&other)), E_NOINTERFACE);

    // Both sections are pushed and popped, so the store's place stays where it was.
    tavtest::TempFolder folder;
    ComPtr<IProperties> store;
    // Attach takes over the reference that the create function returns. Assigning the raw pointer
    // would add another and leak the store.
    store.Attach(create_IniSettings(folder.wide("report.ini").c_str()));
    store->push_Section(u"Outer");
    EXPECT_TRUE(configurable->save_Settings(store.Get()));
    EXPECT_TRUE(configurable->load_Settings(store.Get()));
    // Written after the exporter has saved and loaded. Had either left a section open, or closed
    // one too many, this value would land outside Outer and the read below, from a freshly opened
    // Outer, would miss it.
    store->write_String(u"after", u"x");
    store->pop_Section();
    store->push_Section(u"Outer");
    const char16_t* value = nullptr;
    EXPECT_TRUE(store->read_String(u"after", &value, u""));
    // The pointer is tested first because a string cannot be built from null.
    EXPECT_EQ(std::u16string(value ? value : u""), u"x");
    // Without a store, loading reports failure instead of crashing.
    EXPECT_FALSE(configurable->load_Settings(nullptr));

    EXPECT_EQ(create_TextExporter(nullptr, nullptr, nullptr), E_INVALIDARG);
}

}  // namespace
