// A program without a window opens a family file through the core library: it maps no toolkit, no GUI
// library and no back end that is opened on first use, as the loader reports what it maps (LD_DEBUG=libs).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "platform/testing/TempFolder.h"

namespace {

struct HeadlessRun {
    int status = -1;
    std::string output;
    std::set<std::string> mapped;  // file names of the shared objects the loader initialised
};

// `variables` are set for the program; with `joinErrors` its standard error joins the output.
HeadlessRun run_Headless(const std::string& file, const std::string& variables, bool joinErrors = false) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + variables +
                                " " TAV_BINARY_DIR "/bin/tav_headless_open \"" + file + "\"" +
                                (joinErrors ? " 2>&1" : "");
    HeadlessRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        run.output += buffer;
    run.status = ::pclose(pipe);
    return run;
}

// The loader writes one file per process, named by the process number after the given name.
std::set<std::string> mapped_Objects(const std::string& folder) {
    std::set<std::string> mapped;
    constexpr std::string_view init = "calling init: ";
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        FILE* in = std::fopen(entry.path().c_str(), "r");
        if (!in) continue;
        char line[1024];
        while (std::fgets(line, sizeof line, in)) {
            const std::string text(line);
            const std::size_t at = text.find(init);
            if (at == std::string::npos) continue;
            std::string path = text.substr(at + init.size());
            path.erase(path.find_last_not_of("\n") + 1);
            mapped.insert(path.substr(path.rfind('/') + 1));
        }
        std::fclose(in);
    }
    return mapped;
}

TEST(HeadlessOpen, MapsNoToolkit) {
    tavtest::TempFolder folder("headless-open");
    std::filesystem::create_directories(folder.path("debug"));
    const HeadlessRun run = run_Headless(TAV_TESTDATA "/gedcom/kennedy.ged",
                                         "LD_DEBUG=libs LD_DEBUG_OUTPUT=" + folder.path("debug/libs"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.rfind("persons ", 0), 0u) << run.output;
    EXPECT_NE(run.output, "persons 0\n");
    const std::set<std::string> mapped = mapped_Objects(folder.path("debug"));
    ASSERT_FALSE(mapped.empty()) << "the loader reported nothing";
    EXPECT_TRUE(mapped.count("TavBabelU.so")) << "the texts come from the language library";
    for (const std::string& name : mapped)
        for (const char* gui : {"libwx", "libgtk", "libgdk", "libtavplatform_ui", "TavBabelWindows"})
            EXPECT_EQ(name.find(gui), std::string::npos) << name;
    // Nor the back ends opened on first use: scanning, printing, secrets, network, TIFF pictures, drawing
    // (cairo with its fonts and X11), style sheets, picture codecs, help files and the log (log4cxx with
    // APR), since a file read without a warning writes nothing to it.
    for (const std::string& name : mapped)
        for (const char* backEnd :
             {"libsane", "libcups", "libsecret", "libcurl", "libtiff", "libcairo", "libpixman", "libX11",
              "libxcb", "libfontconfig", "libfreetype", "libxslt", "libexslt", "libgcrypt", "libjpeg",
              "libpng", "libchm", "liblog4cxx", "libapr"})
            EXPECT_EQ(name.find(backEnd), std::string::npos) << name;
}

// Reading a file draws no text: the font system (fontconfig reading its configuration) does not start,
// though the core library registers its symbol font.
TEST(HeadlessOpen, StartsNoFontSystem) {
    const HeadlessRun run = run_Headless(TAV_TESTDATA "/gedcom/kennedy.ged", "FC_DEBUG=1024", true);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("persons "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("config file"), std::string::npos) << run.output;
}

}  // namespace
