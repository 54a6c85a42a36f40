// A journey over restarts of the built program under a window manager: the main window keeps the state the
// user left it in. The first start opens it maximised; the next start opens it maximised again, and after
// the user made it normal, the start after that opens it normal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

// Last: it brings Xlib, whose names (None, Bool, Status) other headers use.
#include "Quivet/tests/ProgramRunner.h"

namespace {

namespace fs = std::filesystem;
using namespace quivet::testing;

const std::string kProgram = std::string(TAV_BINARY_DIR) + "/bin/Quivet";
const std::string kKennedy = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";

class RestartJourney : public ::testing::Test {
protected:
    void SetUp() override {
        TAV_NEED_JUDGE(tavtest::has_Tool("openbox"), "openbox");
        fs::create_directories(folder_.path("registry"));
        fs::create_directories(folder_.path("runtime"));
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
        // A request to close may reach a window that has just gone.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        wm_ = std::make_unique<Child>(std::vector<std::string>{"openbox", "--sm-disable"},
                                      environment_With({}), folder_.path("wm.err"));
        ASSERT_TRUE(wait_For([&] { return !root_Windows(display_, "_NET_SUPPORTING_WM_CHECK").empty(); },
                             std::chrono::seconds(30)));
    }
    void TearDown() override {
        wm_.reset();
        if (display_) XCloseDisplay(display_);
    }

    // The program started on the family file with the journey's own registry.
    std::unique_ptr<Child> start(const std::string& name) {
        return std::make_unique<Child>(std::vector<std::string>{kProgram, kKennedy},
                                       environment_With({"TAV_REGISTRY_DIR=" + folder_.path("registry"),
                                                         "XDG_RUNTIME_DIR=" + folder_.path("runtime")}),
                                       folder_.path(name + ".err"));
    }
    // The main window, once shown with the file's name in its title. The first start shows the options
    // wizard over it, which the journey closes.
    Window main_Window(const std::string& name, bool wizard) {
        ProgramWindows shown;
        const auto find = [&] {
            shown = program_Windows(display_, "kennedy.ged");
            return shown.frame && (shown.owned != 0) == wizard;
        };
        EXPECT_TRUE(wait_For(find, std::chrono::seconds(90)))
            << name << ": " << tavtest::TempFolder::read_File(folder_.path(name + ".err"));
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
        EXPECT_EQ(status, 0) << name << ": " << tavtest::TempFolder::read_File(folder_.path(name + ".err"));
    }

    // The display as the start shows it, for the build's artefacts.
    void screenshot(const std::string& name) {
        const std::string shots = std::string(TAV_BINARY_DIR) + "/screenshots";
        fs::create_directories(shots);
        const std::string command = "import -display \"" + std::string(DisplayString(display_)) +
                                    "\" -window root \"" + shots + "/journey_restart_" + name +
                                    ".png\" 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
    }

    tavtest::TempFolder folder_{"quivet-restart"};
    Display* display_ = nullptr;
    std::unique_ptr<Child> wm_;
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
