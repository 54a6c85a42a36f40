// A chart export that cannot be written (a folder that takes no file, a disk that fills up) fails with the
// error box and leaves nothing half-written; an earlier file of the name stays as it was. The PostScript
// export's progress names its file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TavCommon/tests/ExportTesting.h"
#include "TavCore/charts/export/ChartExport.h"
#include "TavCore/charts/output/tests/ChartOutputFixture.h"
#include "platform/testing/TempFolder.h"

namespace TavGraph {
namespace {

using exporttest::BoxRecorder;
using exporttest::FileSizeLimit;

class ChartExportFailure : public ::testing::Test {
protected:
    void SetUp() override {
        if (!chart_.open("kennedy.ged", 105)) GTEST_SKIP() << "no kennedy.ged";
    }
    HRESULT export_To(const std::string& path) {
        return static_cast<IExport*>(chart_.chart.get())->Export(text::from_Utf8(path).c_str(), 0, nullptr);
    }

    tavtest::TestRegistry registry_;
    fixture::LoadedChart chart_;
};

const char* const kTypes[] = {"emf", "wmf", "eps", "ps",  "pdf", "svg",
                              "wrl", "png", "gif", "jpg", "bmp", "tif"};

TEST_F(ChartExportFailure, AFolderThatTakesNoFileShowsTheBoxAndWritesNothing) {
    tavtest::TempFolder folder;
    folder.file("plain", "a file where the folder should be");
    for (const char* type : kTypes) {
        SCOPED_TRACE(type);
        const std::string target = folder.path(std::string("plain/chart.") + type);
        BoxRecorder recorder;
        EXPECT_EQ(export_To(target), E_FAIL);
        ASSERT_EQ(recorder.boxes.size(), 1u);
        EXPECT_NE(recorder.boxes[0].find(target), std::string::npos) << recorder.boxes[0];
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"plain"});
}

TEST_F(ChartExportFailure, AFullDiskShowsTheBoxAndKeepsTheEarlierFile) {
    for (const char* type : kTypes) {
        SCOPED_TRACE(type);
        tavtest::TempFolder folder;
        const std::string name = std::string("chart.") + type;
        folder.file(name, "earlier");
        BoxRecorder recorder;
        HRESULT hr = S_OK;
        {
            const FileSizeLimit full(4096);
            hr = export_To(folder.path(name));
        }
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_EQ(recorder.boxes.size(), 1u);
        EXPECT_EQ(folder.read(name), "earlier");
        EXPECT_EQ(folder.names(), std::vector<std::string>{name});
    }
}

// Without a layout there is nothing to write: no box, as before.
TEST_F(ChartExportFailure, AChartWithoutLayoutSaysNothing) {
    tavtest::TempFolder folder;
    CGraphTree empty(chart_.loaded.face.Get());
    BoxRecorder recorder;
    EXPECT_EQ(static_cast<IExport*>(&empty)->Export(folder.wide("chart.png").c_str(), 0, nullptr), E_FAIL);
    EXPECT_TRUE(recorder.boxes.empty());
    EXPECT_TRUE(folder.names().empty());
}

// Records the messages of a progress display.
class CMessages final : public com::ComObject<IProgressSrc> {
public:
    HRESULT begin(const char16_t*) override { return S_OK; }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t*) override { return S_OK; }
    HRESULT set_Message(const char16_t* text) override {
        messages.push_back(text::to_Utf8(text ? text : u""));
        return S_OK;
    }
    HRESULT add_Range(LONG, LONG, LONG, const char16_t*) override { return S_OK; }
    HRESULT end_Range(LONG) override { return S_OK; }
    HRESULT set_Pos(LONG, LONG) override { return S_OK; }
    HRESULT is_Canceled() override { return S_FALSE; }
    std::vector<std::string> messages;
};

// While the PostScript file is written the progress names it, its placeholder filled.
TEST_F(ChartExportFailure, ThePostScriptProgressNamesTheFile) {
    tavtest::TempFolder folder;
    auto progress = com::make_object<CMessages>();
    const std::u16string path = folder.wide("chart.ps");
    ASSERT_EQ(export_PS(path.c_str(), make_PageRecord(default_PsSize()), chart_.chart.get(), progress.Get()),
              S_OK);
    ASSERT_FALSE(progress->messages.empty());
    for (const std::string& message : progress->messages)
        EXPECT_EQ(message.find("%1"), std::string::npos) << message;
    EXPECT_NE(progress->messages.front().find(folder.path("chart.ps")), std::string::npos)
        << progress->messages.front();
}

}  // namespace
}  // namespace TavGraph
