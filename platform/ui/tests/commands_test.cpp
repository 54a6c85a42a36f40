// Command routing without a display: who runs a command and what state it shows, along a frame's route.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/ui/Commands.h"

namespace {

// One stop of the route, recording what ran there.
class Stop : public ui::CommandTarget {
public:
    // The stops of a case share one string by reference, so it shows who ran and would also show a
    // second handler running. The string must outlive them.
    explicit Stop(std::string name, std::string& ran) : name_(std::move(name)), ran_(ran) {}
    void handle(UINT id) {
        // The handler keeps a pointer to this stop, which therefore must not move or go away while
        // the command can still run.
        commands().on(id, [this] { ran_ += name_; });
    }

private:
    std::string name_;
    std::string& ran_;
};

enum class Update { none, enable, disable, check };

// Each case builds five fresh stops, registers at most one command handler and one update handler,
// then asks the same route for the state and for the execution.
TEST(CommandRouting, TheFirstStopWithAHandlerRunsAndUpdateHandlersDecideTheState) {
    constexpr UINT kId = 57603;
    struct Case {
        const char* handler;  // the stop with the command handler ("" none)
        const char* updater;  // the stop with the update handler ("" none)
        Update update;
        bool disableIfNoHandler;
        const char* runs;
        bool enabled;
        int check;
    };
    // The rows with disable show that the state also governs execution: with the handler at app
    // and the update handler at view, nothing runs, and swapping the two changes nothing.
    const Case cases[] = {
        {"view", "", Update::none, true, "view", true, 0},
        {"document", "", Update::none, true, "document", true, 0},
        {"child", "", Update::none, true, "child", true, 0},
        {"main", "", Update::none, true, "main", true, 0},
        {"app", "", Update::none, true, "app", true, 0},
        {"", "", Update::none, true, "", false, 0},
        {"", "", Update::none, false, "", true, 0},  // menus asked without the flag show it enabled
        {"app", "view", Update::disable, true, "", false, 0},
        {"view", "app", Update::disable, true, "", false, 0},
        {"", "document", Update::enable, true, "", true, 0},  // enabled, yet nobody runs it
        {"main", "child", Update::check, true, "main", true, 1},
        {"child", "main", Update::check, false, "child", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.handler << "/" << c.updater << "/" << int(c.update) << "/" << c.disableIfNoHandler);
        // Declared before the stops, which hold a reference to it, and new for each case, so
        // nothing carries over.
        std::string ran;
        Stop view("view", ran), document("document", ran), child("child", ran), main("main", ran),
            app("app", ran);
        const std::array<Stop*, 5> stops{&view, &document, &child, &main, &app};
        // Must keep the order of the stops array, since the loop pairs the two by index.
        const std::array<const char*, 5> names{"view", "document", "child", "main", "app"};
        for (std::size_t i = 0; i < stops.size(); ++i) {
            if (std::string(c.handler) == names[i]) stops[i]->handle(kId);
            if (std::string(c.updater) == names[i]) {
                const Update update = c.update;
                stops[i]->commands().on_update(kId, [update](ui::CmdUI& state) {
                    if (update == Update::disable) state.Enable(false);
                    if (update == Update::enable) state.Enable(true);
                    if (update == Update::check) state.SetCheck(1);
                });
            }
        }
        const std::array<ui::ICommandRoute*, 5> route{&view, &document, &child, &main, &app};
        const ui::CmdUI state = ui::route_Update(route, kId, c.disableIfNoHandler);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_EQ(state.check, c.check);
        // The return value tells whether a handler ran. The std::string makes this a comparison of
        // text, not of pointers.
        EXPECT_EQ(ui::route_Execute(route, kId), std::string(c.runs) != "");
        EXPECT_EQ(ran, c.runs);
    }
}

TEST(CommandMap, RangesAndLaterEntriesWin) {
    ui::CommandMap map;
    std::string ran;
    // Both ends belong to the range: 57616 gives file0 and 57631 gives file15, while 57632 is
    // refused.
    map.on_range(57616, 57631, [&](UINT id) { ran += "file" + std::to_string(id - 57616) + " "; });
    // Inside the range, where it would be file4; the later entry wins for this id alone.
    map.on(57620, [&] { ran += "special "; });
    EXPECT_TRUE(map.execute(57616));
    EXPECT_TRUE(map.execute(57620));
    EXPECT_TRUE(map.execute(57631));
    EXPECT_FALSE(map.execute(57632));
    EXPECT_EQ(ran, "file0 special file15 ");
    ui::CmdUI state;
    // An entry that only executes is no update handler: update returns false and leaves the state
    // untouched.
    EXPECT_FALSE(map.update(57616, state));
    EXPECT_FALSE(state.touched);
    // A handler that changes its own map runs to its end.
    map.on(1, [&] {
        // Registers a new handler for the id whose handler is running. The line after it still
        // reaches ran through the running lambda's captures, so the map must keep that lambda
        // alive until it returns.
        map.on(1, [&] { ran += "second "; });
        ran += "first ";
    });
    ran.clear();
    // The first call adds "first " and puts the new handler in place; the second call finds that
    // one and adds "second ".
    map.execute(1);
    map.execute(1);
    EXPECT_EQ(ran, "first second ");
}

}  // namespace
