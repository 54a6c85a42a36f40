#include "plugins/tests/run_tool.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/testing/TempFolder.h"

extern char** environ;

namespace plugintest {

ToolResult run_Tool(const std::vector<std::string>& arguments) {
    ToolResult result;
    if (arguments.empty()) return result;
    tavtest::TempFolder folder("tav-tool");
    const std::string out = folder.path("out"), err = folder.path("err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return result;
    int status = 0;
    if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = tavtest::TempFolder::read_File(out);
    result.err = tavtest::TempFolder::read_File(err);
    return result;
}

bool has_Tool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');)
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) return true;
    return false;
}

bool make_DataFile(const std::string& gedcom, const std::string& target, int copies) {
    return run_Tool({"python3", TAV_TARVOLIN_FIXTURES "/make_gdf.py",
                     std::string(TAV_TESTDATA "/gedcom/") + gedcom, target, "--copies",
                     std::to_string(copies)})
               .status == 0;
}

}  // namespace plugintest
