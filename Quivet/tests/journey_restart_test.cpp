// A journey over restarts of the built program under a window manager: the main window keeps the state the
// user left it in. The first start opens it maximised; the next start opens it maximised again, and after
// the user made it normal, the start after that opens it normal.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

// Last: it brings Xlib, whose names (None, Bool, Status) other headers use.
#include "Quivet/tests/ProgramUnderWindowManager.h"

namespace {

using namespace quivet::testing;

const std::string kKennedy = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";

class RestartJourney : public ProgramUnderWindowManager {
protected:
    RestartJourney() : ProgramUnderWindowManager("quivet-restart") {}

    // The program started on the family file with the journey's own registry.
    std::unique_ptr<Child> start(const std::string& name) { return start_Program(kKennedy, name); }
    // The main window, once shown with the file's name in its title. The first start shows the options
    // wizard over it, which the journey closes.
    Window main_Window(const std::string& name, bool wizard) {
        ProgramWindows shown;
        const auto find = [&] {
            shown = program_Windows(display_, "kennedy.ged");
            return shown.frame && (shown.owned != 0) == wizard;
        };
        EXPECT_TRUE(wait_For(find, std::chrono::seconds(90))) << name << ": " << errors_Of(name);
        if (shown.owned) {
            wizard = false;
            EXPECT_TRUE(close_Until(display_, shown.owned, find, std::chrono::seconds(60)))
                << name << ": the wizard stays open";
        }
        return shown.frame;
    }
    // The window ignores the request while it is disabled (the file still loading): the request is repeated
    // until the program ends.
    void quit(Child& program, Window frame, const std::string& name) {
        int status = -1;
        for (int asked = 0; asked < 12 && status == -1; ++asked) {
            ask_ToClose(display_, frame);
            status = program.wait(std::chrono::seconds(5));
        }
        EXPECT_EQ(status, 0) << name << ": " << errors_Of(name);
    }

    // The display as the start shows it, for the build's artefacts.
    void screenshot(const std::string& name) { screenshot_Display("journey_restart_" + name); }
};

TEST_F(RestartJourney, TheMainWindowKeepsItsMaximisedState) {
    const struct {
        const char* name;
        bool maximized;  // as the window opens
        bool leave;      // as the user leaves it
        bool wizard;     // the first start's options wizard opens over the window
    } starts[] = {
        {"first", true, true, true}, {"second", true, false, false}, {"third", false, false, false}};
    for (const auto& s : starts) {
        auto program = start(s.name);
        const Window frame = main_Window(s.name, s.wizard);
        ASSERT_NE(frame, 0u) << s.name;
        EXPECT_TRUE(
            wait_For([&] { return is_Maximized(display_, frame) == s.maximized; }, std::chrono::seconds(30)))
            << s.name << " start: the main window opens " << (s.maximized ? "normal" : "maximised");
        screenshot(s.name);
        if (is_Maximized(display_, frame) != s.leave) {
            ask_ToMaximize(display_, frame, s.leave);
            EXPECT_TRUE(
                wait_For([&] { return is_Maximized(display_, frame) == s.leave; }, std::chrono::seconds(30)))
                << s.name;
        }
        quit(*program, frame, s.name);
    }
}

}  // namespace
