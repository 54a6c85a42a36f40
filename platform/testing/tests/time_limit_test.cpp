// Outside programs a test starts run under a time limit: past it they are killed with whatever they started,
// tried once more, and a second overrun fails the test naming them.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/testing/RunTool.h"
#include "platform/testing/TempFolder.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_Since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Whether the process still runs after a few seconds: a kill takes effect when the process is next scheduled,
// and a killed one whose new parent has not reaped it yet is a zombie ("Z").
bool still_Running(const std::string& pid) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    for (;;) {
        const std::string stat = tavtest::TempFolder::read_File("/proc/" + pid + "/stat");
        const auto state = stat.rfind(") ");
        if (state == std::string::npos || stat.compare(state + 2, 1, "Z") == 0) return false;
        if (Clock::now() >= deadline) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(TimeLimit, AProgramThatOverrunsIsKilledTriedOnceMoreAndNamed) {
    const auto start = Clock::now();
    tavtest::ToolResult result;
    EXPECT_NONFATAL_FAILURE(result = tavtest::run_Tool({"sleep", "30"}, {}, 1),
                            "sleep did not end within 1 s");
    EXPECT_EQ(result.status, -1);
    EXPECT_LT(seconds_Since(start), 10.0);
}

TEST(TimeLimit, ShellCommandsAndWhatTheyStartAreKilledTogether) {
    tavtest::TempFolder folder("tav-limit");
    const std::string marker = folder.path("child.pid");
    const auto start = Clock::now();
    int status = 0;
    // The shell leaves a child of its own behind, which holds the output open: both must go.
    EXPECT_NONFATAL_FAILURE(tavtest::run_Shell("sleep 30 & echo $! > '" + marker + "'; wait", &status, 1),
                            "sleep 30");
    EXPECT_EQ(status, -1);
    EXPECT_LT(seconds_Since(start), 10.0);
    const std::string pid = tavtest::TempFolder::read_File(marker);
    ASSERT_FALSE(pid.empty());
    EXPECT_FALSE(still_Running(pid.substr(0, pid.find('\n')))) << "the shell's child outlived the limit";
    EXPECT_NONFATAL_FAILURE(EXPECT_EQ(tavtest::run_System("sleep 30", 1), -1), "the command sleep 30");
}

TEST(TimeLimit, ProgramsWithinTheLimitGiveTheirStatusAndOutput) {
    EXPECT_EQ(tavtest::run_Tool({"sh", "-c", "echo out; echo err >&2; exit 3"}).status, 3);
    const auto result = tavtest::run_Tool({"sh", "-c", "echo out; echo err >&2"});
    EXPECT_EQ(result.out, "out\n");
    EXPECT_EQ(result.err, "err\n");
    int status = -1;
    EXPECT_EQ(tavtest::run_Shell("printf 'a b'", &status), "a b");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(tavtest::run_System("exit 4"), 4);
    EXPECT_EQ(tavtest::run_Tool({"tav-no-such-program"}).status, -1);
}

}  // namespace
