// The built program started under a window manager on files it cannot open, as a user names them on the
// command line: each start shows its error box, which no splash screen covers, and once the user closed the
// box the main window stays open and closes when asked. A truncated family file opens with what it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

// Last: it brings Xlib, whose names (None, Bool, Status) other headers use.
#include "Quivet/tests/ProgramUnderWindowManager.h"

namespace {

using namespace quivet::testing;

const std::string kStartKennedy = std::string(TAV_TESTDATA) + "/gedcom/kennedy.ged";

// A red pixel as a PNG file.
constexpr char kRedPixel[] =
    "\x89\x50\x4E\x47\x0D\x0A\x1A\x0A\x00\x00\x00\x0D\x49\x48\x44\x52\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02"
    "\x00\x00\x00\x90\x77\x53\xDE\x00\x00\x00\x0C\x49\x44\x41\x54\x78\x9C\x63\xF8\xCF\xC0\x00\x00\x03\x01"
    "\x01\x00\xC9\xFE\x92\xEF\x00\x00\x00\x00\x49\x45\x4E\x44\xAE\x42\x60\x82";

std::string file_Text(const std::string& path) {
    return tavtest::TempFolder::read_File(path);
}

// The shown windows of the process (_NET_WM_PID), in the window manager's stacking order.
std::vector<Window> windows_Of(Display* display, pid_t pid) {
    std::vector<Window> found;
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    for (Window window : root_Windows(display, "_NET_CLIENT_LIST_STACKING")) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                               &left, &data) == Success &&
            data) {
            if (count == 1 && static_cast<pid_t>(*reinterpret_cast<const unsigned long*>(data)) == pid)
                found.push_back(window);
            XFree(data);
        }
    }
    return found;
}

// The titles of the process's windows that the window manager stacks above the window.
std::vector<std::string> titles_Above(Display* display, pid_t pid, Window window) {
    const std::vector<Window> stacked = windows_Of(display, pid);
    std::vector<std::string> above;
    for (auto at = std::find(stacked.begin(), stacked.end(), window); at != stacked.end(); ++at)
        if (*at != window) above.push_back(title_Of(display, *at));
    return above;
}

class BadStart : public ProgramUnderWindowManager {
protected:
    BadStart() : ProgramUnderWindowManager("quivet-bad-start") {}

    std::unique_ptr<Child> start(const std::string& file, const std::string& name) {
        return start_Program(file, name, {"TAV_LOG_LEVEL=INFO"});
    }
    void screenshot(const std::string& name) { screenshot_Display("program_start_" + name); }
};

TEST_F(BadStart, EachFileSaysItCannotBeOpenedAndTheWindowThenCloses) {
    const std::string png = folder_.path("some.png");
    std::ofstream(png, std::ios::binary).write(kRedPixel, sizeof kRedPixel - 1);
    const std::string empty = folder_.path("empty.ged");
    std::ofstream(empty).close();
    const std::string whole = file_Text(kStartKennedy);
    const std::string truncated = folder_.path("truncated.ged");
    std::ofstream(truncated, std::ios::binary) << whole.substr(0, whole.size() / 3);
    const struct {
        const char* name;
        std::string file;
        bool opens;
        bool wizard;  // the first start's options wizard opens over the main window
        // A box comes before the main window: the error of a file that cannot be opened, the warning of one
        // that was cut off.
        bool box = !opens;
    } starts[] = {{"png", png, false, true},
                  {"empty", empty, false, false},
                  {"missing", folder_.path("missing.ged"), false, false},
                  {"truncated", truncated, true, false, true}};
    for (const auto& s : starts) {
        SCOPED_TRACE(s.name);
        auto program = start(s.file, s.name);
        ASSERT_GT(program->pid(), 0);
        const auto log = [&] { return file_Text(folder_.path(std::string(s.name) + ".err")); };
        const auto shown = [&] { return windows_Of(display_, program->pid()); };
        // Asks the window to close, again and again, until the program no longer shows it.
        const auto closes = [&](Window window) {
            return close_Until(
                display_, window,
                [&] {
                    const auto now = shown();
                    return std::find(now.begin(), now.end(), window) == now.end();
                },
                std::chrono::seconds(60));
        };
        Window frame = 0;
        if (s.box) {
            // The error box, under the program's name, comes first (the splash screen may stand beside
            // it): the main window shows once it is closed.
            Window box = 0;
            ASSERT_TRUE(wait_For(
                [&] {
                    for (Window window : shown())
                        if (title_Of(display_, window).find("Stammbaum") != std::string::npos) box = window;
                    return box != 0;
                },
                std::chrono::seconds(90)))
                << log();
            // The box is read at once: the splash screen ("Dialog") does not stand over it, neither when
            // the box shows nor while it waits for the user.
            const auto splash_Over = [&] {
                const auto above = titles_Above(display_, program->pid(), box);
                return std::find(above.begin(), above.end(), "Dialog") != above.end();
            };
            EXPECT_FALSE(splash_Over()) << "the splash screen covers the error box";
            screenshot(s.name);
            EXPECT_FALSE(splash_Over()) << "the splash screen covers the error box";
            EXPECT_TRUE(closes(box)) << "the error box stays: " << log();
        }
        // The main window, alone or with the first start's options wizard over it, which the user closes.
        Window wizard = 0;
        const auto find = [&] {
            const auto now = shown();
            frame = wizard = 0;
            for (Window window : now)
                if (!owner_Of(display_, window) &&
                    title_Of(display_, window).find("Stammbaum") != std::string::npos)
                    frame = window;
            for (Window window : now)
                if (frame && owner_Of(display_, window) == frame) wizard = window;
            return frame && (wizard != 0) == s.wizard;
        };
        const auto titles = [&] {
            std::string listed;
            for (Window window : shown())
                listed +=
                    " \"" + title_Of(display_, window) + "\"" + (owner_Of(display_, window) ? "(owned)" : "");
            return listed;
        };
        if (!wait_For(find, std::chrono::seconds(90))) screenshot(std::string(s.name) + "_failed");
        ASSERT_TRUE(find()) << "the main window does not show after the error box; shown:" << titles() << "\n"
                            << log();
        if (s.opens) {
            EXPECT_NE(title_Of(display_, frame).find("truncated.ged"), std::string::npos)
                << title_Of(display_, frame);
        }
        if (wizard) {
            ASSERT_TRUE(closes(wizard)) << "the options wizard stays";
        }
        if (s.opens) screenshot(s.name);
        // The window answers the request to close, and the program ends well.
        EXPECT_TRUE(closes(frame)) << "the main window refuses to close: " << log();
        EXPECT_EQ(program->wait(std::chrono::seconds(60)), 0) << log();
        if (!s.opens) {
            EXPECT_NE(log().find("Started without a document"), std::string::npos) << log();
        }
        EXPECT_EQ(log().find("ERROR: AddressSanitizer"), std::string::npos) << log();
    }
}

