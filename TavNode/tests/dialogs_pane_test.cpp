// The container dialog over the designer manager's registered layouts: the container's layout is selected
// and handed back as a fresh copy, no layout stays none, and the background's name is shown.
#include <gtest/gtest.h>

#include <wx/listbox.h>

#include "TavNode/dialogs/CStdPaneDlg.h"
#include "TavNode/dialogs/DialogHelpers.h"
#include "TavNode/tests/dialogs_testing.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

using namespace node;
using namespace nodetest;
using ui::testing::ExpectModal;

wxListBox* layouts_Of(CStdPaneDlg& d) {
    return dynamic_cast<wxListBox*>(control(d, CStdPaneDlg::kLayouts));
}

const GUID* class_Of(IUnknown* object) {
    ComPtr<IClassInfo> info;
    return object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&info))) ? info->get_ClassId() : nullptr;
}

TEST(StdPaneDlg, TheContainersLayoutComesBackAsAFreshCopy) {
    ComPtr<IDesignerManager> manager;
    ASSERT_EQ(create_DesignerManager(manager), S_OK);
    ComPtr<ILayout> layout;
    ASSERT_EQ(manager->find_Layout(&layout, &CLSID_SeqLayout), S_OK);
    auto background = com::make_object<FakeBackground>();
    CStdPaneDlg dialog(background.Get(), layout.Get(), nullptr, nullptr);
    dialog.marginX = 5;
    ExpectModal<CStdPaneDlg> script([&](CStdPaneDlg& d) {
        EXPECT_EQ(text_Of(d, CStdPaneDlg::kBackgroundName), "Hintergrund");
        // The name is a light information field, also where the desktop's tips are dark.
        EXPECT_EQ(control(d, CStdPaneDlg::kBackgroundName)->GetBackgroundColour(), ui::info_Face());
        EXPECT_EQ(text_Of(d, CStdPaneDlg::kHorzMargin), "5");
        wxListBox* list = layouts_Of(d);
        EXPECT_GE(list->GetCount(), 3u);
        EXPECT_NE(list->GetSelection(), wxNOT_FOUND);
        // The colour button follows the shadow box; OK still takes the picker's colour.
        EXPECT_FALSE(enabled(d, CStdPaneDlg::kShadowColour));
        ui::testing::click(d.wx(), 1);
        return 0;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ComPtr<ILayout> chosen;
    chosen.Attach(dialog.get_Layout());
    ASSERT_NE(chosen, nullptr);
    EXPECT_NE(chosen.Get(), layout.Get());
    ASSERT_NE(class_Of(chosen.Get()), nullptr);
    EXPECT_EQ(*class_Of(chosen.Get()), CLSID_SeqLayout);
    ComPtr<IBackground> kept;
    kept.Attach(dialog.get_Background());
    EXPECT_EQ(kept.Get(), static_cast<IBackground*>(background.Get()));
}

TEST(StdPaneDlg, WithoutLayoutNothingIsSelectedAndNoneComesBack) {
    CStdPaneDlg dialog(nullptr, nullptr, nullptr, nullptr);
    ExpectModal<CStdPaneDlg> script([&](CStdPaneDlg& d) {
        EXPECT_EQ(text_Of(d, CStdPaneDlg::kBackgroundName), "");
        EXPECT_EQ(layouts_Of(d)->GetSelection(), wxNOT_FOUND);
        ui::testing::click(d.wx(), 1);
        return 0;
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.get_Layout(), nullptr);
    EXPECT_EQ(dialog.get_Background(), nullptr);
}

}  // namespace
