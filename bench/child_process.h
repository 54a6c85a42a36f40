// Child programs the benchmarks measure beside our own code: their process time, and Gramps in a home of
// its own.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

// The child's process time in seconds, user and system, or a negative number when it could not be started
// or failed. Its output goes nowhere; the environment is this process's with the given variables added.
inline double run_Child(const std::vector<std::string>& arguments,
                        const std::vector<std::string>& environment) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        variables.emplace_back(*e);
    variables.insert(variables.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (const std::string& variable : variables)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A Gramps home in the temporary folder, removed with the object, so that no run sees another's trees.
class GrampsHome {
public:
    GrampsHome()
        : path_(std::filesystem::temp_directory_path() / ("tav-gramps-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~GrampsHome() { std::filesystem::remove_all(path_); }
    GrampsHome(const GrampsHome&) = delete;
    GrampsHome& operator=(const GrampsHome&) = delete;

    // Gramps' command line in this home: its process time, negative when Gramps is missing or failed.
    double run(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"gramps", "-y", "-q"});
        return run_Child(arguments, {"GRAMPSHOME=" + path_.string(), "HOME=" + path_.string()});
    }

private:
    std::filesystem::path path_;
};
