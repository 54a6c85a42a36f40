// The program's first start under a window manager: the options wizard opens over the maximised main window,
// owned by it, and is the active window. On a system that names no user, the wizard closed without a name
// leaves the user's name empty: no stand-in ("UNKNOWN") becomes the author of exports.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

// Last: it brings Xlib, whose names (None, Bool, Status) other headers use.
#include "Quivet/tests/ProgramUnderWindowManager.h"

namespace {

using namespace quivet::testing;

const std::string kKennedy = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";

class FirstStart : public ProgramUnderWindowManager {
protected:
    FirstStart() : ProgramUnderWindowManager("quivet-first") {}
};

TEST_F(FirstStart, TheOptionsWizardIsTheActiveWindowOverTheMainWindow) {
    Display* display = display_;
    auto program = start_Program(kKennedy, "program", {"USER"});
    Window frame = 0, wizard = 0;
    const auto find = [&] {
        const ProgramWindows shown = program_Windows(display, "kennedy.ged");
        frame = shown.frame;
        wizard = shown.owned;
        return frame && wizard;
    };
    ASSERT_TRUE(wait_For(find, std::chrono::seconds(90))) << errors_Of("program");
    // Once shown it stands over the window that owns it and has the focus.
    const auto in_Front = [&] {
        const auto stack = root_Windows(display, "_NET_CLIENT_LIST_STACKING");
        const auto active = root_Windows(display, "_NET_ACTIVE_WINDOW");
        const auto at = [&](Window w) { return std::find(stack.begin(), stack.end(), w) - stack.begin(); };
        return !active.empty() && active.front() == wizard && at(wizard) > at(frame);
    };
    EXPECT_TRUE(wait_For(in_Front, std::chrono::seconds(30)));

    screenshot_Display("quivet_first_start");

    const Window main = frame;
    ASSERT_TRUE(close_Until(
        display, wizard, [&] { return !find() && frame == main; }, std::chrono::seconds(60)));
    close_Until(
        display, frame, [&] { return !program_Windows(display, "kennedy.ged").frame; },
        std::chrono::seconds(60));
    EXPECT_EQ(program->wait(std::chrono::seconds(60)), 0) << errors_Of("program");
    const std::string errors = errors_Of("program");
    EXPECT_EQ(errors.find("ERROR: AddressSanitizer"), std::string::npos) << errors;
    const std::string registry =
        tavtest::TempFolder::read_File(folder_.path("registry/HKEY_CURRENT_USER.reg"));
    EXPECT_NE(registry.find("\"Creator\"=\"\""), std::string::npos) << registry;
    EXPECT_EQ(registry.find("UNKNOWN"), std::string::npos) << registry;
}

}  // namespace
