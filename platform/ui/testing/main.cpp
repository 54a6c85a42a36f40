// The main of GUI test programs: a private environment, the toolkit on this thread, then the tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testing/TempFolder.h"
#include "platform/ui/App.h"
#include "platform/ui/testing/harness.h"
#include "platform/ui/testing/testing.h"

namespace {

// Registry, config, data and cache go to a folder of the run; fonts are DejaVu only; the theme is fixed.
std::string prepare_Environment() {
    static tavtest::TempFolder folder("tav-ui-test");
    const std::string& root = folder.path();
    for (const char* folder : {"/registry", "/config", "/data", "/cache", "/fontcache"}) {
        std::filesystem::create_directories(root + folder);
    }
    ::setenv("TAV_REGISTRY_DIR", (root + "/registry").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    // No animations and no blinking caret: the toolkit falls quiet between a test's steps.
    std::filesystem::create_directories(root + "/config/gtk-3.0");
    std::ofstream(root + "/config/gtk-3.0/settings.ini")
        << "[Settings]\ngtk-enable-animations=0\ngtk-cursor-blink=0\n";
    ::setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/cache").c_str(), 1);
    std::ofstream fonts(root + "/fonts.conf");
    fonts << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
             "  <dir>/usr/share/fonts/truetype/dejavu</dir>\n"
             "  <cachedir>"
          << root
          << "/fontcache</cachedir>\n"
             "</fontconfig>\n";
    fonts.close();
    ::setenv("FONTCONFIG_FILE", (root + "/fonts.conf").c_str(), 1);
    ::setenv("GTK_THEME", "Adwaita", 1);
    ::setenv("NO_AT_BRIDGE", "1", 1);
    ::setenv("GDK_BACKEND", "x11", 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    return root;
}

}  // namespace

int main(int argc, char** argv) {
    std::string root = prepare_Environment();
    testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new ui::App);
    // The toolkit takes its locale from LANG alone (a German one may not be installed); the German desktop
    // of the test programs (platform/testing/german_desktop.cpp) comes back once it has.
    const char* desktop = std::getenv("LC_MESSAGES");
    const std::string messages = desktop ? desktop : "";
    ::unsetenv("LC_MESSAGES");
    const bool started = wxEntryStart(argc, argv);
    if (!messages.empty()) ::setenv("LC_MESSAGES", messages.c_str(), 1);
    if (!started || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "GUI tests need a display (run them under xvfb-run)\n");
        return 1;
    }
    ui::testing::install_Harness();
    int result;
    {
        wxEventLoop loop;
        wxEventLoopActivator active(&loop);
        result = RUN_ALL_TESTS();
        ui::testing::pump();  // what the last test left to do
    }
    wxTheApp->OnExit();
    wxEntryCleanup();
    if (!root.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    return result;
}
