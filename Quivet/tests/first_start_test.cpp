// The program's first start under a window manager: the options wizard opens over the maximised main window,
// owned by it, and is the active window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

// Last: it brings Xlib, whose names (None, Bool, Status) other headers use.
#include "Quivet/tests/ProgramRunner.h"
// After Xlib.
#include <X11/Xatom.h>

namespace {

namespace fs = std::filesystem;
using namespace quivet::testing;

const std::string kProgram = std::string(TAV_BINARY_DIR) + "/bin/Quivet";
const std::string kKennedy = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";

TEST(FirstStart, TheOptionsWizardIsTheActiveWindowOverTheMainWindow) {
    TAV_NEED_JUDGE(tavtest::has_Tool("openbox"), "openbox");
    tavtest::TempFolder folder("quivet-first");
    fs::create_directories(folder.path("registry"));
    fs::create_directories(folder.path("runtime"));
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Child wm({"openbox", "--sm-disable"}, environment_With({}), folder.path("wm.err"));
    ASSERT_TRUE(wait_For([&] { return !root_Windows(display, "_NET_SUPPORTING_WM_CHECK").empty(); },
                         std::chrono::seconds(30)));

    Child program({kProgram, kKennedy},
                  environment_With({"TAV_REGISTRY_DIR=" + folder.path("registry"),
                                    "XDG_RUNTIME_DIR=" + folder.path("runtime")}),
                  folder.path("program.err"));
    Window frame = 0, wizard = 0;
    const auto find = [&] {
        const ProgramWindows shown = program_Windows(display, "kennedy.ged");
        frame = shown.frame;
        wizard = shown.owned;
        return frame && wizard;
    };
    ASSERT_TRUE(wait_For(find, std::chrono::seconds(90)))
        << tavtest::TempFolder::read_File(folder.path("program.err"));
    // Once shown it stands over the window that owns it and has the focus.
    const auto in_Front = [&] {
        const auto stack = root_Windows(display, "_NET_CLIENT_LIST_STACKING");
        const auto active = root_Windows(display, "_NET_ACTIVE_WINDOW");
        const auto at = [&](Window w) { return std::find(stack.begin(), stack.end(), w) - stack.begin(); };
        return !active.empty() && active.front() == wizard && at(wizard) > at(frame);
    };
    EXPECT_TRUE(wait_For(in_Front, std::chrono::seconds(30)));

    const std::string shots = std::string(TAV_BINARY_DIR) + "/screenshots";
    fs::create_directories(shots);
    const std::string command = "import -display \"" + std::string(DisplayString(display)) +
                                "\" -window root \"" + shots + "/quivet_first_start.png\" 2>/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);

    const Window main = frame;
    ASSERT_TRUE(close_Until(
        display, wizard, [&] { return !find() && frame == main; }, std::chrono::seconds(60)));
    close_Until(
        display, frame, [&] { return !program_Windows(display, "kennedy.ged").frame; },
        std::chrono::seconds(60));
    EXPECT_EQ(program.wait(std::chrono::seconds(60)), 0)
        << tavtest::TempFolder::read_File(folder.path("program.err"));
    XCloseDisplay(display);
    const std::string errors = tavtest::TempFolder::read_File(folder.path("program.err"));
    EXPECT_EQ(errors.find("ERROR: AddressSanitizer"), std::string::npos) << errors;
}

}  // namespace
