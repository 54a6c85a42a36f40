// Every template of the box designer's dialogs, shown: nothing overlaps, nothing is cut below its size or
// sticks out of the window; a picture of each is left in the build folder's screenshots.
#include <gtest/gtest.h>

#include "TavNode/dialogs/CBitmapBackgroundDlg.h"
#include "TavNode/dialogs/CChooseObjectDlg.h"
#include "TavNode/dialogs/CGradientDlg.h"
#include "TavNode/dialogs/CGridLayoutDlg.h"
#include "TavNode/dialogs/CPictureObjectDlg.h"
#include "TavNode/dialogs/CStdPaneDlg.h"
#include "TavNode/dialogs/CTextFieldDlg.h"
#include "TavNode/dialogs/LayoutDialogs.h"
#include "platform/testing/ScreenshotCheck.h"
#include "platform/ui/testing/Layout.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

#include <functional>
#include <memory>

namespace {

using namespace node;

// Holds a factory instead of a dialog, so that each window is created inside its own test and not
// while the static table is being initialised.
struct Shown {
    const char* name;
    std::function<std::unique_ptr<CDlgBase>()> make;
};

const Shown kDialogs[] = {
    {"grid_layout_8834", [] { return std::make_unique<CGridLayoutDlg>(nullptr, nullptr); }},
    {"stacked_layout_8923", [] { return std::make_unique<CStackesLayoutDlg>(nullptr, nullptr); }},
    {"picture_background_8925", [] { return std::make_unique<CBitmapBackgroundDlg>(nullptr, nullptr); }},
    {"picture_object_8926", [] { return std::make_unique<CPictureObjectDlg>(nullptr, nullptr); }},
    {"gradient_8927",
     [] {
         // Static, because the items keep the addresses after the lambda has returned. Both values
         // are zero, so the kinds differ only by address, and passing the first address again
         // selects the first item.
         static const int kinds[2] = {};
         // A COLORREF keeps red in its lowest byte, so 0x0000FF is red and 0xFF0000 is blue.
         return std::make_unique<CGradientDlg>(
             std::vector<COLORREF>{0x0000FF, 0xFF0000},
             std::vector<GradientKindItem>{{u"Waagrecht", &kinds[0]}, {u"Kreis", &kinds[1]}}, &kinds[0],
             nullptr, nullptr);
     }},
    {"container_8928", [] { return std::make_unique<CStdPaneDlg>(nullptr, nullptr, nullptr, nullptr); }},
    {"text_format_8929", [] { return std::make_unique<CTextFieldDlg>(nullptr, nullptr); }},
    {"object_chooser_8931",
     [] { return std::make_unique<CChooseObjectDlg>(nullptr, 4557, nullptr, nullptr); }},
    {"sequence_layout_8932", [] { return std::make_unique<CSeqLayoutDlg>(nullptr, nullptr); }},
};

// Empty, but needed to tie the row type to the parameterised test.
class DialogTemplates : public ::testing::TestWithParam<Shown> {};

TEST_P(DialogTemplates, AreLaidOutCleanly) {
    const Shown& shown = GetParam();
    std::unique_ptr<CDlgBase> dialog = shown.make();
    // Written for the common base class, so that one script serves every dialog in the table.
    ui::testing::ExpectModal<CDlgBase> script(
        [&](CDlgBase& d) {
            EXPECT_TRUE(ui::testing::check_Layout(d.wx())) << ui::testing::dump(d.hwnd());
            // The first row, for example, gives the picture node_grid_layout_8834.
            EXPECT_TRUE(tavtest::check_Screenshot(d.wx(), std::string("node_") + shown.name));
            // Button 2 is IDCANCEL, the end code expected below, so no dialog has to accept its
            // null arguments as a valid choice through OK.
            ui::testing::click(d.wx(), 2);
            return 2;
        },
        ui::testing::ModalMode::live);
    EXPECT_EQ(dialog->DoModal(), IDCANCEL);
}

INSTANTIATE_TEST_SUITE_P(All, DialogTemplates, ::testing::ValuesIn(kDialogs),
                         [](const ::testing::TestParamInfo<Shown>& info) {
                             // Names each test after its row, as in
                             // All/DialogTemplates.AreLaidOutCleanly/grid_layout_8834. The names
                             // must therefore be unique and consist of letters, digits and
                             // underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
