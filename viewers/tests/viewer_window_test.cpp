// The viewer in its window: the factory's arguments, the launcher's road from a linked picture to the path
// the user ended with, the frame's menus and messages, zoom, selection and crop on a picture, undo, the
// clipboard, and Exit with its save question.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include "model/IConfigurable.h"
#include "model/IFileLink.h"
#include "model/IImageViewer.h"
#include "model/ITreeClass.h"
#include "platform/com/ComObject.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/testing/ExpectPopup.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "streams/stringable.h"
#include "viewers/frame/CImgMainFrame.h"
#include "viewers/frame/CommandIds.h"
#include "viewers/module/ViewerModule.h"
#include "viewers/tests/ViewerTesting.h"
#include "viewers/view/CLumiskView.h"
#include "viewers/viewer/CImageViewer.h"

namespace {

using namespace viewers;
using ui::testing::ExpectModal;

// A picture link of the family file: a relative path resolved against the tree's folder.
class CFakePicture final : public com::ComObject<IFileLink, IDisplayImage> {
public:
    // Matches the file that the fixture writes, so the folder of the tree joined with this name
    // leads to a real picture.
    std::u16string relative = u"bild.png";
    // Keeps the joined path alive, because get_FullPath hands out a pointer into this string. The
    // next call assigns it anew, so an earlier pointer must not be used after that.
    std::u16string full;
    HRESULT get_Path(const char16_t** path) override {
        *path = relative.c_str();
        return S_OK;
    }
    // Joins base and name with a slash: "/tmp/a" and "bild.png" give "/tmp/a/bild.png". A null
    // base counts as an empty one and gives "/bild.png".
    HRESULT get_FullPath(const char16_t* base, const char16_t** path) override {
        full = std::u16string(base ? base : u"") + u"/" + relative;
        *path = full.c_str();
        return S_OK;
    }
    HRESULT update_Path(const char16_t*) override { return S_OK; }
    HRESULT put_Path(const char16_t*) override { return S_OK; }
    HRESULT put_RelativePath(const char16_t*, const char16_t*) override { return S_OK; }
    HRESULT move_Base(const char16_t*, const char16_t*) override { return S_OK; }
    // S_FALSE answers no, so the link counts as filled. It is still a success code, and
    // SUCCEEDED() would not tell it from a yes.
    HRESULT is_Empty() override { return S_FALSE; }
    // The calls that would deliver or draw pixels refuse. A picture that shows up in the viewer
    // must therefore have been read from the path.
    HRESULT get_Path(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_FileName(BSTR*) override { return E_NOTIMPL; }
    HRESULT get_Size(int*, int*) override { return E_NOTIMPL; }
    HRESULT get_Rows(void**) override { return E_NOTIMPL; }
    HRESULT draw(HDC, const RECT*) override { return E_NOTIMPL; }
    HRESULT get_Dimensions(int*, int*) override { return E_NOTIMPL; }
    HRESULT get_Data(void**) override { return E_NOTIMPL; }
    HRESULT draw_Scaled(HDC, const RECT*) override { return E_NOTIMPL; }
    HRESULT release_Image() override { return S_OK; }
};

// Answers the question for the folder and refuses the rest with E_NOTIMPL. It does not implement
// IDisplayImage, which the factory test makes use of.
class CFakeTree final : public com::ComObject<ITreeClass> {
public:
    std::u16string folder;
    HRESULT get_Folder(const char16_t** out) override {
        *out = folder.c_str();
        return S_OK;
    }
    HRESULT get_PersonCollection(IPersonLinkCollection**) override { return E_NOTIMPL; }
    HRESULT Export(const char16_t*, IPersonManager*, LONG_PTR, HWND) override { return E_NOTIMPL; }
    HRESULT reserved(LONG_PTR, LONG_PTR, LONG_PTR) override { return E_NOTIMPL; }
    HRESULT create_Exporter(const char16_t*, IUnknown**) override { return E_NOTIMPL; }
    HRESULT notify_PersonSet() override { return E_NOTIMPL; }
    HRESULT create_GraphTree(IUnknown**) override { return E_NOTIMPL; }
};

// Gives each test its own temporary folder with a 40 x 30 picture in it. The widths, heights and
// clamped edges expected below are worked out from that size.
class ViewerWindow : public ::testing::Test {
protected:
    void SetUp() override {
        TAV_NEED_TOOLS("convert");
        picture_ = viewertest::make_Png(folder_, "bild.png", 40, 30);
        // A fatal failure in SetUp keeps the test body from running, so the tests can take the
        // path as filled.
        ASSERT_FALSE(picture_.empty());
    }
    // wxWidgets deletes a destroyed top-level window only when events are processed later. Pumping
    // here keeps such leftovers out of the next test.
    void TearDown() override { ui::testing::pump(); }

