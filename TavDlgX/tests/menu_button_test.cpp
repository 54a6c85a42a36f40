// The library's menu button: its class, and the translation of its menu without a language object (before
// start-up), which is logged and leaves the menu as it is.
#include <gtest/gtest.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CTavDlgXMenuButton.h"
#include "platform/log/tests/capture.h"
#include "platform/ui/menus/Menus.h"

namespace {

class DlgXMenuButtonTest : public tavtest::CapturedLogger {
protected:
    DlgXMenuButtonTest() : CapturedLogger("com.morav.qx.dialogs") {}
};

TEST_F(DlgXMenuButtonTest, WithoutLanguageObjectTheMenuStaysAndTheFailureIsLogged) {
    ASSERT_EQ(get_AppContext(), nullptr);
    CTavDlgXMenuButton button;
    EXPECT_TRUE(button.IsKindOf(TAV_RUNTIME_CLASS(CTavMenuButton)));
    EXPECT_STREQ(button.GetRuntimeClass()->m_lpszClassName, "CTavDlgXMenuButton");

    HMENU menu = ui::CreatePopupMenu();
    ui::AppendMenuW(menu, MF_STRING, 16384, u"Drucken");
    button.TranslateMenu(menu);
    EXPECT_EQ(ui::get_MenuString(menu, 0, MF_BYPOSITION).value_or(u""), u"Drucken");
    ui::DestroyMenu(menu);

    const auto lines = events();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, "ERROR");
    EXPECT_EQ(lines[0].message.rfind(
                  "CTavDlgXMenuButton::TranslateMenu (.\\TavDlgXMenuButton:31) failed, reason: ", 0),
              0u)
        << lines[0].message;
}

}  // namespace
