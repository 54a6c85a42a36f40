// Every dialog template of every GUI library of the build builds, at the dialog font and at 1.5 times it,
// and passes the layout check. The build lists the libraries (each shared library that links the UI layer),
// so a library's new templates are checked without new test code.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "platform/resources/dialogs.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs/tests/built_dialog.h"
#include "platform/ui/testing/Layout.h"
#include "platform/win/module.h"

namespace {

std::vector<std::string> gui_Libraries() {
    std::vector<std::string> out;
    std::ifstream list(TAV_GUI_LIBRARIES);
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) out.push_back(line);
    return out;
}

// Builds every template of every GUI library at the scale and checks its layout; the ids are checked once.
void check_Templates(double scale, bool checkIds) {
    const auto libraries = gui_Libraries();
    ASSERT_FALSE(libraries.empty()) << "no list of GUI libraries at " << TAV_GUI_LIBRARIES;
    // All first: a template may use a control class another library offers.
    for (const std::string& path : libraries)
        ASSERT_NE(LoadLibraryW(text::from_Utf8(path).c_str()), nullptr)
            << path << ": " << win::get_LoadError();
    int checked = 0;
    for (HMODULE module : res::dialog_Modules()) {
        std::set<int> templateIds;
        for (const ui::DialogTemplate* dialog : res::list_Dialogs(module)) {
            SCOPED_TRACE(testing::Message() << "template " << dialog->id);
            if (checkIds) {
                EXPECT_TRUE(templateIds.insert(dialog->id).second) << "a second template with that id";
                std::set<int> ids;
                for (const ui::Item& item : dialog->items) {
                    if (ui::control_Id(item) != 65535) {
                        EXPECT_TRUE(ids.insert(item.id).second) << "id " << item.id;
                    }
                }
            }
            dialogs_test::BuiltDialog built(*dialog, scale);
            ASSERT_TRUE(built.ok()) << built.error();
            built.show();
            EXPECT_TRUE(ui::testing::check_Layout(built.window())) << ui::testing::dump(built.hwnd());
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// Two suites, so that the two scales run side by side.
TEST(Templates, EveryTemplateOfEveryGuiLibraryBuildsAndLaysOut) {
    check_Templates(1.0, true);
}

TEST(TemplatesLargeFont, EveryTemplateLaysOutAtOneAndAHalfTimesTheFont) {
    check_Templates(1.5, false);
}

}  // namespace
