// The viewer's dialogs: every template laid out, the values each gives back after OK and nothing after
// Cancel, the kept proportions of the resize dialog, the equal sizes of the filter-size dialog, and the
// plug-in folders changed on the host at once.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>

#include <functional>
#include <vector>

#include "platform/com/ComObject.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"
#include "viewers/dialogs/OperationDialogs.h"
#include "viewers/dialogs/PluginFoldersDlg.h"
#include "viewers/dialogs/ViewerAboutDlg.h"

namespace {

using namespace viewers;
using ui::testing::ExpectModal;

// Gives null when the id is missing or belongs to another kind of control. The callers use the
// result at once, so pass ids of text fields only.
wxTextCtrl* field(ui::Dialog& dialog, int id) {
    return dynamic_cast<wxTextCtrl*>(ui::testing::find_Control(dialog.wx(), id));
}

// Checks the layout and takes a picture of the dialog.
void look_At(ui::Dialog& dialog, const char* name) {
    // The dump is built only when the check fails, since GoogleTest evaluates the streamed part
    // just then.
    EXPECT_TRUE(ui::testing::check_Layout(dialog.wx())) << ui::testing::dump(dialog.hwnd());
    EXPECT_TRUE(tavtest::check_Screenshot(dialog.wx(), name));
}

TEST(ViewerDialogs, EveryTemplateIsLaidOut) {
    struct Case {
        std::function<void()> show;
        const char* name;
    };
    int shown = 0;
    // Generic over the dialog, since ExpectModal is chosen by the dialog's class: decltype gives a
    // reference here, which has to be stripped first. The script must be in place before DoModal
    // and stay alive while it runs.
    auto check = [&](auto& dialog, const char* name) {
        ExpectModal<std::remove_reference_t<decltype(dialog)>> script(
            [&](auto& d) {
                look_At(d, name);
                ++shown;
                // What the script returns becomes the result of DoModal; 2 is Cancel, 1 is OK.
                return 2;
            },
            ui::testing::ModalMode::live);
        dialog.DoModal(nullptr);
    };
    CRotateDlg rotate;
    check(rotate, "viewer_rotate_8931");
    CFixedFilterDlg fixed;
    check(fixed, "viewer_fixed_filter_8932");
    CShearDlg shear;
    check(shear, "viewer_shear_8933");
    CAffineDlg affine;
    check(affine, "viewer_affine_8934");
    // The dialog needs the picture's size up front, because it keeps that ratio.
    CResizeDlg resize(400, 300);
    check(resize, "viewer_resize_8935");
    CMirrorDlg mirror;
    check(mirror, "viewer_mirror_8936");
    CFilterSizeDlg size;
    check(size, "viewer_filter_size_8937");
    CViewerAboutDlg about;
    check(about, "viewer_about_8775");
    // Counted inside the scripts, so a dialog that never ran its script fails here instead of
    // passing unseen.
    EXPECT_EQ(shown, 8);
}

TEST(ViewerDialogs, DefaultsAndValuesAfterOk) {
    {
        // Each case has its own block, so its script is gone before the next one for the same
        // dialog class is set up.
        ExpectModal<CRotateDlg> script([](CRotateDlg& d) {
            EXPECT_EQ(field(d, CRotateDlg::kAngle)->GetValue(), "0");
            EXPECT_EQ(d.wx()->GetLabel(), "Bild drehen");
            ui::testing::type(d.wx(), CRotateDlg::kAngle, "30");
            ui::testing::click(d.wx(), CRotateDlg::kClockwise);
            // Sends the OK command to the dialog, after which the script ends with the matching
            // result. Returning 1 alone would leave the dialog's own handling of OK untested.
            d.handle_Command(1);
            return 1;
        });
        // The second direction negates the angle.
        EXPECT_EQ(ask_Rotation(nullptr), -30.0);
    }
    {
        ExpectModal<CRotateDlg> script([](CRotateDlg& d) {
            ui::testing::type(d.wx(), CRotateDlg::kAngle, "90");
            ui::testing::click(d.wx(), CRotateDlg::kCounterClockwise);
            d.handle_Command(1);
            return 1;
        });
        EXPECT_EQ(ask_Rotation(nullptr), 90.0);
    }
    {
        ExpectModal<CShearDlg> script([](CShearDlg& d) {
            // Nothing is typed in this case, so the values checked after OK are the ones the
            // dialog starts with.
            EXPECT_EQ(field(d, CShearDlg::kXShear)->GetValue(), "0.1");
            d.handle_Command(1);
            return 1;
        });
        auto values = ask_Shear(nullptr);
        ASSERT_TRUE(values);
        // 0.1 has no exact binary form, so it is compared with a tolerance; 0 can be compared
        // exactly.
        EXPECT_NEAR(values->yShear, 0.1, 1e-6);
        EXPECT_EQ(values->xShift, 0.0);
    }
    {
        ExpectModal<CAffineDlg> script([](CAffineDlg& d) {
            EXPECT_EQ(field(d, 14006)->GetValue(), "1");
            EXPECT_EQ(field(d, 14009)->GetValue(), "1");
            ui::testing::type(d.wx(), 14010, "5");  // c02, the x shift
            d.handle_Command(1);
            return 1;
        });
        auto values = ask_Affine(nullptr);
        ASSERT_TRUE(values);
        EXPECT_EQ(values->c[0][2], 5.0);
        // This coefficient was never typed: its 1 comes from the starting values, so changing the
        // shift leaves the scale alone.
        EXPECT_EQ(values->c[1][1], 1.0);
    }
    {
        ExpectModal<CFixedFilterDlg> script([](CFixedFilterDlg& d) {
            d.handle_Command(1);
            return 1;
        });
        // No filter is picked in the script, so 7 is the kind selected at the start.
        EXPECT_EQ(ask_FixedFilter(nullptr), 7);
    }
    {
        ExpectModal<CMirrorDlg> script([](CMirrorDlg& d) {
            ui::testing::click(d.wx(), 8448);
            d.handle_Command(1);
            return 1;
        });
        EXPECT_EQ(ask_Mirror(nullptr), 1);  // "&horizontal": left and right exchanged
    }
    {
        ExpectModal<CMirrorDlg> script([](CMirrorDlg& d) {
            ui::testing::click(d.wx(), 8451);
            d.handle_Command(1);
            return 1;
        });
        // -1 is a real choice here, so a caller must not take it as a sign for Cancel.
        EXPECT_EQ(ask_Mirror(nullptr), -1);
    }
    {
        // Leaves with Cancel and without the OK command; the answer is then empty, not a default
        // size.
        ExpectModal<CFilterSizeDlg> script([](CFilterSizeDlg&) { return 2; });
        EXPECT_FALSE(ask_FilterSize(nullptr));
    }
}

TEST(ViewerDialogs, ResizeKeepsTheProportionsWhileChecked) {
    ExpectModal<CResizeDlg> script([](CResizeDlg& d) {
        EXPECT_EQ(field(d, CResizeDlg::kWidth)->GetValue(), "400");
        // The ratio works from either field: 200 x 300 / 400 = 150 for the height, and below 600 x
        // 400 / 300 = 800 for the width.
        ui::testing::type(d.wx(), CResizeDlg::kWidth, "200");
        EXPECT_EQ(field(d, CResizeDlg::kHeight)->GetValue(), "150");
        ui::testing::type(d.wx(), CResizeDlg::kHeight, "600");
        EXPECT_EQ(field(d, CResizeDlg::kWidth)->GetValue(), "800");
        ui::testing::click(d.wx(), CResizeDlg::kKeepRatio);  // unchecked: both change freely
        ui::testing::type(d.wx(), CResizeDlg::kWidth, "10");
        // The height still has the 600 typed earlier, although the width is now 10.
        EXPECT_EQ(field(d, CResizeDlg::kHeight)->GetValue(), "600");
        ui::testing::click(d.wx(), CResizeDlg::kKeepRatio);  // checked again: the height follows the width
        // 10 x 300 / 400 = 7.5, rounded up to 8. The ratio is that of the original 400 x 300, not
        // of the 10 x 600 in the fields just before.
        EXPECT_EQ(field(d, CResizeDlg::kHeight)->GetValue(), "8");
        d.handle_Command(1);
        return 1;
    });
    auto size = ask_Resize(nullptr, 400, 300);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->cx, 10);
    EXPECT_EQ(size->cy, 8);
}

