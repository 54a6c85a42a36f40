/*
 * Starts outside programs for tests under a time limit and tells which of the needed ones are
 * missing. run_Tool, run_Shell and run_System differ in the command, the environment and where the
 * output goes; all of them pass through spawn_Bounded, which starts the program and leaves the
 * waiting and killing to wait_Bounded. Output is caught in temporary files that are read once the
 * program has ended, so a large output cannot fill a pipe and stall it. The judge functions turn a
 * missing program into a failure in CI and a note or message elsewhere.
 */
#include "platform/testing/RunTool.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/testing/TempFolder.h"

// POSIX leaves the declaration of environ to the program.
extern char** environ;

namespace tavtest {

namespace {

// The test's environment for an outside tool, whose messages the tests read in English: the German desktop
// of the test programs (german_desktop.cpp) is for the program's own texts only.
std::vector<std::string> tool_Environment() {
    std::vector<std::string> variables;
    // 12 is the length of "LC_MESSAGES=". The inherited entry is left out so that the one added
    // below is the only one.
    for (char** variable = environ; *variable; ++variable)
        if (std::string_view(*variable).substr(0, 12) != "LC_MESSAGES=") variables.emplace_back(*variable);
    variables.emplace_back("LC_MESSAGES=C.UTF-8");
    return variables;
}

// Where a started program's standard output and error go: a file, or the test's own (empty name).
struct Outputs {
    std::string out;
    std::string err;
};

// Starts the arguments in a process group of their own, waits at most `seconds` and tries once more after an
// overrun; the exit status, else -1. `environment` false keeps the test's environment as it is.
int spawn_Bounded(const std::vector<std::string>& arguments, const std::string& cwd, const Outputs& outputs,
                  bool environment, int seconds, const std::string& name) {
    // argv and envp hold pointers into `arguments` and `variables`, which therefore must stay
    // unchanged until the last attempt has started.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    if (environment)
        variables = tool_Environment();
    else
        for (char** variable = environ; *variable; ++variable)
            variables.emplace_back(*variable);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    // Only an overrun leads to the second attempt; a program that cannot start or exits with an
    // error returns at once. O_TRUNC empties the output files, so nothing of a killed first run
    // remains in them.
    for (int attempt = 0; attempt < 2; ++attempt) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (!outputs.out.empty())
            posix_spawn_file_actions_addopen(&actions, 1, outputs.out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
        if (!outputs.err.empty())
            posix_spawn_file_actions_addopen(&actions, 2, outputs.err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                             0600);
        // The actions run in the order they were added: the output files are opened before the
        // change of folder, so their names do not depend on cwd.
        if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Group 0 makes the program the leader of a new group whose id is its own pid.
        // wait_Bounded relies on this when it kills the group -pid; the test itself stays outside
        // it.
        posix_spawnattr_setpgroup(&attributes, 0);
        pid_t pid = 0;
        const int started = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        if (started != 0) return -1;
        bool overran = false;
        const int status = wait_Bounded(pid, seconds, &overran);
        if (!overran) return status;
        report_Overrun(name, seconds, attempt == 0);
    }
    return -1;
}

}  // namespace

int wait_Bounded(pid_t pid, int seconds, bool* overran) {
    if (overran) *overran = false;
    // To waitpid and kill, 0 and negative numbers mean groups or any process, so they must not get
    // further than this.
    if (pid <= 0) return -1;
    // The steady clock keeps the limit right when the wall clock is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    auto pause = std::chrono::milliseconds(1);
    int status = 0;
    for (;;) {
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        // A program ended by a signal has no exit status and counts as -1, with *overran left
        // false.
        if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (ended < 0) return -1;
        // Checked after waitpid, so a program that ended during the last pause still gives its
        // status.
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(pause);
        // The pauses run 1, 2, 4, 8, 16, 32 and then 50 ms: a short tool is noticed quickly and a
        // long one costs little polling.
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    // The program and whatever it started in its group.
    ::kill(-pid, SIGKILL);
    ::kill(pid, SIGKILL);
    // Collects the killed program, which would otherwise stay as a zombie.
    waitpid(pid, &status, 0);
    if (overran) *overran = true;
    return -1;
}

void report_Overrun(const std::string& name, int seconds, bool again) {
    // The first overrun is only printed and leaves the test's result alone; the second one fails
    // the test.
    if (again)
        std::printf("[  NOTE    ] %s did not end within %d s and was killed; trying it once more\n",
                    name.c_str(), seconds);
    else
        ADD_FAILURE() << name << " did not end within " << seconds << " s and was killed, twice";
}

ToolResult run_Tool(const std::vector<std::string>& arguments, const std::string& cwd, int seconds) {
    ToolResult result;
    if (arguments.empty()) return result;
    // Holds the two output files, which have to be read before the folder goes out of scope.
    TempFolder folder("tav-tool");
    const Outputs outputs{folder.path("out"), folder.path("err")};
    result.status = spawn_Bounded(arguments, cwd, outputs, true, seconds, arguments.front());
    result.out = TempFolder::read_File(outputs.out);
    result.err = TempFolder::read_File(outputs.err);
    return result;
}

bool has_Tool(std::string_view name) {
    const char* path = std::getenv("PATH");
    // Without PATH the list is empty and no tool is found. Empty entries in it are skipped.
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((folder + "/" + std::string(name)).c_str(), X_OK) == 0) return true;
    return false;
}

std::string run_Shell(const std::string& command, int* status, int seconds) {
    TempFolder folder("tav-shell");
    // Only the standard output is caught; errors go to the test's own. The command keeps the
    // test's environment, German messages included.
    const Outputs outputs{folder.path("out"), {}};
    // When the shell starts but does not find the command, the status is the shell's 127, not -1.
    const int code =
        spawn_Bounded({"/bin/sh", "-c", command}, {}, outputs, false, seconds, "the command " + command);
    if (status) *status = code;
    return TempFolder::read_File(outputs.out);
}

int run_System(const std::string& command, int seconds) {
    return spawn_Bounded({"/bin/sh", "-c", command}, {}, {}, false, seconds, "the command " + command);
}

bool in_CI() {
    const char* ci = std::getenv("CI");
    // Only the exact text "true" counts; "1" or "TRUE" does not.
    return ci && std::strcmp(ci, "true") == 0;
}

std::string missing_Tools(std::initializer_list<std::string_view> names) {
    std::string missing;
    for (std::string_view name : names)
        if (!has_Tool(name)) missing += (missing.empty() ? "" : ", ") + std::string(name);
    return missing;
}

std::string missing_Judge_Message(const std::string& missing) {
    if (in_CI()) return "the judge " + missing + " is missing; with CI=true every judge must be installed";
    return missing + " is not installed, so the test cannot be judged";
}

bool judge_Present(bool present, std::string_view name) {
    // Asks for `present` too, so a missing judge is still reported under the sanitizers.
    if (present && kSanitized) {
        // A string_view need not end in a null, so its length is passed along.
        std::printf("[  NOTE    ] %.*s judges this in the release build\n", static_cast<int>(name.size()),
                    name.data());
        return false;
    }
    if (present) return true;
    const std::string message = missing_Judge_Message(std::string(name));
    if (in_CI())
        ADD_FAILURE() << message;
    else
        std::printf("[  NOTE    ] %s\n", message.c_str());
    return false;
}

}  // namespace tavtest
