#include "platform/testing/RunTool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/testing/TempFolder.h"

extern char** environ;

namespace tavtest {

namespace {

// The test's environment for an outside tool, whose messages the tests read in English: the German desktop
// of the test programs (german_desktop.cpp) is for the program's own texts only.
std::vector<std::string> tool_Environment() {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        if (std::string_view(*variable).substr(0, 12) != "LC_MESSAGES=") variables.emplace_back(*variable);
    variables.emplace_back("LC_MESSAGES=C.UTF-8");
    return variables;
}

}  // namespace

ToolResult run_Tool(const std::vector<std::string>& arguments, const std::string& cwd) {
    ToolResult result;
    if (arguments.empty()) return result;
    TempFolder folder("tav-tool");
    const std::string out = folder.path("out"), err = folder.path("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> variables = tool_Environment();
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return result;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = TempFolder::read_File(out);
    result.err = TempFolder::read_File(err);
    return result;
}

bool has_Tool(std::string_view name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((folder + "/" + std::string(name)).c_str(), X_OK) == 0) return true;
    return false;
}

std::string run_Shell(const std::string& command, int* status) {
    std::string output;
    if (status) *status = -1;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int code = ::pclose(pipe);
    if (status) *status = code != -1 && WIFEXITED(code) ? WEXITSTATUS(code) : -1;
    return output;
}

bool in_CI() {
    const char* ci = std::getenv("CI");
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
    if (present) return true;
    const std::string message = missing_Judge_Message(std::string(name));
    if (in_CI())
        ADD_FAILURE() << message;
    else
        std::printf("[  NOTE    ] %s\n", message.c_str());
    return false;
}

}  // namespace tavtest