TEST(ViewerDialogs, FilterSizeEqualKeepsRowsAtColumnsAndSizesBelowOneAreRefused) {
    {
        ExpectModal<CFilterSizeDlg> script([](CFilterSizeDlg& d) {
            ui::testing::click(d.wx(), CFilterSizeDlg::kEqual);
            // While the sizes are tied the rows field is locked, so columns is the one place to
            // type and rows cannot drift away from it.
            EXPECT_FALSE(field(d, CFilterSizeDlg::kRows)->IsEnabled());
            ui::testing::type(d.wx(), CFilterSizeDlg::kColumns, "5");
            EXPECT_EQ(field(d, CFilterSizeDlg::kRows)->GetValue(), "5");
            d.handle_Command(1);
            return 1;
        });
        auto size = ask_FilterSize(nullptr);
        ASSERT_TRUE(size);
        // cy carries the rows, which were never typed; the 5 was copied over from the columns.
        EXPECT_EQ(size->cy, 5);
    }
    ExpectModal<CFilterSizeDlg> script([](CFilterSizeDlg& d) {
        // Zero columns are enough to refuse the size, with the rows left at their starting value.
        ui::testing::type(d.wx(), CFilterSizeDlg::kColumns, "0");
        d.handle_Command(1);
        return 1;
    });
    // The script ends with OK, yet no size comes back, so callers have to treat a refused entry
    // like Cancel.
    EXPECT_FALSE(ask_FilterSize(nullptr));
}

