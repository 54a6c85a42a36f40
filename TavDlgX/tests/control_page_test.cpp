// A control page on template 8880: its title from the source, the dialog of the source's kind in its host
// control; the export that builds and drops pages without showing anything.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/pages/CControlPage.h"
#include "TavDlgX/pages/ControlPageSource.h"
#include "TavDlgX/panes/CSoundExDlg.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/testing.h"

namespace {

class CCounted final : public com::ComObject<IStringable> {
public:
    HRESULT get_String(const char16_t** text) override {
        *text = u"counted";
        return S_OK;
    }
    ULONG count() {
        AddRef();
        return Release();
    }
};

TEST(ControlPage, ShowsTheTitleAndHostsTheDialogOfItsKind) {
    // Kind 3 has no dialog here yet (its host stays empty): the page's own layout. Kind 60 is the Soundex
    // pane.
    for (int kind : {3, 60}) {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Seiten", wxPoint(30, 30), wxSize(560, 360));
        ComPtr<IControlPage> source = com::make_object<tavdlgx::CControlPageSource>(kind, nullptr, nullptr);
        {
            CControlPage page(source.Get(), nullptr, nullptr);
            const std::u16string title = kind == 3 ? u"Control: 3" : u"Control: 60";
            EXPECT_EQ(page.page_Title(), title);
            ASSERT_TRUE(page.Create(kControlPageTemplate, ui::hwnd_Of(frame)));
            frame->Show();
            ui::testing::pump();
            EXPECT_EQ(ui::get_WindowText(page.GetDlgItem(kControlPageTitleId)), title);
            wxWindow* host = ui::window_Of(page.GetDlgItem(kControlPageHostId));
            ASSERT_NE(host, nullptr);
            if (kind == 3) {
                EXPECT_TRUE(ui::testing::check_Layout(page.wx()));
                ui::testing::screenshot(frame, "control_page_8880");
            } else {
                EXPECT_NE(ui::testing::find_Control(host, CSoundExDlg::kNameField), nullptr);
            }
            page.DestroyWindow();
        }
        frame->Destroy();
    }
}

TEST(ControlPage, DisplayControlsFailsShowsNothingAndKeepsNoReference) {
    ComPtr<CCounted> object = com::make_object<CCounted>();
    const ULONG before = object->count();
    const size_t windows = wxTopLevelWindows.GetCount();
    const int none[] = {0};
    const int several[] = {3, 24, 60, 0};
    for (const int* kinds : {none, several}) {
        EXPECT_EQ(DisplayControlsW(kinds, object.Get(), object.Get()), E_FAIL);
        EXPECT_EQ(object->count(), before);
        EXPECT_EQ(wxTopLevelWindows.GetCount(), windows);
    }
}

}  // namespace
