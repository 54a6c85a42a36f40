// Child processes over posix_spawn, and anonymous pipes.
#include "platform/win/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/text/text.h"
#include "platform/win/env.h"
#include "platform/win/error.h"
#include "platform/win/fileobject.h"
#include "platform/win/path.h"

using namespace win::detail;

namespace {

// The waitable object behind a child's handles. pid_ is fixed at construction; the watcher thread
// and the handle functions share the other fields, which change only under wait_Lock().
class CProcessObject final : public CWaitable, public std::enable_shared_from_this<CProcessObject> {
public:
    explicit CProcessObject(pid_t pid) : pid_(pid) {}

    bool is_Signaled(DWORD) const override { return exited_; }

    // A thread per child waits for its end. The child is reaped only under the wait lock, so a pid that
    // TerminateProcess signals under that lock still belongs to the child.
    void watch() {
        // The captured shared_ptr keeps the object alive until the child is reaped, even if its
        // handles are closed earlier. shared_from_this() needs an owner, so watch() must run after
        // make_shared, not in the constructor.
        std::thread([self = shared_from_this()] {
            siginfo_t info{};
            // WNOWAIT leaves the ended child unreaped, so its pid cannot be reused before waitpid
            // below. This wait runs outside the lock because it can last for the child's whole
            // life.
            while (::waitid(P_PID, static_cast<id_t>(self->pid_), &info, WEXITED | WNOWAIT) != 0 &&
                   errno == EINTR) {
            }
            std::lock_guard lock(wait_Lock());
            int status = 0;
            if (::waitpid(self->pid_, &status, 0) == self->pid_) {
                // A child that exits by itself before the kill takes effect keeps its own status:
                // exit(3) gives 3 even after terminate(7). Killed after terminate(7) it gives 7,
                // and a plain SIGSEGV (11) gives 128 + 11 = 139.
                if (WIFEXITED(status))
                    self->exitCode_ = static_cast<DWORD>(WEXITSTATUS(status));
                else if (self->terminated_)
                    self->exitCode_ = self->terminateCode_;
                else if (WIFSIGNALED(status))
                    self->exitCode_ = 128 + static_cast<DWORD>(WTERMSIG(status));
            }
            // Set even when waitpid failed, so waiters are released in that case too; exitCode_ is
            // then still 0. The code is stored before the flag, and both before the wake-up.
            self->exited_ = true;
            self->wake_Waiters();
        }).detach();
    }

    DWORD get_ExitCode() const {
        std::lock_guard lock(wait_Lock());
        return exited_ ? exitCode_ : STILL_ACTIVE;
    }

    // Returns once the signal is sent; the object becomes signaled later, when the watcher has
    // reaped the child. A second call before that replaces the exit code.
    bool terminate(UINT code) {
        std::lock_guard lock(wait_Lock());
        // Once exited_ is set the pid has been given back to the system and may name another
        // process, so it must not be signaled.
        if (exited_) return false;
        terminated_ = true;
        terminateCode_ = code;
        ::kill(pid_, SIGKILL);
        return true;
    }

private:
    pid_t pid_;
    bool exited_ = false;
    bool terminated_ = false;
    DWORD exitCode_ = 0;
    DWORD terminateCode_ = 0;
};

using win::fail_With;

// Descriptors duplicated for one start and closed when it is over.
class CSpawnFiles {
public:
    CSpawnFiles() { ::posix_spawn_file_actions_init(&actions_); }
    ~CSpawnFiles() {
        ::posix_spawn_file_actions_destroy(&actions_);
        // posix_spawn has returned by now and the child has descriptors of its own, so closing
        // these copies affects only this process.
        for (int fd : duplicates_)
            ::close(fd);
    }
    // A copy would destroy the same actions and close the same descriptors twice.
    CSpawnFiles(const CSpawnFiles&) = delete;
    CSpawnFiles& operator=(const CSpawnFiles&) = delete;

