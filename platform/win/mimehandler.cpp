/*
 * Finds the program that opens a MIME type in three steps: xdg-mime names a desktop entry, the
 * entry is searched in the application folders, and the first word of its "Exec" line is resolved
 * to a file. Each step reports failure as an empty string, which ends the chain. The helper
 * program runs without a shell, under a time limit and an output limit.
 */
#include "platform/win/mimehandler.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/text/text.h"
#include "platform/win/desktopentry.h"
#include "platform/win/process.h"

extern char** environ;

namespace win {

namespace {

// xdg-mime reads a few files; one that takes longer is stuck.
constexpr int kAnswerMilliseconds = 5000;
// Far more than an entry name needs; a longer answer is dropped as a whole.
constexpr std::size_t kAnswerLimit = 4096;

// The standard output of the program run with the arguments (no shell), within the time; empty otherwise.
std::string answer_Of(const std::string& program, const std::vector<std::string>& arguments) {
    // Both ends close on exec, so the child keeps only the copy that dup2 puts on its standard
    // output.
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Points into the argument strings, which therefore have to outlive the spawn.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    // The write end was closed above because read reports the end of the output only when no copy
    // of that end is open.
    std::string answer;
    if (spawned == 0) {
        // A fixed end time: output that trickles in piece by piece shares the five seconds instead
        // of starting them anew.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMilliseconds);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  until - std::chrono::steady_clock::now())
                                  .count();
            pollfd wait{pipe[0], POLLIN, 0};
            // A timeout and a failed poll end alike: the partial answer is dropped and the child
            // killed, so that the waitpid below returns.
            if (left <= 0 || ::poll(&wait, 1, static_cast<int>(left)) <= 0) {
                answer.clear();
                ::kill(child, SIGKILL);
                break;
            }
            char piece[512];
            const ssize_t got = ::read(pipe[0], piece, sizeof piece);
            if (got <= 0) break;
            answer.append(piece, static_cast<std::size_t>(got));
            if (answer.size() > kAnswerLimit) {
                answer.clear();
                ::kill(child, SIGKILL);
                break;
            }
        }
        int status = 0;
        // Collects the child, which would otherwise remain as a zombie; a signal that interrupts
        // the wait only repeats it.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        // Output counts only with exit code 0. A killed child has not exited in this sense, so its
        // answer is cleared here as well.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) answer.clear();
    }
    ::close(pipe[0]);
    return answer;
}

// A variable set to the empty string counts as unset.
std::string environment(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// stat follows links, so a link to a regular file passes.
bool is_File(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The application folders of the desktop, the user's first.
std::vector<std::string> application_Folders() {
    std::vector<std::string> folders;
    const std::string home = environment("HOME", "");
    std::string data = environment("XDG_DATA_HOME", "");
    if (data.empty() && !home.empty()) data = home + "/.local/share";
    if (!data.empty()) folders.push_back(data + "/applications");
    const std::string dirs = environment("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
    // Splits at the colons and skips empty parts: "/a::/b" gives "/a/applications" and
    // "/b/applications". The last part ends at the string's size, which puts the position past it
    // and stops the loop.
    for (std::size_t at = 0; at <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', at), dirs.size());
        if (end > at) folders.push_back(dirs.substr(at, end - at) + "/applications");
        at = end + 1;
    }
    return folders;
}

}  // namespace

std::u16string mime_DefaultEntry(std::u16string_view type) {
    const std::u16string program = find_Program(u"xdg-mime");
    if (program.empty() || type.empty()) return {};
    std::string answer =
        answer_Of(text::to_Utf8(program), {"xdg-mime", "query", "default", text::to_Utf8(type)});
    // The answer comes as a line; its line end has to go before the suffix test below.
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r' || answer.back() == ' '))
        answer.pop_back();
    // One entry name, never a path.
    if (answer.empty() || answer.find('/') != std::string::npos || answer.find('\n') != std::string::npos ||
        !answer.ends_with(".desktop"))
        return {};
    return text::from_Utf8(answer);
}

std::u16string entry_Program(std::u16string_view entry) {
    const std::string name = text::to_Utf8(entry);
    // A name with a slash could lead out of the application folders.
    if (name.empty() || name.find('/') != std::string::npos) return {};
    for (const std::string& folder : application_Folders()) {
        const std::string path = folder + "/" + name;
        // The first folder that has the entry decides. When that entry has no usable "Exec" key,
        // later folders are not tried, so a user's entry hides the system's.
        if (!is_File(path)) continue;
        const std::optional<DesktopEntry> read = read_DesktopEntry(text::from_Utf8(path));
        const std::string* exec = read ? read->find("Exec") : nullptr;
        if (!exec) return {};
        const std::string program = split_ExecLine(*exec).first;
        if (program.empty()) return {};
        // A program given with a folder is taken as it stands if the file exists; a bare name goes
        // through find_Program.
        if (program.find('/') != std::string::npos) return is_File(program) ? text::from_Utf8(program) : u"";
        return find_Program(text::from_Utf8(program));
    }
    return {};
}

std::u16string mime_DefaultProgram(std::u16string_view type) {
    const std::u16string entry = mime_DefaultEntry(type);
    return entry.empty() ? std::u16string() : entry_Program(entry);
}

}  // namespace win
