// The document panes: the viewer panel (kind 31) fits its document with the proportions kept, the
// active-document pane (kind 68) picks WordPad's class by extension, and the verification panel (kind 69) is
// its menu button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <wx/frame.h>

#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/notes/CActiveDocumentDlg.h"
#include "TavDlgX/notes/CVerifyDlg.h"
#include "TavDlgX/notes/CViewerDlg.h"
#include "model/IEmbeddedDialog.h"
#include "platform/com/ComObject.h"
#include "platform/com/guid.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"

namespace {

namespace fs = std::filesystem;

TEST(DocumentViewer, ItemsKeepTheirProportionsAndAreCentred) {
    struct Case {
        RECT target;
        SIZE extent;
        RECT expected;
    };
    const Case cases[] = {
        // A landscape document in a portrait panel: as wide as the panel, bands above and below.
        {{0, 0, 100, 200}, {400, 200}, {0, 75, 100, 125}},
        // A portrait document in a landscape panel: as tall as the panel, bands left and right.
        {{10, 10, 210, 110}, {100, 200}, {85, 10, 135, 110}},
        {{0, 0, 80, 40}, {800, 400}, {0, 0, 80, 40}},
        // Nothing to measure: the whole panel.
        {{0, 0, 50, 50}, {0, 10}, {0, 0, 50, 50}},
    };
    for (const Case& c : cases) {
        const RECT fitted = fit_Item(c.target, c.extent);
        EXPECT_EQ(fitted.left, c.expected.left);
        EXPECT_EQ(fitted.top, c.expected.top);
        EXPECT_EQ(fitted.right, c.expected.right);
        EXPECT_EQ(fitted.bottom, c.expected.bottom);
    }
}

class DocumentPanesTest : public ::testing::Test {
protected:
    DocumentPanesTest()
        : frame_(new wxFrame(nullptr, wxID_ANY, "Dokument", wxPoint(20, 20), wxSize(320, 260))),
          folder_(fs::temp_directory_path() / ("document_panes_" + std::to_string(::getpid()))) {
        fs::create_directories(folder_);
        frame_->Show();
    }
    ~DocumentPanesTest() override {
        frame_->Destroy();
        ui::testing::pump();
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    std::u16string file(const char* name) {
        const fs::path path = folder_ / name;
        std::ofstream(path) << "Inhalt";
        return path.u16string();
    }
    // Creates the pane in the frame, lays it out and takes its picture.
    template <class Pane>
    bool show(Pane& pane, UINT templateId, const char* picture) {
        if (!pane.Create(templateId, ui::hwnd_Of(frame_))) return false;
        pane.wx()->SetSize(frame_->GetClientSize());
        ui::testing::pump();
        EXPECT_TRUE(ui::testing::check_Layout(pane.wx())) << picture;
        ui::testing::screenshot(frame_, picture);
        return true;
    }

    wxFrame* frame_;
    fs::path folder_;
};

TEST_F(DocumentPanesTest, ViewerPanelShowsAFileAndStaysEmptyForOneThatCannotOpen) {
    CViewerDlg panel(nullptr);
    ASSERT_TRUE(panel.Create(kViewerTemplate, ui::hwnd_Of(frame_)));
    // Its start file is not there.
    EXPECT_EQ(panel.get_Viewer(), nullptr);
    EXPECT_TRUE(FAILED(panel.open_File((folder_ / "fehlt.doc").u16string().c_str())));
    EXPECT_EQ(panel.get_Viewer(), nullptr);
    EXPECT_EQ(panel.set_Viewer(u"x", nullptr), E_FAIL);
    EXPECT_EQ(panel.open_File(file("brief.txt").c_str()), S_OK);
    ASSERT_NE(panel.get_Viewer(), nullptr);
    EXPECT_GT(panel.get_Viewer()->extent().cx, 0);
    panel.wx()->SetSize(frame_->GetClientSize());
    ui::testing::pump();
    EXPECT_TRUE(ui::testing::check_Layout(panel.wx()));
    ui::testing::screenshot(frame_, "document_viewer_8919");
    EXPECT_EQ(panel.clear_Viewer(), S_OK);
    EXPECT_EQ(panel.get_Viewer(), nullptr);
    panel.DestroyWindow();
}

// An attachment over a file path.
class CFileAttachment final : public com::ComObject<IAttachment> {
public:
    explicit CFileAttachment(std::u16string path) : path_(std::move(path)) {}
    HRESULT get_Path(const char16_t** path) override {
        *path = path_.c_str();
        return S_OK;
    }
    HRESULT get_FullPath(const char16_t*, const char16_t** path) override { return get_Path(path); }
    HRESULT update_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_Path(const char16_t*) override { return E_NOTIMPL; }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return E_NOTIMPL; }
    HRESULT get_File(const char16_t** file) override { return get_Path(file); }
    HRESULT file_Exists() override { return S_OK; }

private:
    std::u16string path_;
};

TEST_F(DocumentPanesTest, ActiveDocumentPaneTakesWordPadsClassByExtension) {
    CActiveDocumentDlg pane(nullptr);
    ASSERT_TRUE(show(pane, kActiveDocumentTemplate, "active_document_8780"));
    // WordPad's class for its extensions in any case; none for other files.
    CLSID wordPad{};
    const HRESULT wordPadResult = CActiveDocumentDlg::class_FromProgId(&wordPad, u"WordPad.Document.1");
    struct Case {
        const char16_t* path;
        HRESULT result;
    };
    for (const Case& c : {Case{u"/a/brief.WRI", wordPadResult},
                          {u"b.doc", wordPadResult},
                          {u"c.pdf", E_FAIL},
                          {nullptr, E_INVALIDARG}}) {
        CLSID found = wordPad;
        EXPECT_EQ(CActiveDocumentDlg::class_For(&found, c.path), c.result);
        EXPECT_TRUE(found == (c.result == S_OK ? wordPad : CLSID_NULL));
    }
    // A Write file opens with WordPad's class, whose rich-text pane has no filter for it: the attachment
    // leaves the pane empty, and all four document commands stay disabled.
    auto attachment = com::make_object<CFileAttachment>(file("brief.WRI"));
    EXPECT_EQ(pane.set_Objects(static_cast<IAttachment*>(attachment.Get()), nullptr), S_OK);
    EXPECT_FALSE(pane.has_Document());
    for (UINT id : {CActiveDocumentDlg::kNew, CActiveDocumentDlg::kOpen, CActiveDocumentDlg::kSave,
                    CActiveDocumentDlg::kSaveAs}) {
        BOOL enabled = TRUE, checked = FALSE;
        pane.update_Command(id, &enabled, &checked);
        EXPECT_FALSE(enabled) << id;
    }
    EXPECT_EQ(pane.set_Objects(nullptr, nullptr), S_OK);
    EXPECT_FALSE(pane.has_Document());
    ComPtr<IDocumentFile> document;
    EXPECT_EQ(pane.QueryInterface(IID_PPV_ARGS(&document)), S_OK);
    EXPECT_EQ(document->FileSave(nullptr), S_OK);
    pane.DestroyWindow();
}

TEST_F(DocumentPanesTest, VerificationPanelIsItsMenuButtonAndTheKindsMakeThePanes) {
    CVerifyDlg panel(nullptr);
    ASSERT_TRUE(show(panel, kVerifyTemplate, "verify_panel_8920"));
    EXPECT_NE(ui::window_Of(panel.GetDlgItem(CVerifyDlg::kMenuButton)), nullptr);
    int id = 0;
    EXPECT_EQ(panel.get_DialogId(&id), S_OK);
    EXPECT_EQ(id, 8920);
    panel.DestroyWindow();
    for (int kind : {31, 68, 69}) {
        ComPtr<IEmbeddedDialog> dialog;
        EXPECT_EQ(tavdlgx::create_DialogOfKind(kind, &dialog, nullptr), S_OK) << kind;
    }
}

}  // namespace