// A filter host that keeps its folders in memory.
class CFolderHost final : public com::ComObject<IImageFilterHost> {
public:
    // Public, so the test can compare the list directly once the dialog is gone.
    std::vector<std::u16string> folders{u"/opt/a", u"/opt/b"};
    bool get_Color(int, BYTE*, BYTE*, BYTE*) override { return false; }
    bool set_Color(int, BYTE, BYTE, BYTE) override { return false; }
    int get_FolderCount() override { return int(folders.size()); }
    const char16_t* get_Folder(int i) override {
        // The pointer leads into the stored string, so it holds only until the list changes; copy
        // the text before adding or removing a folder. An index out of range gives null.
        return i >= 0 && i < get_FolderCount() ? folders[i].c_str() : nullptr;
    }
    bool add_Folder(const char16_t* folder) override {
        // Appends without looking for duplicates. The text must not be null, since a string is
        // built from it.
        folders.emplace_back(folder);
        return true;
    }
    bool remove_Folder(int i) override {
        // Erasing past the end would be undefined, so bad indexes are turned away first. After a
        // removal the later folders move down by one: with index 0 gone, /opt/b is at 0.
        if (i < 0 || i >= get_FolderCount()) return false;
        folders.erase(folders.begin() + i);
        return true;
    }
    // From here on the answers are fixed to false, zero or null; the folder list is the only state
    // this host has.
    bool add_PluginFile(const char16_t*, const char16_t*) override { return false; }
    bool find_Plugins(const char16_t*, const char16_t*) override { return false; }
    bool search_Plugins() override { return false; }
    bool search_PluginsIn(const char16_t*) override { return false; }
    bool find_PhotoshopPlugins(const char16_t*) override { return false; }
    bool find_OtherPlugins(const char16_t*) override { return false; }
    int get_PluginCount() override { return 0; }
    IImageFilterPlugin* get_Plugin(int) override { return nullptr; }
    HMENU fill_Menu(UINT) override { return nullptr; }
};

TEST(ViewerDialogs, PluginFoldersChangeTheHostAtOnce) {
    auto host = com::make_object<CFolderHost>();
    {
        CPluginFoldersDlg dialog(host.Get());
        ExpectModal<CPluginFoldersDlg> script(
            [](CPluginFoldersDlg& d) {
                // The same list control is read before and after the deletion, so the dialog must
                // refill it rather than replace it.
                auto* list =
                    dynamic_cast<wxListBox*>(ui::testing::find_Control(d.wx(), CPluginFoldersDlg::kList));
                EXPECT_EQ(list->GetCount(), 2u);
                // The picture is taken while both folders are still listed.
                look_At(d, "viewer_plugin_folders_8875");
                // The row has to be selected first, as the delete button is given no index of its
                // own.
                ui::testing::choose(d.wx(), CPluginFoldersDlg::kList, 0);
                ui::testing::click(d.wx(), CPluginFoldersDlg::kDelete);
                EXPECT_EQ(list->GetCount(), 1u);
                EXPECT_EQ(list->GetString(0), "/opt/b");
                return 2;
            },
            ui::testing::ModalMode::live);
        EXPECT_EQ(dialog.DoModal(nullptr), 2);
    }
    // Cancel keeps the deletion.
    EXPECT_EQ(host->folders, std::vector<std::u16string>{u"/opt/b"});
    CPluginFoldersDlg dialog(host.Get());
    ExpectModal<CPluginFoldersDlg> script([](CPluginFoldersDlg& d) {
        // OnOK brings up a message box, which would wait for a user; this nested script answers it
        // and so must exist before OnOK is called.
        ExpectModal<wxMessageDialog> saved([](wxMessageDialog&) { return wxID_OK; });
        d.OnOK();
        // Passes on the result that OnOK set, so the check for 1 below tests the dialog and not a
        // number chosen by the script.
        return int(d.get_Result());
    });
    EXPECT_EQ(dialog.DoModal(nullptr), 1);
}

}  // namespace
