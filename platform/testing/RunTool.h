// Runs outside tools for tests: the judges (identify, qpdf, unzip, xsltproc, LibreOffice, pyftpdlib ...) that
// check what the code wrote. A missing judge never lets its test pass unseen: with CI=true the test fails
// naming the judge, elsewhere it is skipped with a message naming it.
//
//     TAV_NEED_TOOLS("qpdf");  // programs on the search path
//     EXPECT_EQ(tavtest::run_Tool({"qpdf", "--check", path}).status, 0);
//     std::string size = tavtest::run_Shell("identify -format '%wx%h' '" + path + "'");
//     TAV_NEED_JUDGE(CFtpTestServer::is_Available(), "pyftpdlib");  // a judge found another way
//     if (tavtest::judge_Present("tidy")) check_With_Tidy(path);   // a check of a test that goes on
//
// Every program these start runs under a time limit: past it the program and the processes it started are
// killed, the run is tried once more, and a second overrun fails the test naming the program.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tavtest {

struct ToolResult {
    // The exit status; -1 when the tool could not be started or did not exit.
    int status = -1;
    std::string out;
    std::string err;
};

// How long an outside program a test starts may run, in seconds, unless the caller gives its own limit.
inline constexpr int kToolTimeLimit = 300;

// Runs arguments[0], looked up along the search path, with the arguments as given (no shell), in the folder
// cwd when one is given.
ToolResult run_Tool(const std::vector<std::string>& arguments, const std::string& cwd = {},
                    int seconds = kToolTimeLimit);

// Whether a program of the name is on the search path.
bool has_Tool(std::string_view name);

// Runs a command line through the shell, for the tests that need its pipes and redirections: the command's
// standard output, and its exit status in *status when asked (-1 when it could not run).
std::string run_Shell(const std::string& command, int* status = nullptr, int seconds = kToolTimeLimit);

// The same as std::system with a time limit: the command's exit status, its output left where it goes; -1
// when it could not run or was killed.
int run_System(const std::string& command, int seconds = kToolTimeLimit);

// Waits for a program started in a process group of its own (POSIX_SPAWN_SETPGROUP) at most `seconds`: its
// exit status, else -1 (killed by a signal, or by this wait past the limit; *overran says which).
int wait_Bounded(pid_t pid, int seconds, bool* overran = nullptr);

// Reports a program that overran its limit: a note when it will be tried again, a failure naming it when not.
void report_Overrun(const std::string& name, int seconds, bool again);

// The same for a command that must succeed: a failing command fails the test.
inline std::string run_Checked(const std::string& command) {
    int status = -1;
    std::string output = run_Shell(command, &status);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
}

// Whether the environment variable CI is "true", as on the CI machines.
bool in_CI();

// The names of the programs that are not on the search path, joined by ", "; empty when all are there.
std::string missing_Tools(std::initializer_list<std::string_view> names);

// What a test that cannot run says about the missing judges.
std::string missing_Judge_Message(const std::string& missing);

// Whether this build runs under the sanitizers. Its tests run the same code on the same files as the release
// build's, so the checks inside a test that an outside judge makes run once, in the release build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif

// For a check inside a test that goes on without it: whether the judge is there. A missing one is a failure
// of the test in CI and a note on the test's output elsewhere. Under the sanitizers it answers false with a
// note: the release build's tests judge the same output.
bool judge_Present(bool present, std::string_view name);
inline bool judge_Present(std::string_view tool) {
    return judge_Present(missing_Tools({tool}).empty(), tool);
}

}  // namespace tavtest

// Ends the test (or its SetUp) when a judge is missing: a failure in CI, a skip elsewhere. The switch keeps
// an `else` after the macro from binding to its `if`.
#define TAV_NEED_MISSING_(missing)                                              \
    switch (0)                                                                  \
    case 0:                                                                     \
    default:                                                                    \
        if (const std::string tav_missing_ = (missing); tav_missing_.empty()) { \
        } else if (::tavtest::in_CI())                                          \
            GTEST_FAIL() << ::tavtest::missing_Judge_Message(tav_missing_);     \
        else                                                                    \
            GTEST_SKIP() << ::tavtest::missing_Judge_Message(tav_missing_)

#define TAV_NEED_TOOLS(...) TAV_NEED_MISSING_(::tavtest::missing_Tools({__VA_ARGS__}))
#define TAV_NEED_JUDGE(present, name) TAV_NEED_MISSING_((present) ? std::string() : std::string(name))