// The shell's print verb with a printer named: the device that writes PDF files, its port the file. The
// program prints every page without a dialog and ends; the file holds the chart's pages.
class ShellPrint : public ProgramUnderWindowManager {
protected:
    ShellPrint() : ProgramUnderWindowManager("quivet-shell-print") {}
};

TEST_F(ShellPrint, PrintToWritesThePagesAndEnds) {
    TAV_NEED_TOOLS("qpdf", "pdfinfo");
    const std::string pdf = folder_.path("kennedy.pdf");
    Child program(
        {std::string(TAV_BINARY_DIR) + "/bin/Quivet", "/pt", kStartKennedy, "Ostrelle PDF", "PDF", pdf},
        environment_With({"TAV_REGISTRY_DIR=" + folder_.path("registry"),
                          "XDG_RUNTIME_DIR=" + folder_.path("runtime"), "CUPS_SERVER=/nonexistent"}),
        folder_.path("print.err"));
    const auto log = [&] { return file_Text(folder_.path("print.err")); };
    ASSERT_EQ(program.wait(std::chrono::seconds(180)), 0) << log();
    ASSERT_TRUE(std::filesystem::exists(pdf)) << log();
    EXPECT_EQ(tavtest::run_Tool({"qpdf", "--check", pdf}).status, 0);
    const auto info = tavtest::run_Tool({"pdfinfo", pdf});
    EXPECT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out.find("Pages:          0"), std::string::npos) << info.out;
    EXPECT_EQ(log().find("ERROR: AddressSanitizer"), std::string::npos) << log();
}

TEST_F(ShellPrint, AnUnknownPrinterPrintsNothing) {
    Child program(
        {std::string(TAV_BINARY_DIR) + "/bin/Quivet", "/pt", kStartKennedy, "No such printer", "CUPS",
         "CUPS"},
        environment_With({"TAV_REGISTRY_DIR=" + folder_.path("registry"),
                          "XDG_RUNTIME_DIR=" + folder_.path("runtime"), "CUPS_SERVER=/nonexistent"}),
        folder_.path("print.err"));
    // A message says the printer is missing; the user closes what the program shows, and it ends with a
    // failure.
    const std::string errors = folder_.path("print.err");
    ASSERT_TRUE(
        wait_For([&] { return !windows_Of(display_, program.pid()).empty(); }, std::chrono::seconds(120)))
        << file_Text(errors);
    screenshot_Display("shell_print_unknown_printer");
    int status = -1;
    for (int i = 0; i < 120 && status < 0; ++i) {
        for (Window window : windows_Of(display_, program.pid()))
            ask_ToClose(display_, window);
        status = program.wait(std::chrono::seconds(1));
    }
    EXPECT_EQ(status, 1) << file_Text(errors);
}

}  // namespace