    // The handle's descriptor becomes the child's descriptor `target`; null reads and writes nothing.
    bool set_Std(int target, HANDLE handle) {
        // The open takes place in the child, so nothing has to be closed here. Target 0 is opened
        // for reading, 1 and 2 for writing.
        if (!handle || handle == INVALID_HANDLE_VALUE)
            return ::posix_spawn_file_actions_addopen(&actions_, target, "/dev/null",
                                                      target == 0 ? O_RDONLY : O_WRONLY, 0) == 0;
        auto file = find_Object<CFileObject>(handle);
        if (!file) return false;
        // A copy above 2 first, so setting one standard descriptor never clobbers the source of another.
        int copy = ::fcntl(file->get_Fd(), F_DUPFD_CLOEXEC, 3);
        if (copy < 0) return false;
        // Recorded before the next call, so the destructor closes the copy even if adding the
        // action fails.
        duplicates_.push_back(copy);
        // dup2 leaves close-on-exec off on `target`, so the standard descriptor survives the exec
        // although its source copy does not.
        return ::posix_spawn_file_actions_adddup2(&actions_, copy, target) == 0;
    }
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
    std::vector<int> duplicates_;
};

class CSpawnAttributes {
public:
    explicit CSpawnAttributes(bool newGroup) {
        ::posix_spawnattr_init(&attributes_);
        // The child starts with no blocked signals and default handling of those a parent may have ignored.
        sigset_t none, defaults;
        sigemptyset(&none);
        sigemptyset(&defaults);
        for (int signal : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGALRM, SIGUSR1, SIGUSR2})
            sigaddset(&defaults, signal);
        ::posix_spawnattr_setsigmask(&attributes_, &none);
        ::posix_spawnattr_setsigdefault(&attributes_, &defaults);
        // posix_spawn applies only the attributes whose flag is set; setting a mask or group
        // without its flag has no effect.
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        // Group 0 means a new group led by the child, with its pid as the group id. Signals sent
        // to the caller's group, such as Ctrl+C in a terminal, then do not reach it.
        if (newGroup) {
            flags |= POSIX_SPAWN_SETPGROUP;
            ::posix_spawnattr_setpgroup(&attributes_, 0);
        }
        ::posix_spawnattr_setflags(&attributes_, flags);
    }
    ~CSpawnAttributes() { ::posix_spawnattr_destroy(&attributes_); }
    CSpawnAttributes(const CSpawnAttributes&) = delete;
    CSpawnAttributes& operator=(const CSpawnAttributes&) = delete;
    posix_spawnattr_t* get() { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// The result points into the strings' own buffers: `texts` must outlive it and stay unchanged. The
// closing null is the end mark that argv and envp require.
std::vector<char*> pointers_To(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// "NAME=value" entries of an environment block ended by an empty entry; entries that begin with '=' are
// Windows' per-drive folders and are left out.
template <class Char>
std::vector<std::u16string> read_Block(const Char* block) {
    std::vector<std::u16string> entries;
    while (*block) {
        std::basic_string_view<Char> entry(block);
        // Steps over the entry and its terminator: in "A=1\0B=2\0\0" it moves 4 characters twice
        // and then stands on the final zero, which ends the loop.
        block += entry.size() + 1;
        if (entry[0] == '=') continue;
        if constexpr (sizeof(Char) == 2) {
            entries.emplace_back(entry);
        } else {
            // Entries that the ANSI code page cannot convert are read as UTF-8 instead of being
            // dropped.
            auto converted = text::from_CodePage(std::string_view(entry.data(), entry.size()), text::CP_ACP);
            entries.push_back(converted ? *converted : text::from_Utf8(entry));
        }
    }
    return entries;
}

}  // namespace

namespace win {

// Everything that can be checked is checked before the spawn, so those failures start no child.
// Apart from invalid parameters, a failure leaves `information` cleared.
BOOL start_Process(const ProcessStart& start, PROCESS_INFORMATION* information) {
    if (!information || (start.program.empty() && (start.arguments.empty() || start.arguments[0].empty())))
        return fail_With(ERROR_INVALID_PARAMETER);
    *information = PROCESS_INFORMATION{};

    const std::u16string& program = start.program.empty() ? start.arguments[0] : start.program;
    std::string file = to_NativePath(program);
    // Tested after the conversion, so "bin\tool" counts as having a folder and is resolved by
    // get_FullPath, while a bare "tool" is left to posix_spawnp.
    const bool searchPath = file.find('/') == std::string::npos;
    if (!searchPath) {
        // Made absolute against the caller's folder, as Windows does, before the child changes folder.
        file = to_NativePath(get_FullPath(program));
        struct stat st;
        if (::stat(file.c_str(), &st) != 0) {
            set_PathError(errno, file);
            return FALSE;
        }
        if (S_ISDIR(st.st_mode)) return fail_With(ERROR_ACCESS_DENIED);
    }

    std::vector<std::string> arguments;
    for (const std::u16string& argument : start.arguments)
        arguments.push_back(text::to_Utf8(argument));
    // Programs expect argv[0], so a start without arguments gets the program's name as given, not
    // the resolved path.
    if (arguments.empty()) arguments.push_back(text::to_Utf8(program));
    std::vector<std::string> environment;
    // An optional that holds an empty list gives the child an empty environment; only nullopt
    // passes on the caller's.
    if (start.environment) {
        for (const std::u16string& entry : *start.environment)
            environment.push_back(text::to_Utf8(entry));
    } else {
        environment = get_EnvironmentEntries();
    }

    // The child carries out file actions in the order they were added: standard descriptors first,
    // then closing everything from 3 up, then the change of folder. Closing earlier would remove
    // the copies that dup2 reads from.
    CSpawnFiles files;
    if (start.useStdHandles && !(files.set_Std(0, start.stdInput) && files.set_Std(1, start.stdOutput) &&
                                 files.set_Std(2, start.stdError)))
        return fail_With(ERROR_INVALID_HANDLE);
    ::posix_spawn_file_actions_addclosefrom_np(files.get(), 3);
    if (!start.folder.empty()) {
        const std::string folder = to_NativePath(get_FullPath(start.folder));
        struct stat st;
        // Checked here because a failed chdir in the child would come back as the spawn's own
        // error, and ENOENT would then be reported as a missing program.
        if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return fail_With(ERROR_DIRECTORY);
        ::posix_spawn_file_actions_addchdir_np(files.get(), folder.c_str());
    }
    CSpawnAttributes attributes(start.newProcessGroup);

    // These arrays point into `arguments` and `environment`, so neither vector may change between
    // here and the spawn.
    std::vector<char*> argv = pointers_To(arguments);
    std::vector<char*> envp = pointers_To(environment);
    pid_t pid = 0;
    int rc = searchPath
                 ? ::posix_spawnp(&pid, file.c_str(), files.get(), attributes.get(), argv.data(), envp.data())
                 : ::posix_spawn(&pid, file.c_str(), files.get(), attributes.get(), argv.data(), envp.data());
    // The posix_spawn functions return the error number instead of setting errno, hence the
    // mapping from rc.
    if (rc != 0) {
        if (rc == ENOENT) return fail_With(ERROR_FILE_NOT_FOUND);
        return fail_With(rc == ENOEXEC ? ERROR_BAD_EXE_FORMAT : error_FromErrno(rc));
    }
    auto process = std::make_shared<CProcessObject>(pid);
    // Started before the handles are handed out, so the child is reaped even if the caller closes
    // them at once.
    process->watch();
    // Both handles refer to the same object, so waiting on either one ends when the child does.
    information->hProcess = insert_Handle(process);
    information->hThread = insert_Handle(process);
    information->dwProcessId = static_cast<DWORD>(pid);
    information->dwThreadId = static_cast<DWORD>(pid);
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

std::u16string find_Program(std::u16string_view name) {
    if (name.empty() || name.find_first_of(u"/\\") != std::u16string_view::npos) return {};
    const char* path = std::getenv("PATH");
    // The fallback list applies only when PATH is unset; a PATH that is set but empty gives no
    // folders and an empty result.
    std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    const std::string file = text::to_Utf8(name);
    while (!folders.empty()) {
        // With no ':' left, find gives npos and the minimum takes the rest. "/a::/b" yields "/a",
        // then an empty entry that is skipped, then "/b".
        const std::size_t end = std::min(folders.find(':'), folders.size());
        const std::string_view folder = folders.substr(0, end);
        folders.remove_prefix(std::min(end + 1, folders.size()));
        if (folder.empty()) continue;
        const std::string candidate = std::string(folder) + "/" + file;
        struct stat st;
        // Folders can carry execute permission too, so access() alone would accept a folder with
        // the program's name.
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return get_FullPath(from_NativePath(candidate));
    }
    return {};
}

bool is_ProcessRunning(DWORD processId) {
    // kill() with pid 0 addresses the caller's own process group and would succeed, so 0 is ruled
    // out first.
    if (processId == 0) return false;
    // Signal 0 only performs the checks and delivers nothing. EPERM means that the process exists
    // but may not be signaled by this user.
    return ::kill(static_cast<pid_t>(processId), 0) == 0 || errno == EPERM;
}

}  // namespace win

BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                    BOOL, DWORD flags, LPVOID environment, LPCWSTR currentDirectory,
                    LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION information) {
    // Refused before anything is started, since the child would otherwise run at once while the
    // caller expects it to be paused.
    if (flags & CREATE_SUSPENDED) return fail_With(ERROR_NOT_SUPPORTED);
    win::ProcessStart start;
    start.arguments = win::split_CommandLine(text::view(commandLine));
    if (applicationName && *applicationName) {
        // An application name is never searched for: without a folder it is taken from the current one.
        start.program = applicationName;
        // "tool" becomes "./tool"; the '/' makes start_Process resolve it against the current
        // folder instead of searching PATH.
        if (start.program.find_first_of(u"/\\") == std::u16string::npos) start.program.insert(0, u"./");
        // Without a command line the program's name, including an added "./", serves as argv[0].
        if (start.arguments.empty()) start.arguments.push_back(start.program);
    }
    if (environment) {
        // The flag decides the width of the block's characters; reading it with the wrong width
        // would misplace the terminators and so the end of the block.
        start.environment = (flags & CREATE_UNICODE_ENVIRONMENT)
                                ? read_Block(static_cast<const char16_t*>(environment))
                                : read_Block(static_cast<const char*>(environment));
    }
    if (currentDirectory) start.folder = currentDirectory;
    if (startupInfo && (startupInfo->dwFlags & STARTF_USESTDHANDLES)) {
        start.useStdHandles = true;
        start.stdInput = startupInfo->hStdInput;
        start.stdOutput = startupInfo->hStdOutput;
        start.stdError = startupInfo->hStdError;
    }
    start.newProcessGroup = flags & CREATE_NEW_PROCESS_GROUP;
    return win::start_Process(start, information);
}

BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    auto object = find_Object<CProcessObject>(process);
    if (!object) return FALSE;
    if (!exitCode) return fail_With(ERROR_INVALID_PARAMETER);
    *exitCode = object->get_ExitCode();
    return TRUE;
}

BOOL TerminateProcess(HANDLE process, UINT exitCode) {
    auto object = find_Object<CProcessObject>(process);
    if (!object) return FALSE;
    // terminate() refuses only when the child has already been reaped.
    return object->terminate(exitCode) ? TRUE : fail_With(ERROR_ACCESS_DENIED);
}

BOOL CreatePipe(HANDLE* readPipe, HANDLE* writePipe, LPSECURITY_ATTRIBUTES, DWORD size) {
    if (!readPipe || !writePipe) return fail_With(ERROR_INVALID_PARAMETER);
    int fds[2];
    // Close-on-exec keeps both ends out of programs started elsewhere in the process; a stray
    // writing end would keep the reader from seeing the end of the data.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        win::set_LastErrorFromErrno();
        return FALSE;
    }
    // The request is capped at 1 MiB (1 << 20) and made only when the buffer is smaller: with a
    // 65536-byte buffer, 4096 changes nothing and 100000 asks for more. A refused resize is
    // ignored, as the pipe works at its old size.
    if (size > 0 && ::fcntl(fds[1], F_GETPIPE_SZ) < static_cast<int>(std::min<DWORD>(size, 1 << 20)))
        ::fcntl(fds[1], F_SETPIPE_SZ, static_cast<int>(std::min<DWORD>(size, 1 << 20)));
    *readPipe = insert_File(fds[0], CFileObject::Kind::Pipe, true, false);
    *writePipe = insert_File(fds[1], CFileObject::Kind::Pipe, false, true);
    return TRUE;
}

BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD size, LPDWORD read, LPDWORD available,
                   LPDWORD leftThisMessage) {
    auto object = find_Object<CFileObject>(pipe);
    if (!object) return FALSE;
    if (object->get_Kind() != CFileObject::Kind::Pipe || !object->can_Read())
        return fail_With(ERROR_INVALID_HANDLE);
    const int fd = object->get_Fd();
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) != 0) {
        win::set_LastErrorFromErrno();
        return FALSE;
    }
    // The hang-up is looked for only when nothing is waiting, so bytes left by a writer that has
    // gone are still reported. The zero timeout keeps poll from blocking.
    if (waiting == 0) {
        pollfd state{fd, POLLIN, 0};
        if (::poll(&state, 1, 0) == 1 && (state.revents & POLLHUP)) return fail_With(ERROR_BROKEN_PIPE);
    }
    DWORD copied = 0;
    if (buffer && size > 0 && waiting > 0) {
        // tee() duplicates the pipe's bytes into a scratch pipe without consuming them.
        int scratch[2];
        if (::pipe2(scratch, O_CLOEXEC | O_NONBLOCK) != 0) {
            win::set_LastErrorFromErrno();
            return FALSE;
        }
        // At most what is there and what fits: 4 bytes waiting and a buffer of 10 give 4.
        const auto wanted = std::min<std::size_t>(size, static_cast<std::size_t>(waiting));
        ssize_t teed = ::tee(fd, scratch[1], wanted, SPLICE_F_NONBLOCK);
        // tee may duplicate fewer bytes than wanted, so exactly `teed` bytes are read back. If it
        // duplicates none, the call still succeeds with `read` 0 and the waiting count.
        ssize_t got = teed > 0 ? ::read(scratch[0], buffer, static_cast<std::size_t>(teed)) : 0;
        ::close(scratch[0]);
        ::close(scratch[1]);
        copied = got > 0 ? static_cast<DWORD>(got) : 0;
    }
    if (read) *read = copied;
    if (available) *available = static_cast<DWORD>(waiting);
    // These pipes are byte streams without message boundaries, so no rest of a message can remain.
    if (leftThisMessage) *leftThisMessage = 0;
    return TRUE;
}
