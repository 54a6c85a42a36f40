// The built program as a user starts it: on the test's display with a fresh profile and kennedy.ged, a
// second instance beside it, both closed as a window manager asks; and without a display.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/testing/TempFolder.h"

// Last: it brings Xlib, whose names (None, Bool, Status) other headers use.
#include "Quivet/tests/ProgramRunner.h"
#include "Quivet/tests/ScreenPart.h"
#include "platform/testing/RunTool.h"
// After Xlib.
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;
using namespace quivet::testing;

const std::string kProgram = std::string(TAV_BINARY_DIR) + "/bin/Quivet";
const std::string kKennedy = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";

// Every file below the folder, read into one text.
std::string read_Tree(const std::string& folder) {
    std::string text;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) text += tavtest::TempFolder::read_File(entry.path().string());
    return text;
}

TEST(Program, StartsWithKennedyBesideASecondInstanceAndCloses) {
    tavtest::TempFolder folder("quivet-run");
    fs::create_directories(folder.path("registry"));
    fs::create_directories(folder.path("runtime"));
    const auto environment =
        environment_With({"TAV_REGISTRY_DIR=" + folder.path("registry"),
                          "XDG_RUNTIME_DIR=" + folder.path("runtime"), "TAV_LOG_LEVEL=INFO"});
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    // GDK keeps the visuals it chose through GL on the root window, and a later start takes them from there
    // instead of opening GL: this test's own toolkit left them. Taken away, the starts show whether the
    // program opens GL.
    XDeleteProperty(display, DefaultRootWindow(display), XInternAtom(display, "GDK_VISUALS", False));
    XSync(display, False);

    Child first({kProgram, kKennedy}, environment, folder.path("first.err"));
    ASSERT_GT(first.pid(), 0);
    ASSERT_TRUE(wait_For([&] { return windows_Titled(display, "kennedy.ged").size() == 1; },
                         std::chrono::seconds(60)))
        << tavtest::TempFolder::read_File(folder.path("first.err"));
    // The first start offers the options wizard over the window, a dialog standing for it; it is closed as
    // a user would.
    const auto others = [&] { return dialogs_Over(display, "kennedy.ged"); };
    ASSERT_TRUE(wait_For([&] { return !others().empty(); }, std::chrono::seconds(60)))
        << tavtest::TempFolder::read_File(folder.path("first.err"));
    for (Window window : others())
        ask_ToClose(display, window);
    ASSERT_TRUE(wait_For([&] { return others().empty(); }, std::chrono::seconds(30)));
    // The running mark comes at the end of the start-up, just after the window shows.
    const std::string lock = folder.path("runtime/{6889DFBA-3F51-485E-AAEE-572884E8B0DB}.lock");
    EXPECT_TRUE(wait_For([&] { return fs::exists(lock); }, std::chrono::seconds(30)));

    // The first start is over once the profile says so; a start after it is an ordinary one.
    EXPECT_TRUE(wait_For(
        [&] {
            return read_Tree(folder.path("registry")).find("\"Startup-Flag\"=dword:00000000") !=
                   std::string::npos;
        },
        std::chrono::seconds(30)));
    // A second start is never refused.
    Child second({kProgram, kKennedy}, environment, folder.path("second.err"));
    ASSERT_TRUE(wait_For([&] { return windows_Titled(display, "kennedy.ged").size() == 2; },
                         std::chrono::seconds(60)))
        << tavtest::TempFolder::read_File(folder.path("second.err"));

    const std::string shots = std::string(TAV_BINARY_DIR) + "/screenshots";
    fs::create_directories(shots);
    const std::string shot = shots + "/quivet_program.png";
    const std::string command = "import -display \"" + std::string(DisplayString(display)) +
                                "\" -window root \"" + shot + "\" 2>/dev/null";
    EXPECT_EQ(tavtest::run_System(command.c_str()), 0);
    EXPECT_TRUE(fs::exists(shot));

    // Nothing in the window draws through GL, so its process loads no GL driver: without a graphics card, a
    // software renderer and its compiler, about 50 MiB.
    for (pid_t pid : {first.pid(), second.pid()}) {
        const std::string maps = tavtest::TempFolder::read_File("/proc/" + std::to_string(pid) + "/maps");
        EXPECT_NE(maps.find("libwx_gtk3u_core"), std::string::npos);
        EXPECT_EQ(maps.find("_dri.so"), std::string::npos);
        EXPECT_EQ(maps.find("libLLVM"), std::string::npos);
    }

    // Only the first start offers the wizard.
    EXPECT_TRUE(others().empty());
    for (Window window : windows_Titled(display, "kennedy.ged"))
        ask_ToClose(display, window);
    EXPECT_EQ(first.wait(std::chrono::seconds(60)), 0)
        << tavtest::TempFolder::read_File(folder.path("first.err"));
    EXPECT_EQ(second.wait(std::chrono::seconds(60)), 0)
        << tavtest::TempFolder::read_File(folder.path("second.err"));
    XCloseDisplay(display);

    const std::string stored = read_Tree(folder.path("registry"));
    EXPECT_NE(stored.find("\"Startup-Flag\"=dword:00000000"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Stammbaum\\1.0\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}"), std::string::npos)
        << stored;
    const std::string log = tavtest::TempFolder::read_File(folder.path("first.err"));
    EXPECT_NE(log.find("Registry root: Stammbaum\\1.0\\{6889DFBA-3F51-485E-AAEE-572884E8B0DB}"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Background Intelligent Transfer Service: 1"), std::string::npos);
    // Both starts go on whether or not the options library answers.
    EXPECT_EQ(tavtest::TempFolder::read_File(folder.path("second.err")).find("Options not available"),
              std::string::npos);
    const std::string errors = tavtest::TempFolder::read_File(folder.path("first.err")) +
                               tavtest::TempFolder::read_File(folder.path("second.err"));
    EXPECT_EQ(errors.find("ERROR: AddressSanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("ERROR: LeakSanitizer"), std::string::npos) << errors;
}

// royal92.ged grown 70 times (210,700 persons) by the shared grow tool opens in the program, whose window
// then answers: its person list scrolls to the last person, and it closes when asked. The bounds only guard
// against a hang.
TEST(Program, OpensAGrownFileAndAnswers) {
    tavtest::TempFolder folder("quivet-grown");
    fs::create_directories(folder.path("registry"));
    const std::string grown = folder.path("royal70.ged");
    const std::string command = "python3 " TAV_TESTDATA "/../tools/grow-gedcom " TAV_TESTDATA
                                "/gedcom/royal92.ged 70 > \"" +
                                grown + "\"";
    ASSERT_EQ(tavtest::run_System(command.c_str()), 0);
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    Child program({kProgram, grown},
                  environment_With({"TAV_REGISTRY_DIR=" + folder.path("registry"), "TAV_LOG_LEVEL=WARN"}),
                  folder.path("errors"));
    ASSERT_GT(program.pid(), 0);
    // The window shows while the file is still being read: before its title names the document.
    std::string firstTitle;
    ASSERT_TRUE(wait_For(
        [&] {
            for (Window window : windows_Titled(display, ""))
                if (std::string title = title_Of(display, window); !title.empty()) firstTitle = title;
            return !firstTitle.empty();
        },
        std::chrono::seconds(900)))
        << tavtest::TempFolder::read_File(folder.path("errors"));
    EXPECT_EQ(firstTitle.find("royal70.ged"), std::string::npos)
        << "the window showed with its document only";
    ASSERT_TRUE(wait_For([&] { return windows_Titled(display, "royal70.ged").size() == 1; },
                         std::chrono::seconds(900)))
        << tavtest::TempFolder::read_File(folder.path("errors"));
    // The first start's options wizard stands over the window; the user closes it first.
    ASSERT_TRUE(
        wait_For([&] { return !dialogs_Over(display, "royal70.ged").empty(); }, std::chrono::seconds(300)))
        << tavtest::TempFolder::read_File(folder.path("errors"));
    for (Window window : dialogs_Over(display, "royal70.ged"))
        ask_ToClose(display, window);
    ASSERT_TRUE(
        wait_For([&] { return dialogs_Over(display, "royal70.ged").empty(); }, std::chrono::seconds(60)));

    // The person list fills the left of the document page: a click selects a row, and Ctrl+End scrolls the
    // list to the last person.
    const std::vector<Window> shown = windows_Titled(display, "royal70.ged");
    ASSERT_EQ(shown.size(), 1u);
    const ScreenPart list(display, shown.front(), 0.18, 0.25, 0.45, 0.55);
    const std::vector<char> start = list.settled(std::chrono::seconds(120));
    ASSERT_FALSE(start.empty());
    list.click(0.5, 0.05);
    const std::vector<char> first = list.changed_From(start, std::chrono::seconds(120));
    ASSERT_FALSE(first.empty());
    list.press(XK_End, true);
    const std::vector<char> last = list.changed_From(first, std::chrono::seconds(120));
    EXPECT_FALSE(last.empty());
    EXPECT_NE(last, first) << "Ctrl+End did not move the list";

    for (Window window : windows_Titled(display, "royal70.ged"))
        ask_ToClose(display, window);
    EXPECT_EQ(program.wait(std::chrono::seconds(600)), 0)
        << tavtest::TempFolder::read_File(folder.path("errors"));
    XCloseDisplay(display);
}

// There is no component server: a start for one logs, shows nothing, leaves the profile alone and ends.
TEST(Program, ComponentServerStartsEndAtOnce) {
    tavtest::TempFolder folder("quivet-run");
    fs::create_directories(folder.path("registry"));
    for (const char* argument : {"/Embedding", "/Automation"}) {
        Child program({kProgram, argument},
                      environment_With({"TAV_REGISTRY_DIR=" + folder.path("registry"), "TAV_LOG_LEVEL=WARN"}),
                      folder.path("errors"));
        ASSERT_GT(program.pid(), 0);
        EXPECT_EQ(program.wait(std::chrono::seconds(60)), 0) << argument;
        EXPECT_NE(tavtest::TempFolder::read_File(folder.path("errors")).find("Started as component server"),
                  std::string::npos);
        EXPECT_EQ(read_Tree(folder.path("registry")).find("Startup-Flag"), std::string::npos);
        EXPECT_EQ(read_Tree(folder.path("registry")).find("Skin"), std::string::npos);
    }
}

TEST(Program, WithoutADisplaySaysSoAndEndsWithOne) {
    tavtest::TempFolder folder("quivet-run");
    Child program({kProgram}, environment_With({}, false), folder.path("errors"));
    ASSERT_GT(program.pid(), 0);
    EXPECT_EQ(program.wait(std::chrono::seconds(30)), 1);
    EXPECT_NE(tavtest::TempFolder::read_File(folder.path("errors")).find("Quivet: cannot open a display"),
              std::string::npos);
}

}  // namespace