    tavtest::TempFolder folder_{"viewer-window"};
    std::u16string picture_;
};

// Uses plain TEST, not the fixture, because no picture file has to exist for these checks.
TEST(ViewerFactory, ArgumentsAndFacesOfTheLauncher) {
    // A tree object stands for a picture object that cannot show itself.
    auto picture = com::make_object<CFakeTree>();
    // Gives out a value other than null at the start, so the later check for null proves that a
    // refused call has cleared it.
    int marker = 0;
    void* out = &marker;
    EXPECT_EQ(CreateViewerW(IID_IConfigurable, nullptr, picture->get_Unknown()), E_INVALIDARG);
    EXPECT_EQ(CreateViewerW(IID_IConfigurable, &out, nullptr), E_INVALIDARG);
    EXPECT_EQ(CreateViewerW(IID_IUnknown, &out, picture->get_Unknown()), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    ComPtr<IConfigurable> launcher;
    ASSERT_EQ(CreateViewerW(IID_IConfigurable, reinterpret_cast<void**>(launcher.GetAddressOf()),
                            picture->get_Unknown()),
              S_OK);
    // Both calls pass null settings: loading accepts that, saving reports false.
    EXPECT_TRUE(launcher->load_Settings(nullptr));
    EXPECT_FALSE(launcher->save_Settings(nullptr));
    // A picture object that cannot show itself starts no viewer.
    EXPECT_FALSE(launcher->Configure(nullptr, nullptr, 0));
    // The refusal must also leave no half-opened window behind.
    EXPECT_EQ(current_Frame(), nullptr);
    ComPtr<IText> text;
    ASSERT_EQ(launcher->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    // The path goes in through IText and comes back through IStringable, which shows that both
    // faces of the launcher share one text.
    text->put_Text(u"/tmp/x.png");
    ComPtr<IStringable> stringable;
    ASSERT_EQ(launcher->QueryInterface(IID_PPV_ARGS(&stringable)), S_OK);
    const char16_t* path = nullptr;
    stringable->get_String(&path);
    EXPECT_EQ(std::u16string(path), u"/tmp/x.png");
}

TEST_F(ViewerWindow, ConfigureOpensTheLinkedPictureAndReturnsThePathTheUserEndedWith) {
    auto picture = com::make_object<CFakePicture>();
    auto tree = com::make_object<CFakeTree>();
    tree->folder = std::u16string(picture_.begin(), picture_.end() - 9);  // the folder without "/bild.png"
    ComPtr<IConfigurable> launcher;
    ASSERT_EQ(CreateViewerW(IID_IConfigurable, reinterpret_cast<void**>(launcher.GetAddressOf()),
                            picture->get_Unknown()),
              S_OK);
    // Made with new and ended with Destroy() below, as wxWidgets expects of top-level windows.
    auto* owner = new wxFrame(nullptr, wxID_ANY, "owner");
    owner->Show();
    const std::u16string saved = folder_.wide("neu.png");
    // Noted inside the callback and checked after Configure, since the owner is disabled only
    // while the viewer is open.
    bool sawOwnerDisabled = false;
    // The user works in the viewer while Configure waits: saves under a new name and closes it.
    wxTheApp->CallAfter([&] {
        // Runs from the event loop inside Configure, so the locals captured by reference are still
        // alive. An ASSERT in here leaves just the lambda, not the test.
        CImgMainFrame* frame = current_Frame();
        ASSERT_NE(frame, nullptr);
        sawOwnerDisabled = !owner->IsEnabled();
        EXPECT_TRUE(frame->view()->has_Picture());
        EXPECT_TRUE(tavtest::check_Screenshot(frame->frame(), "viewer_frame"));
        // Saving under the new name comes before exit: it moves the path that the launcher reports
        // from bild.png to neu.png.
        frame->view()->save_File(saved.c_str());
        frame->exit();
    });
    // Does not return until the callback has closed the frame; the lines after it see the state
    // once the viewer has ended.
    EXPECT_TRUE(launcher->Configure(ui::hwnd_Of(owner), tree.Get(), 0));
    EXPECT_TRUE(sawOwnerDisabled);
    EXPECT_TRUE(owner->IsEnabled());
    ComPtr<IStringable> text;
    ASSERT_EQ(launcher->QueryInterface(IID_PPV_ARGS(&text)), S_OK);
    const char16_t* path = nullptr;
    text->get_String(&path);
    EXPECT_EQ(std::u16string(path), saved);
    EXPECT_EQ(current_Frame(), nullptr);
    owner->Destroy();
}

// Follows one viewer through its life: commands work while the window is there, fail once it is
// closed, and the path outlives the window.
TEST_F(ViewerWindow, CommandsActWhileTheWindowLivesAndWaitingCollectsOnce) {
    auto viewer = com::make_object<CImageViewer>();
    ASSERT_TRUE(viewer->is_Started());
    // The handshake gave the buffer a generated name.
    EXPECT_EQ(std::u16string(viewer->get_Path()).rfind(u"img", 0), 0u);
    EXPECT_TRUE(viewer->open_Image(picture_.c_str()));
    EXPECT_EQ(std::u16string(viewer->get_Path()), picture_);
    CImgMainFrame* frame = viewer->frame();
    EXPECT_TRUE(frame->view()->has_Picture());
    // A new image drops the picture but keeps the window, so the same frame pointer is used again
    // right after.
    EXPECT_TRUE(viewer->new_Image());
    EXPECT_FALSE(frame->view()->has_Picture());
    EXPECT_EQ(viewer->FileOpen(picture_.c_str(), nullptr), S_OK);
    // Closing an unchanged picture asks nothing.
    EXPECT_TRUE(viewer->close_View());
    // Lets the close run to its end before the refusals below are tested.
    ui::testing::pump();
    EXPECT_FALSE(viewer->open_Image(picture_.c_str()));
    EXPECT_EQ(viewer->FileSave(nullptr), E_FAIL);
    // The end of the window can be collected once: the first wait reports true, a second one has
    // nothing left and reports false.
    EXPECT_TRUE(viewer->wait_Closed(nullptr));
    EXPECT_FALSE(viewer->wait_Closed(nullptr));
    EXPECT_EQ(std::u16string(viewer->get_Path()), picture_);
    // Longer than the path buffer takes: of 300 characters 259 come back, so the text is cut and
    // not refused.
    const std::u16string tooLong(300, u'a');
    viewer->put_Text(tooLong.c_str());
    EXPECT_EQ(std::u16string(viewer->get_Path()).size(), 259u);
}

// No close_View here: the last reference goes at the end of the inner block, and that alone has to
// take the window down.
TEST_F(ViewerWindow, ReleasingTheViewerClosesItsWindow) {
    wxWindow* window = nullptr;
    {
        auto viewer = com::make_object<CImageViewer>();
        window = viewer->frame()->frame();
        ASSERT_TRUE(window);
    }
    ui::testing::pump();
    EXPECT_EQ(current_Frame(), nullptr);
    // The window may already be deleted, so its pointer serves only as an address to look up and
    // must not be followed.
    EXPECT_EQ(wxTopLevelWindows.IndexOf(window), wxNOT_FOUND);
}

TEST_F(ViewerWindow, FrameMenusAndPluginMenuWithoutAHost) {
    auto viewer = com::make_object<CImageViewer>();
    wxFrame* frame = viewer->frame()->frame();
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    // Fatal on purpose, as the labels below are read by fixed positions up to 5.
    ASSERT_EQ(bar->GetMenuCount(), 6u);
    EXPECT_EQ(bar->GetMenuLabelText(0), "Datei");
    EXPECT_EQ(bar->GetMenuLabelText(3), "Plugins");
    EXPECT_EQ(bar->GetMenuLabelText(5), "Hilfe");
    EXPECT_NE(frame->GetToolBar(), nullptr);
    EXPECT_EQ(frame->GetStatusBar()->GetFieldsCount(), 4);
    // No filter host beside the tests: the plug-ins popup keeps only Setup, and nothing is tried again.
    viewer->frame()->fill_PluginMenus();
    // A second fill must not add entries again; the count of 1 below covers both calls.
    viewer->frame()->fill_PluginMenus();
    EXPECT_EQ(bar->GetMenu(3)->GetMenuItemCount(), 1u);
    EXPECT_EQ(viewer->frame()->get_Host(nullptr, 0), nullptr);
    EXPECT_TRUE(viewer->close_View());
}

TEST_F(ViewerWindow, ZoomSelectionCropUndoAndClipboard) {
    auto viewer = com::make_object<CImageViewer>();
    ASSERT_TRUE(viewer->open_Image(picture_.c_str()));
    CImgMainFrame* frame = viewer->frame();
    CLumiskView& view = *frame->view();
    // Far larger than the 40 x 30 picture, even after doubling to 80 x 60, so no scrolling shifts
    // the coordinates used below.
    frame->frame()->SetClientSize(400, 300);
    ui::testing::pump();
    // A picture smaller than the window sits at the top-left corner.
    EXPECT_EQ(view.geometry().offset().x, 0);
    EXPECT_TRUE(frame->execute_Command(kZoomIn));
    EXPECT_TRUE(frame->execute_Command(kZoomIn));
    // Each zoom step multiplies by 1.4142135, so two of them double the picture; the numerator
    // then reads 1024.
    EXPECT_EQ(view.geometry().numerator(), 1024);
    EXPECT_TRUE(tavtest::check_Screenshot(frame->frame(), "viewer_zoomed"));
    // Back to one screen pixel per picture pixel, so the mouse distances below equal picture
    // distances.
    EXPECT_TRUE(frame->execute_Command(kActualSize));
    // Crop needs a selection of at least 2 x 2 pixels.
    EXPECT_FALSE(frame->query_Command(kCrop, true).enabled);
    // Only 1 pixel wide (4 - 3), though 5 high; both sides have to reach 2.
    view.select({3, 3, 4, 8});
    EXPECT_FALSE(view.has_Selection());
    view.select({10, 5, 100, 100});  // reaches past the picture: clamped
    ASSERT_TRUE(view.has_Selection());
    // The last column of a 40 pixel wide picture is 39, and 100 is cut to it; likewise 100 becomes
    // row 29 of 30.
    EXPECT_EQ(view.selection().right, 39);
    EXPECT_EQ(view.selection().bottom, 29);
    EXPECT_TRUE(frame->query_Command(kCrop, true).enabled);
    {
        // The bottom-right handle resizes the selection and shows its cursor; the inside moves it.
        const RECT shown = view.geometry().to_Client(view.selection());
        wxWindow* window = view.wx();
        const auto mouse = [&](wxEventType type, int x, int y) {
            wxMouseEvent event(type);
            event.SetPosition(wxPoint(x, y));
            event.SetEventObject(window);
            window->GetEventHandler()->ProcessEvent(event);
        };
        // Three pixels outside the corner, where the handle sits; no button is down, so this
        // motion only picks the cursor.
        mouse(wxEVT_MOTION, shown.right + 3, shown.bottom + 3);
        EXPECT_EQ(view.shown_Cursor(), wxCURSOR_SIZENWSE);
        mouse(wxEVT_LEFT_DOWN, shown.right + 3, shown.bottom + 3);
        // From +3/+3 to -7/-2 the mouse travels -10/-5, which takes the corner from 39/29 to 29/24
        // and leaves left and top alone.
        mouse(wxEVT_MOTION, shown.right - 7, shown.bottom - 2);
        mouse(wxEVT_LEFT_UP, shown.right - 7, shown.bottom - 2);
        EXPECT_EQ(view.selection().left, 10);
        EXPECT_EQ(view.selection().top, 5);
        EXPECT_EQ(view.selection().right, 29);
        EXPECT_EQ(view.selection().bottom, 24);
        const RECT resized = view.geometry().to_Client(view.selection());
        mouse(wxEVT_MOTION, resized.left + 5, resized.top + 5);
        EXPECT_EQ(view.shown_Cursor(), wxCURSOR_SIZING);
        mouse(wxEVT_MOTION, resized.right + 40, resized.top + 5);
        EXPECT_EQ(view.shown_Cursor(), wxCURSOR_ARROW);
        // A press inside moves the whole selection: +2/+1 turns {10, 5, 29, 24} into {12, 6, 31,
        // 25}, the size staying 19 x 19.
        mouse(wxEVT_LEFT_DOWN, resized.left + 5, resized.top + 5);
        mouse(wxEVT_MOTION, resized.left + 7, resized.top + 6);
        mouse(wxEVT_LEFT_UP, resized.left + 7, resized.top + 6);
        EXPECT_EQ(view.selection().left, 12);
        EXPECT_EQ(view.selection().top, 6);
        EXPECT_EQ(view.selection().right, 31);
        EXPECT_EQ(view.selection().bottom, 25);
        // Restores the clamped selection {10, 5, 39, 29}, 29 x 24 pixels, that copy and crop are
        // measured against.
        view.select({10, 5, 100, 100});
    }
    EXPECT_TRUE(frame->execute_Command(kCopy));
    {
        // Holds the clipboard open until the block ends; it must be closed again before the view
        // opens it for Cut.
        wxClipboardLocker locked;
        wxBitmapDataObject data;
        ASSERT_TRUE(wxTheClipboard->GetData(data));
        EXPECT_EQ(data.GetBitmap().GetWidth(), 29);
    }
    EXPECT_TRUE(frame->execute_Command(kCrop));
    EXPECT_EQ(view.history().current()->width(), 29);
    EXPECT_EQ(view.history().current()->height(), 24);
    EXPECT_TRUE(frame->document().IsModified());
    EXPECT_TRUE(frame->execute_Command(kRotateClockwise));
    // A quarter turn swaps the sides, so the 29 x 24 crop becomes 24 wide.
    EXPECT_EQ(view.history().current()->width(), 24);
    EXPECT_TRUE(frame->execute_Command(kUndo));
    // One undo takes back the rotation, the other the crop. The picture is then the one from the
    // file and no longer counts as modified.
    EXPECT_TRUE(frame->execute_Command(kUndo));
    EXPECT_EQ(view.history().current()->width(), 40);
    EXPECT_FALSE(frame->document().IsModified());
    // Cut empties the history: Undo is disabled then.
    EXPECT_TRUE(frame->execute_Command(kCut));
    EXPECT_FALSE(view.has_Picture());
    EXPECT_FALSE(frame->query_Command(kUndo, true).enabled);
    // Cut has also cleared the modified flag, so closing raises no save question.
    EXPECT_TRUE(viewer->close_View());
}

TEST_F(ViewerWindow, ContextMenuCommandsFollowTheViewsRules) {
    auto viewer = com::make_object<CImageViewer>();
    ASSERT_TRUE(viewer->open_Image(picture_.c_str()));
    CLumiskView& view = *viewer->frame()->view();
    view.select({0, 0, 10, 10});
    {
        // Emptied first, so that a bitmap found at the end can only come from the menu's Copy.
        wxClipboardLocker locked;
        wxTheClipboard->Clear();
    }
    // Has to be in place before the event is sent, as it answers the popup that the handler opens.
    ui::testing::ExpectPopup pick([](wxMenu& menu) {
        // Undo has nothing to go back to; Copy works on the selection.
        EXPECT_EQ(menu.GetMenuItemCount(), 15u);
        return UINT(kCopy);
    });
    wxContextMenuEvent event(wxEVT_CONTEXT_MENU, view.wx()->GetId(),
                             view.wx()->ClientToScreen(wxPoint(5, 5)));
    event.SetEventObject(view.wx());
    view.wx()->GetEventHandler()->ProcessEvent(event);
    // Processes what the menu choice left pending before the test itself opens the clipboard.
    ui::testing::pump();
    wxClipboardLocker locked;
    wxBitmapDataObject data;
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    // The selection from 0 to 10 leaves out its right edge, which makes 10 columns.
    EXPECT_EQ(data.GetBitmap().GetWidth(), 10);
    EXPECT_TRUE(viewer->close_View());
}

TEST_F(ViewerWindow, DroppedFilesAreOpenedInTheirOrder) {
    auto viewer = com::make_object<CImageViewer>();
    // The three pictures are 40, 12 and 7 pixels wide, so the width alone tells which one is
    // current.
    const std::u16string second = viewertest::make_Png(folder_, "zwei.png", 12, 10);
    const std::u16string third = viewertest::make_Png(folder_, "drei.png", 7, 5);
    // The event owns the array of names.
    auto* files = new wxString[3]{ui::to_Wx(picture_), ui::to_Wx(second), ui::to_Wx(third)};
    CLumiskView& view = *viewer->frame()->view();
    wxDropFilesEvent drop(wxEVT_DROP_FILES, 3, files);
    drop.SetEventObject(view.wx());
    view.wx()->GetEventHandler()->ProcessEvent(drop);
    // Every dropped file adds an entry to the history, and the last one, third, is both the
    // current picture and the path.
    EXPECT_EQ(view.history().count(), 3u);
    EXPECT_EQ(view.history().current()->width(), 7);
    EXPECT_EQ(std::u16string(viewer->get_Path()), third);
    EXPECT_TRUE(viewer->close_View());
}

TEST_F(ViewerWindow, ExitOnAChangedPictureAsksAndCancelKeepsTheWindow) {
    auto viewer = com::make_object<CImageViewer>();
    ASSERT_TRUE(viewer->open_Image(picture_.c_str()));
    CImgMainFrame* frame = viewer->frame();
    ASSERT_TRUE(frame->execute_Command(kRotateClockwise));
    {
        ExpectModal<wxMessageDialog> answer([](wxMessageDialog&) { return wxID_CANCEL; });
        // Reports true even though the user cancels; whether the window stays has to be asked of
        // is_Running().
        EXPECT_TRUE(viewer->close_View());
    }
    EXPECT_TRUE(frame->is_Running());
    {
        // Set up anew in its own block, because the dialog appears a second time: the cancelled
        // close left the picture modified.
        ExpectModal<wxMessageDialog> answer([](wxMessageDialog&) { return wxID_NO; });
        EXPECT_TRUE(viewer->close_View());
    }
    EXPECT_FALSE(viewer->open_Image(picture_.c_str()));
    // Discarding the change ends the viewer like a normal close, so there is an end to collect.
    EXPECT_TRUE(viewer->wait_Closed(nullptr));
}

}  // namespace
