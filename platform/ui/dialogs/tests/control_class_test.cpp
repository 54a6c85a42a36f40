// A template's Control item is made by CLSID: unknown, the dialog is not built; once the fixture control is
// registered in the registry, its library is loaded and the same template builds. Runs first in this
// program, before anything loads the fixture control's library.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/registry/registry.h"
#include "platform/resources/dialogs.h"
#include "platform/text/text.h"
#include "platform/ui/dialogs/ControlClasses.h"
#include "platform/ui/dialogs/ControlStyles.h"
#include "platform/ui/dialogs/tests/built_dialog.h"
#include "platform/ui/dialogs/tests/fixtures/templates.h"

namespace {

TEST(ControlClasses, UnknownClsidFailsTheDialogUntilTheControlIsRegistered) {
    const ui::DialogTemplate* dialog = res::find_Dialog(fixture_Templates(), fixtures::kCustomControl);
    ASSERT_NE(dialog, nullptr);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, (u"CLSID\\" + com::to_U16String(fixtures::kFixtureControl)).c_str());
    {
        dialogs_test::BuiltDialog built(*dialog);
        EXPECT_FALSE(built.ok());
        EXPECT_NE(built.error().find(com::to_String(fixtures::kFixtureControl)), std::string::npos)
            << built.error();
        // Nothing of the failed dialog stays behind.
        ui::testing::pump();
        EXPECT_TRUE(built.window()->GetChildren().empty());
    }

    // What the control library's registration writes: its path as the class's in-process server.
    ASSERT_TRUE(dialogs_test::register_FixtureControl());
    dialogs_test::BuiltDialog built(*dialog);
    ASSERT_TRUE(built.ok()) << built.error();
    wxWindow* control = built.control(8502);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->GetParent(), built.window());
    EXPECT_EQ(ui::get_WindowInfo(ui::hwnd_Of(control)).className, u"AfxOleControl");
}

// The same class registered twice, as when a library the program links is also loaded: ending either
// registration, in either order, leaves the other one answering; ending both leaves none.
TEST(ControlClasses, EndingARegistrationLeavesTheOneItCoveredOrThatCoversIt) {
    const auto creator = [](std::uintptr_t mark) {
        return [mark](wxWindow*, int, const ui::Item&) { return reinterpret_cast<wxWindow*>(mark); };
    };
    const auto made = [](std::u16string_view name) -> std::uintptr_t {
        const ui::ControlCreator found = ui::ControlClasses::instance().find(name);
        return found ? reinterpret_cast<std::uintptr_t>(found(nullptr, 0, ui::Item{})) : 0;
    };
    for (const bool programFirst : {true, false}) {
        auto program = std::make_unique<ui::ControlClassRegistration>(u"StackedButton", creator(1));
        auto library = std::make_unique<ui::ControlClassRegistration>(u"stackedbutton", creator(2));
        EXPECT_EQ(made(u"STACKEDBUTTON"), 2u);
        (programFirst ? program : library).reset();
        EXPECT_EQ(made(u"StackedButton"), programFirst ? 2u : 1u) << programFirst;
        program.reset();
        library.reset();
        EXPECT_EQ(made(u"StackedButton"), 0u);
    }
    const GUID clsid = fixtures::kFixtureControl;
    ui::ControlClassRegistration first(clsid, creator(3));
    { ui::ControlClassRegistration second(clsid, creator(4)); }
    const ui::ControlCreator found = ui::ControlClasses::instance().find(clsid);
    ASSERT_TRUE(found);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(found(nullptr, 0, ui::Item{})), 3u);
}

}  // namespace
