// The command relay: commands and their states go to the target the frame gives it; without one commands
// are ignored and stay enabled and unchecked.
#include <gtest/gtest.h>

#include "Quivet/views/CCommandRelayDlg.h"
#include "platform/com/ComObject.h"
#include "platform/ui/testing/testing.h"

namespace {

class RecordingTarget final : public com::ComObject<ICommandTarget> {
public:
    HRESULT OnCommand(UINT, WPARAM id, LPARAM) override {
        ran.push_back(static_cast<UINT>(id));
        return S_OK;
    }
    HRESULT OnCommandUI(UINT id, BOOL* enabled, BOOL* checked) override {
        if (id == 30001) return E_FAIL;
        *enabled = id % 2 == 0;
        *checked = id == 30000;
        return S_OK;
    }
    std::vector<UINT> ran;
};

TEST(CommandRelay, StatesAndCommandsFollowTheTarget) {
    quivet::CCommandRelayDlg relay;
    struct Case {
        UINT id;
        bool enabled;
        int check;
    };
    // Without a target: enabled, unchecked, nothing runs.
    for (UINT id : {20000u, 45000u, 60000u}) {
        ui::CmdUI state{id};
        ASSERT_TRUE(relay.OnCmdMsg(id, &state));
        EXPECT_TRUE(state.enabled);
        EXPECT_EQ(state.check, 0);
        EXPECT_TRUE(relay.OnCmdMsg(id, nullptr));
    }
    auto target = com::make_object<RecordingTarget>();
    relay.set_Target(target.Get());
    const Case cases[] = {{30000, true, 1}, {30003, false, 0}, {30001, true, 0}};
    for (const Case& c : cases) {
        ui::CmdUI state{c.id};
        ASSERT_TRUE(relay.OnCmdMsg(c.id, &state));
        EXPECT_EQ(state.enabled, c.enabled) << c.id;
        EXPECT_EQ(state.check, c.check) << c.id;
    }
    relay.OnCmdMsg(30000, nullptr);
    EXPECT_EQ(target->ran, std::vector<UINT>{30000});
    // Ids outside the range are not the relay's.
    ui::CmdUI outside{19999};
    EXPECT_FALSE(relay.OnCmdMsg(19999, &outside));
}

}  // namespace
