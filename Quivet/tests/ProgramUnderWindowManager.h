// A test that starts the built program as its own process under openbox on the test's display, with a
// registry and runtime folder of its own, and takes screenshots of the whole display.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

// Last: it brings Xlib, whose names (None, Bool, Status) other headers use.
#include "Quivet/tests/ProgramRunner.h"

namespace quivet::testing {

class ProgramUnderWindowManager : public ::testing::Test {
protected:
    explicit ProgramUnderWindowManager(const char* folder) : folder_(folder) {}

    void SetUp() override {
        TAV_NEED_JUDGE(tavtest::has_Tool("openbox"), "openbox");
        std::filesystem::create_directories(folder_.path("registry"));
        std::filesystem::create_directories(folder_.path("runtime"));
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

    // The program on the file with the test's registry; what it writes to stderr goes to <name>.err.
    std::unique_ptr<Child> start_Program(const std::string& file, const std::string& name,
                                         const std::vector<std::string>& environment = {}) {
        std::vector<std::string> changes{"TAV_REGISTRY_DIR=" + folder_.path("registry"),
                                         "XDG_RUNTIME_DIR=" + folder_.path("runtime")};
        changes.insert(changes.end(), environment.begin(), environment.end());
        return std::make_unique<Child>(
            std::vector<std::string>{std::string(TAV_BINARY_DIR) + "/bin/Quivet", file},
            environment_With(changes), folder_.path(name + ".err"));
    }
    std::string errors_Of(const std::string& name) const {
        return tavtest::TempFolder::read_File(folder_.path(name + ".err"));
    }

    // The display as it is now, as screenshots/<file>.png of the build folder.
    void screenshot_Display(const std::string& file) {
        const std::string shots = std::string(TAV_BINARY_DIR) + "/screenshots";
        std::filesystem::create_directories(shots);
        const std::string command = "import -display \"" + std::string(DisplayString(display_)) +
                                    "\" -window root \"" + shots + "/" + file + ".png\" 2>/dev/null";
        EXPECT_EQ(tavtest::run_System(command.c_str()), 0) << file;
    }

    tavtest::TempFolder folder_;
    Display* display_ = nullptr;
    std::unique_ptr<Child> wm_;
};

}  // namespace quivet::testing
