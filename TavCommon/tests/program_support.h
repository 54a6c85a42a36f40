// Test helpers for cross-checks with other programs: starting one with its home in the build folder, and
// reading the images it writes. A started program runs under a time limit (tavtest::kToolTimeLimit).
#pragma once

#include <cairo.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/testing/RunTool.h"

extern char** environ;

namespace tavtest {

// Starts a program from an argument vector without output; -1 when it could not start. Its home and
// configuration live in a folder of the test build, so it runs alike wherever the tests run.
inline pid_t start_Program(std::vector<std::string> args) {
    const auto home = std::filesystem::path(TAV_BINARY_DIR) / "crosscheck_home";
    std::filesystem::create_directories(home);
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (!entry.starts_with("HOME=") && !entry.starts_with("XDG_CONFIG_HOME=") &&
            !entry.starts_with("XDG_CACHE_HOME="))
            variables.emplace_back(entry);
    }
    variables.push_back("HOME=" + home.string());
    variables.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    variables.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // A group of its own, so that an overrun kills whatever it started too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// The exit code of a started program (-1 when it did not run or end normally); past the time limit it is
// killed, and the failure names it.
inline int wait_Program(pid_t pid, const std::string& name = "a started program",
                        int seconds = kToolTimeLimit) {
    bool overran = false;
    const int status = wait_Bounded(pid, seconds, &overran);
    if (overran) report_Overrun(name, seconds, false);
    return status;
}

// Runs a program to its end; one that overruns its time limit is killed and tried once more.
inline int run_Program(std::vector<std::string> args, int seconds = kToolTimeLimit) {
    const std::string name = args.empty() ? std::string() : args.front();
    for (int attempt = 0; attempt < 2; ++attempt) {
        bool overran = false;
        const int status = wait_Bounded(start_Program(args), seconds, &overran);
        if (!overran) return status;
        report_Overrun(name, seconds, attempt == 0);
    }
    return -1;
}

inline bool inkscape_Installed() {
    return run_Program({"inkscape", "--version"}) == 0;
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// An image another program drew, as 32-bit pixels flattened onto white; null when it cannot be read.
inline Surface load_Png(const std::filesystem::path& path) {
    Surface png(cairo_image_surface_create_from_png(path.c_str()));
    if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    const int w = cairo_image_surface_get_width(png.get()), h = cairo_image_surface_get_height(png.get());
    Surface flat(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    cairo_t* cr = cairo_create(flat.get());
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_set_source_surface(cr, png.get(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return flat;
}

}  // namespace tavtest
