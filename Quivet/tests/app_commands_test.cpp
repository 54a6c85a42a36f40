// The application-wide commands: looks checked by the current one, the update switches stored inverted and
// enabled only with background transfers, and the application's help target.
#include <gtest/gtest.h>

#include "Quivet/app/AppCommands.h"
#include "Quivet/app/StartupSettings.h"
#include "model/IHelpTarget.h"
#include "platform/com/classes.h"
#include "platform/testing/TempFolder.h"

namespace {

ui::CmdUI state_Of(const ui::CommandMap& map, UINT id) {
    ui::CmdUI item;
    item.id = id;
    EXPECT_TRUE(map.update(id, item)) << id;
    return item;
}

TEST(AppCommands, LooksCheckTheCurrentOne) {
    ui::CommandMap map;
    quivet::AppCommandState state{1, false};
    quivet::add_AppCommands(map, state, nullptr);
    // The default look 1 is no look's id: nothing is checked.
    for (UINT id = 16774; id <= 16781; ++id) {
        ui::CmdUI item = state_Of(map, id);
        EXPECT_TRUE(item.enabled);
        EXPECT_EQ(item.check, 0) << id;
    }
    EXPECT_TRUE(map.execute(16780));
    EXPECT_EQ(state.skin, 16780);
    EXPECT_EQ(state_Of(map, 16780).check, 1);
    EXPECT_EQ(state_Of(map, 16775).check, 0);
}

TEST(AppCommands, UpdateSwitchesNeedTransfersAndStoreTheirInverse) {
    tavtest::TestRegistry registry;
    ui::CommandMap map;
    quivet::AppCommandState state{0, false};
    quivet::add_AppCommands(map, state, nullptr);
    struct Case {
        UINT id;
        const char16_t* setting;
    };
    for (Case c : {Case{8227, u"EnableAutoUpdate"}, Case{8228, u"CheckForTestUpdates"}}) {
        state.transfers = false;
        ui::CmdUI item = state_Of(map, c.id);
        EXPECT_FALSE(item.enabled);
        EXPECT_EQ(item.check, 0);  // absent: unchecked
        state.transfers = true;
        EXPECT_TRUE(state_Of(map, c.id).enabled);
        EXPECT_TRUE(map.execute(c.id));  // absent: stored as on
        bool on = false;
        ASSERT_TRUE(quivet::read_ProductSetting(c.setting, &on));
        EXPECT_TRUE(on);
        EXPECT_EQ(state_Of(map, c.id).check, 1);
        EXPECT_TRUE(map.execute(c.id));
        EXPECT_EQ(state_Of(map, c.id).check, 0);
    }
}

TEST(AppCommands, HelpTargetAnswersItsFacesOnlyAndIsNotCounted) {
    IHelpTarget* help = quivet::get_AppHelpTarget();
    EXPECT_EQ(help, quivet::get_AppHelpTarget());
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(help->QueryInterface(IID_IUnknown, &out), S_OK);
    EXPECT_EQ(out, help);
    EXPECT_EQ(help->QueryInterface(IID_IHelpTarget, &out), S_OK);
    EXPECT_EQ(help->QueryInterface(IID_IClassFactory, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(help->Release(), 1u);
    // Without the program's context no tree is made: the call answers that failure.
    EXPECT_TRUE(FAILED(help->show_Help(1, nullptr)));
}

}  // namespace
