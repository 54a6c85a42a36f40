// Runs outside tools for tests: the checkers (identify, qpdf, unzip, xsltproc ...) that judge what the code
// wrote.
//
//     if (!tavtest::has_Tool("qpdf")) GTEST_SKIP();
//     EXPECT_EQ(tavtest::run_Tool({"qpdf", "--check", path}).status, 0);
//     std::string size = tavtest::run_Shell("identify -format '%wx%h' '" + path + "'");
#pragma once

#include <gtest/gtest.h>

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

// Runs arguments[0], looked up along the search path, with the arguments as given (no shell), in the folder
// cwd when one is given.
ToolResult run_Tool(const std::vector<std::string>& arguments, const std::string& cwd = {});

// Whether a program of the name is on the search path.
bool has_Tool(std::string_view name);

// Runs a command line through the shell, for the tests that need its pipes and redirections: the command's
// standard output, and its exit status in *status when asked (-1 when it could not run).
std::string run_Shell(const std::string& command, int* status = nullptr);

// The same for a command that must succeed: a failing command fails the test.
inline std::string run_Checked(const std::string& command) {
    int status = -1;
    std::string output = run_Shell(command, &status);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return output;
}

}  // namespace tavtest
