// The progress pane listening to a real family tree while it saves a large file (royal92.ged grown by the
// shared tool): the pane shows the save's ranges and texts while it runs and is idle after it; Cancel stops
// the save and leaves no file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <wx/frame.h>

#include "TavDlgX/app/CTavDlgXApp.h"
#include "TavDlgX/progress/CProgressDlg.h"
#include "TavDlgX/tests/library_texts.h"
#include "model/IDocumentFile.h"
#include "model/IFamilyTree.h"
#include "platform/com/ComObject.h"
#include "platform/com/connection.h"
#include "platform/testing/RunTool.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/testing/testing.h"
#include "platform/win/file.h"
#include "progress_drawn.h"

extern "C" HRESULT CreateFamilyTreeW(IFamilyTree** out);

namespace {

// The texts (time units) come through the library's context, in German.
const auto* const kTexts = ::testing::AddGlobalTestEnvironment(new dlgxtest::LibraryTexts);

// A listener after the pane: at the first move of a range it has the pane photographed, or presses Cancel.
class CWatcher final : public com::ComObject<IProgressEvents> {
public:
    CWatcher(CProgressDlg& pane, wxWindow* frame, bool cancel)
        : pane_(pane), frame_(frame), cancel_(cancel) {}

    std::size_t mostRanges = 0;
    bool seen = false;
    bool drawn = false;

    HRESULT begin(const char16_t*) override { return S_OK; }
    HRESULT end() override { return S_OK; }
    HRESULT set_Action(const char16_t*) override { return S_OK; }
    HRESULT set_Message(const char16_t*) override { return S_OK; }
    HRESULT add_Range(LONG, LONG, LONG, const char16_t*) override {
        mostRanges = std::max(mostRanges, pane_.get_Ranges().size());
        return S_OK;
    }
    HRESULT end_Range(LONG) override { return S_OK; }
    HRESULT set_Pos(LONG, LONG) override {
        if (seen) return S_OK;
        // Nested ranges, the inner one between a quarter and three quarters done.
        const std::vector<CProgressBarRange*> ranges = pane_.get_Ranges();
        if (ranges.size() < 2) return S_OK;
        const CProgressBarRange* inner = ranges.back();
        const LONG span = inner->get_Maximum() - inner->get_Minimum();
        const LONG done = inner->get_Position() - inner->get_Minimum();
        if (done * 4 <= span || done * 4 >= span * 3) return S_OK;
        seen = true;
        if (cancel_) {
            ui::testing::click(pane_.wx(), CProgressDlg::kCancel);
        } else {
            drawn = take_Picture(frame_, "progress_royal92_save");
        }
        return S_OK;
    }
    HRESULT is_Canceled() override { return S_OK; }

private:
    CProgressDlg& pane_;
    wxWindow* frame_;
    bool cancel_;
};

class ProgressDuringSave : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const std::string source = std::string(TAV_TESTDATA) + "/gedcom/royal92.ged";
        if (!std::filesystem::exists(source)) return;
        folder_ = new win::CTempFolder(u"progresssave");
        grown_ = text::to_Utf8(folder_->get_Path(u"royal92x6.ged"));
        const std::string command =
            "python3 " TAV_TESTDATA "/../tools/grow-gedcom " + source + " 6 > " + grown_;
        if (tavtest::run_System(command.c_str()) != 0) grown_.clear();
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override {
        if (grown_.empty()) GTEST_SKIP() << "no grown royal92.ged";
        ASSERT_EQ(CreateFamilyTreeW(&tree_), S_OK);
        ASSERT_EQ(tree_.As(&file_), S_OK);
        ASSERT_EQ(file_->FileOpen(text::from_Utf8(grown_).c_str(), nullptr), S_OK);
        frame_ = new wxFrame(nullptr, wxID_ANY, "royal92", wxPoint(20, 20), wxSize(640, 320));
        ASSERT_TRUE(pane_.Create(kProgressTemplate, ui::hwnd_Of(frame_)));
        pane_.wx()->SetSize(frame_->GetClientSize());
        frame_->Show();
        ui::testing::pump();
    }
    void TearDown() override {
        pane_.DestroyWindow();
        if (frame_) frame_->Destroy();
        ui::testing::pump();
    }

    // Saves with the pane and then the watcher listening; the save's result.
    HRESULT save_With(CWatcher& watcher, const std::u16string& path) {
        ComPtr<IConnectionPointContainer> container;
        EXPECT_EQ(tree_.As(&container), S_OK);
        ComPtr<IConnectionPoint> point;
        EXPECT_EQ(container->FindConnectionPoint(com::iid_of<IProgressEvents>, &point), S_OK);
        ComPtr<IProgressEvents> events;
        EXPECT_EQ(pane_.QueryInterface(IID_PPV_ARGS(&events)), S_OK);
        DWORD paneCookie = 0, watcherCookie = 0;
        EXPECT_EQ(point->Advise(events.Get(), &paneCookie), S_OK);
        EXPECT_EQ(point->Advise(static_cast<IProgressEvents*>(&watcher), &watcherCookie), S_OK);
        const HRESULT hr = file_->FileSaveAs(path.c_str(), nullptr);
        point->Unadvise(watcherCookie);
        point->Unadvise(paneCookie);
        return hr;
    }

    static inline win::CTempFolder* folder_ = nullptr;
    static inline std::string grown_;
    ComPtr<IFamilyTree> tree_;
    ComPtr<IDocumentFile> file_;
    wxFrame* frame_ = nullptr;
    CProgressDlg pane_{nullptr};
};

TEST_F(ProgressDuringSave, PaneFollowsTheSaveAndIsIdleAfterIt) {
    ComPtr<CWatcher> watcher = com::make_object<CWatcher>(pane_, frame_, false);
    const std::u16string target = folder_->get_Path(u"saved.ged");
    ASSERT_EQ(save_With(*watcher.Get(), target), S_OK);
    EXPECT_TRUE(watcher->seen);
    EXPECT_TRUE(watcher->drawn);
    EXPECT_GE(watcher->mostRanges, 1u);
    EXPECT_GT(pane_.log().size(), 0u);
    // Every range ended and the outermost end disabled the controls.
    EXPECT_TRUE(pane_.get_Ranges().empty());
    EXPECT_FALSE(ui::window_Of(pane_.GetDlgItem(CProgressDlg::kCancel))->IsEnabled());
    EXPECT_TRUE(std::filesystem::exists(text::to_Utf8(target)));
}

TEST_F(ProgressDuringSave, CancelStopsTheSaveAndLeavesNoFile) {
    ComPtr<CWatcher> watcher = com::make_object<CWatcher>(pane_, frame_, true);
    const std::u16string target = folder_->get_Path(u"cancelled.ged");
    EXPECT_TRUE(FAILED(save_With(*watcher.Get(), target)));
    EXPECT_TRUE(watcher->seen);
    EXPECT_FALSE(pane_.is_Running());
    EXPECT_FALSE(std::filesystem::exists(text::to_Utf8(target)));
}

}  // namespace
