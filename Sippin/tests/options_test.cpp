/*
 * Checks the command-line parser, the rescaling of an SVG's size and the limits on a run, by
 * calling the functions directly rather than starting the program. A parse hands back options
 * together with an error text, and the options count only while that text is empty, so the tests
 * look at the error first where a failure would make the rest pointless. The limit tests work on
 * real files in the test's temporary folder, and the watchdog runs in a child process because it
 * ends the process it watches.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "Sippin/ChartRender.h"
#include "Sippin/RunLimits.h"
#include "Sippin/SippinOptions.h"

namespace sippin {
namespace {

ParseResult parsed(std::vector<std::string> arguments) {
    return parse_Options(arguments);
}

// The switch wins over the extension: "--format=emf" with "out.png" gives a metafile. It is also
// the only source of the format for a thumbnail name that has no extension.
TEST(SippinOptions, FormatComesFromTheSwitchOrTheOutputsExtension) {
    struct Case {
        std::vector<std::string> arguments;
        OutputFormat format;
    } cases[] = {
        {{"a.ged", "out.SVG"}, OutputFormat::svg},
        {{"a.ged", "out.emf"}, OutputFormat::emf},
        {{"--format", "png", "a.ged", "/tmp/gnome-thumb-XYZ"}, OutputFormat::png},
        {{"--format=emf", "a.ged", "out.png"}, OutputFormat::emf},
    };
    for (const Case& c : cases) {
        const ParseResult result = parsed(c.arguments);
        ASSERT_EQ(result.error, "") << c.arguments.back();
        EXPECT_EQ(output_Format(result.options), c.format) << c.arguments.back();
    }
}

TEST(SippinOptions, LimitsAndSizeTakeTheirValues) {
    // Values are given both as a separate word and after "=", since the parser has to take either
    // form.
    const ParseResult result = parsed({"-s", "256", "--time-limit", "5", "--max-file-size=2",
                                       "--memory-limit", "512", "--config", "c.gfg", "in.ged", "out.png"});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.options.size, 256);
    EXPECT_EQ(result.options.timeLimitSeconds, 5);
    // The limit is given in units of 2^20 bytes, so 2 becomes 2,097,152 bytes.
    EXPECT_EQ(result.options.maxFileBytes, 2u << 20);
    EXPECT_EQ(result.options.memoryLimitBytes, 512u << 20);
    EXPECT_EQ(result.options.config, "c.gfg");
    EXPECT_EQ(result.options.input, "in.ged");
    EXPECT_EQ(result.options.output, "out.png");
}

TEST(SippinOptions, DefaultsBoundEveryRun) {
    const Options options = parsed({"in.ged", "out.png"}).options;
    EXPECT_GT(options.timeLimitSeconds, 0);
    EXPECT_GT(options.maxFileBytes, 0u);
    EXPECT_GT(options.memoryLimitBytes, 0u);
    EXPECT_LE(options.size, kMaxSize);
}

TEST(SippinOptions, WrongCommandLinesAreRefusedWithAReason) {
    const std::vector<std::vector<std::string>> wrong = {
        {},
        {"in.ged"},                              // no output
        {"in.ged", "out.txt"},                   // no known format
        {"in.ged", "out.png", "third"},          // one file too many
        {"--format", "gif", "in.ged", "o.gif"},  // unknown format
        {"--size", "0", "in.ged", "o.png"},
        {"--size", "99999", "in.ged", "o.png"},
        {"--size", "12px", "in.ged", "o.png"},
        {"--time-limit", "0", "in.ged", "o.png"},
        {"--memory-limit", "1", "in.ged", "o.png"},
        {"--bogus", "x", "in.ged", "o.png"},
        {"in.ged", "o.png", "--size"},  // a switch without its value
        {"--info"},
        {"--info", "a.ged", "b.ged"},
        {"--columns", "a.ged"},
    };
    // Only the presence of a reason is checked, so the wording of the messages may change freely.
    for (const auto& arguments : wrong)
        EXPECT_NE(parsed(arguments).error, "") << testing::PrintToString(arguments);
}

TEST(SippinOptions, InfoTipAndHelpNeedNoOutput) {
    EXPECT_EQ(parsed({"--info", "a.ged"}).options.action, Action::info);
    EXPECT_EQ(parsed({"--tip", "a.ged"}).options.action, Action::tip);
    EXPECT_EQ(parsed({"--help"}).options.action, Action::help);
    const ParseResult columns = parsed({"--columns"});
    EXPECT_EQ(columns.error, "");
    EXPECT_EQ(columns.options.action, Action::columns);
    // After "--" a name that begins with '-' is a file.
    const ParseResult dashed = parsed({"--", "-odd.ged", "out.svg"});
    ASSERT_EQ(dashed.error, "");
    EXPECT_EQ(dashed.options.input, "-odd.ged");
}

}  // namespace
}  // namespace sippin

namespace sippin {
namespace {

// The longer side becomes 512 and the other follows: 9320 * 512 / 69781 is 68.4, written as 68,
// and 100 * 512 / 400 is 128. An existing viewBox stays, a missing one is made from the old size,
// and the width of the inner path is not touched.
TEST(SippinDrawingSize, FitsTheLongerSideAndKeepsTheCoordinates) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {R"(<svg viewBox="0 0 69781 9320" width="69781" height="9320" x="1"><path width="7"/>)",
         R"(<svg viewBox="0 0 69781 9320" width="512" height="68" x="1"><path width="7"/>)"},
        {R"(<?xml?><svg height="400" width="100">)",
         R"(<?xml?><svg viewBox="0 0 100 400" height="512" width="128">)"},
    };
    for (Case& c : cases) {
        // The text is changed in place, which is why the loop takes its cases by non-const
        // reference.
        ASSERT_TRUE(fit_SvgSize(c.in, 512)) << c.out;
        EXPECT_EQ(c.in, c.out);
    }
    for (std::string bad : {"<svg>", "<svg width=\"0\" height=\"5\">", "no drawing", "<svg width=\"5\">"})
        EXPECT_FALSE(fit_SvgSize(bad, 512)) << bad;
}

}  // namespace
}  // namespace sippin

namespace sippin {
namespace {

TEST(SippinLimitsDeathTest, WatchdogEndsARunPastItsTimeAndRemovesThePendingFile) {
    // The threadsafe style starts the test binary afresh for the child instead of going on from a
    // bare fork, which is unreliable once threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string pending = testing::TempDir() + "sippin-pending.png";
    // The block runs in the child. The watchdog must end it after 1 s, long before the 30 s sleep
    // is over; a block that runs to its end fails the test.
    EXPECT_EXIT(
        {
            std::FILE* file = std::fopen(pending.c_str(), "w");
            if (file) std::fclose(file);
            const CWatchdog watchdog(1, pending);
            std::this_thread::sleep_for(std::chrono::seconds(30));
        },
        testing::ExitedWithCode(kExitTimeLimit), "time limit of 1 s");
    // The parent looks at the shared file system, so this shows that the child removed the file
    // before it exited.
    EXPECT_FALSE(std::filesystem::exists(pending));
}

TEST(SippinLimits, InputFileIsCheckedBeforeItIsRead) {
    const std::string file = testing::TempDir() + "sippin-input.ged";
    std::FILE* out = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(out);
    std::fputs("0 HEAD\n0 TRLR\n", out);
    std::fclose(out);
    // The file has 14 bytes: it passes a limit of 1024 and fails one of 4. A folder and a missing
    // file are refused as well.
    EXPECT_EQ(check_InputFile(file, 1024), "");
    EXPECT_NE(check_InputFile(file, 4), "");
    EXPECT_NE(check_InputFile(testing::TempDir(), 1024), "");
    EXPECT_NE(check_InputFile(file + ".missing", 1024), "");
}

}  // namespace
}  // namespace sippin
