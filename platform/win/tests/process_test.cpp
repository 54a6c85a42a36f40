/*
 * Starts real child processes and checks what reaches them and what comes back: arguments,
 * environment, folder, standard handles, output and exit codes. Most cases run a helper program
 * whose first argument selects what it does, and run_Echo wraps the usual cycle of starting it,
 * draining its output, waiting and closing the handles. That order matters: the parent's copy of a
 * write end has to be closed before its pipe is drained, and the pipe drained before the wait.
 * Other tests cover command line splitting, pipe errors and waiting on several handles without
 * that wrapper.
 */
#include "platform/win/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/win/error.h"
#include "platform/win/tests/helpers.h"

namespace {

using wintest::echo_Program;
using wintest::u16;
using wintest::utf8;

// Reads a pipe to its end.
std::string drain(HANDLE pipe) {
    std::string out;
    char buffer[8192];
    DWORD n = 0;
    // The loop ends when ReadFile fails, which happens once the pipe is empty and its last write
    // handle is closed. If this process still holds a write end, the read waits forever.
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
        out.append(buffer, n);
    return out;
}

// Owns both ends of a pipe. Closing an end also clears its pointer, so a test can close one early
// and the destructor will not close it again. A copy would close the same handles twice, so pass
// it by reference only.
struct Pipe {
    HANDLE read = nullptr, write = nullptr;
    Pipe() { EXPECT_TRUE(CreatePipe(&read, &write, nullptr, 0)); }
    ~Pipe() {
        close_Read();
        close_Write();
    }
    void close_Read() {
        if (read) CloseHandle(read);
        read = nullptr;
    }
    void close_Write() {
        if (write) CloseHandle(write);
        write = nullptr;
    }
};

// Runs the echo program with the given arguments and returns its standard output and exit code.
struct ChildRun {
    std::string output;
    DWORD exitCode = 0;
};

ChildRun run_Echo(std::vector<std::u16string> arguments, std::u16string folder = {},
                  std::optional<std::vector<std::u16string>> environment = std::nullopt) {
    Pipe out;
    win::ProcessStart start;
    start.arguments = std::move(arguments);
    // The program is the first argument, so callers pass only what follows it.
    start.arguments.insert(start.arguments.begin(), echo_Program());
    start.folder = std::move(folder);
    start.environment = std::move(environment);
    start.useStdHandles = true;
    start.stdOutput = out.write;
    PROCESS_INFORMATION info;
    ChildRun run;
    EXPECT_TRUE(win::start_Process(start, &info)) << GetLastError();
    // A failed start has already been recorded by the EXPECT above. The early return avoids
    // draining a pipe whose write end is still open here, which would hang.
    if (!info.hProcess) return run;
    out.close_Write();  // the child holds its own copy
    // Drained before the wait, because a child blocked on a full pipe never exits and the infinite
    // wait would not return.
    run.output = drain(out.read);
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    GetExitCodeProcess(info.hProcess, &run.exitCode);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return run;
}

TEST(WinCommandLine, SplitsWithTheOriginalRules) {
    using Args = std::vector<std::u16string>;
    // Backslashes are special only in front of a quote, where each pair gives one. Two and a quote
    // give one backslash, and the quote opens or closes a quoted part. Three and a quote give one
    // backslash and a literal quote. In a\\b no quote follows, so both stay. Inside quotes a
    // doubled quote gives one quote, and an empty pair makes an empty argument. Shell characters
    // such as ; and | are plain text.
    const struct {
        const char16_t* line;
        Args arguments;
    } cases[] = {
        {u"prog a b", {u"prog", u"a", u"b"}},
        {u"  prog \t a   b  ", {u"prog", u"a", u"b"}},
        {u"\"C:\\Program Files\\gs\\gswin32c.exe\" -q", {u"C:\\Program Files\\gs\\gswin32c.exe", u"-q"}},
        {u"C:\\dir\\prog.exe x", {u"C:\\dir\\prog.exe", u"x"}},
        {u"p \"a b\" c", {u"p", u"a b", u"c"}},
        {u"p a\\\\b", {u"p", u"a\\\\b"}},
        {u"p a\\\"b", {u"p", u"a\"b"}},
        {u"p a\\\\\"b c\"", {u"p", u"a\\b c"}},
        {u"p a\\\\\\\"b", {u"p", u"a\\\"b"}},
        {u"p \"a\"\"b\"", {u"p", u"a\"b"}},
        {u"p \"\" x", {u"p", u"", u"x"}},
        {u"p \"C:\\dir\\\\\"", {u"p", u"C:\\dir\\"}},
        {u"p \"unterminated arg", {u"p", u"unterminated arg"}},
        {u"p ;|&$x", {u"p", u";|&$x"}},
        {u"", {}},
        {u"   ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::split_CommandLine(c.line), c.arguments) << utf8(c.line);
}

TEST(WinProcesses, ArgumentsArriveVerbatim) {
    // Each value would change if it were split again, unquoted or handed to a shell: $HOME and the
    // backticks would be expanded, * would become file names, and the empty argument would vanish.
    // In the output the empty argument shows as an empty line.
    const std::vector<std::u16string> arguments = {
        u"two words", u"\"quoted\"", u"back\\slash\\", u";|&$HOME `id` $(id)", u"*", u"", u"Ümlaut ß"};
    std::vector<std::u16string> call = {u"args"};
    call.insert(call.end(), arguments.begin(), arguments.end());
    ChildRun run = run_Echo(call);
    std::string expected;
    for (const auto& argument : arguments)
        expected += utf8(argument) + "\n";
    EXPECT_EQ(run.output, expected);
    EXPECT_EQ(run.exitCode, 0u);
}

TEST(WinProcesses, CommandLinesAreSplitNotPassedToAShell) {
    Pipe out;
    // The program path is quoted so that a space in it cannot split it. With no separate program
    // name passed, CreateProcessW has to take the program from this line. A shell would expand
    // $HOME and run ls, but both must arrive as one plain argument.
    std::u16string line = u"\"" + echo_Program() + u"\" args \"a b\" c\\\"d $HOME;ls";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out.write;
    PROCESS_INFORMATION info;
    ASSERT_TRUE(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                               nullptr, &startup, &info));
    out.close_Write();
    EXPECT_EQ(drain(out.read), "a b\nc\"d\n$HOME;ls\n");
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

TEST(WinProcesses, ExitCodesAndStillActive) {
    // 255 is the largest exit status an ordinary POSIX exit can carry.
    for (int code : {0, 3, 255})
        EXPECT_EQ(run_Echo({u"exit", u16(std::to_string(code))}).exitCode, DWORD(code));

    win::ProcessStart start;
    start.arguments = {echo_Program(), u"sleep"};
    PROCESS_INFORMATION info;
    ASSERT_TRUE(win::start_Process(start, &info));
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    // STILL_ACTIVE stands in for an exit code while the child runs, so it is not proof of how a
    // child ended. The wait that times out below leaves the child running.
    EXPECT_EQ(code, STILL_ACTIVE);
    // A child that does not end is stopped after the wait times out.
    EXPECT_EQ(WaitForSingleObject(info.hProcess, 100), WAIT_TIMEOUT);
    // The code given here, 77, has to come back as the child's exit code.
    ASSERT_TRUE(TerminateProcess(info.hProcess, 77));
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeProcess(info.hProcess, &code));
    EXPECT_EQ(code, 77u);
    // A child that has already ended cannot be stopped again, and the second call must report that
    // instead of success.
    EXPECT_FALSE(TerminateProcess(info.hProcess, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The thread handle stands for the child as well.
    EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(CloseHandle(info.hThread));
    EXPECT_TRUE(CloseHandle(info.hProcess));
}

TEST(WinProcesses, LargeOutputOnBothPipesDoesNotDeadlock) {
    Pipe in, out, err;
    win::ProcessStart start;
    start.arguments = {echo_Program(), u"big", u"3000000"};
    start.useStdHandles = true;
    start.stdInput = in.read;
    start.stdOutput = out.write;
    start.stdError = err.write;
    PROCESS_INFORMATION info;
    ASSERT_TRUE(win::start_Process(start, &info));
    // The parent gives up the child's three ends. With its own write ends still open, neither
    // drain would see the end. With the input's read end open, a write to a child that had quit
    // could block instead of failing.
    in.close_Read();
    out.close_Write();
    err.close_Write();
    std::string errors;
    // Each stream needs a thread of its own, here two plus the main one for standard output.
    // Draining them one after the other would leave the child blocked on the full error pipe while
    // this process waits for more output.
    std::thread errorReader([&] { errors = drain(err.read); });
    // The child fills both pipes before it reads its input; the input is written meanwhile.
    std::thread writer([&] {
        std::string block(1 << 20, 'x');
        DWORD written = 0;
        for (int i = 0; i < 4; ++i)
            WriteFile(in.write, block.data(), static_cast<DWORD>(block.size()), &written, nullptr);
        // Closing the end tells the child that its input is complete. Until the join only this
        // thread touches the handle, so it needs no lock.
        in.close_Write();
    });
    std::string output = drain(out.read);
    writer.join();
    errorReader.join();
    EXPECT_EQ(WaitForSingleObject(info.hProcess, INFINITE), WAIT_OBJECT_0);
    ASSERT_EQ(output.size(), 3000000u);
    ASSERT_EQ(errors.size(), 3000000u);
    EXPECT_EQ(output.substr(0, 3), "abc");
    // The output repeats the alphabet: 2999999 % 26 is 15, so the last byte is 'p'. Together with
    // the size this shows that nothing was lost or shifted.
    EXPECT_EQ(output[2999999], static_cast<char>('a' + 2999999 % 26));
    EXPECT_EQ(errors.substr(0, 3), "ABC");
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

TEST(WinProcesses, ChildrenGetOnlyTheirStandardHandles) {
    win::CTempFolder temp(u"wintest");
    HANDLE file = CreateFileW((temp.get_Path() + u"/open.txt").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    // Kept open across the start, like the file above, so that both ends would show up in the
    // child if they were inherited.
    Pipe unrelated;
    // A descriptor some other library opened without close-on-exec stays out of the child as well.
    int foreign = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(foreign, 0);
    // The answer must stay 0 whatever is open here: the file, the unrelated pipe, the raw
    // descriptor and the read end of run_Echo's own pipe.
    EXPECT_EQ(run_Echo({u"fds"}).output, "0\n");
    ::close(foreign);
    CloseHandle(file);
}

TEST(WinProcesses, EnvironmentAndFolder) {
    win::CTempFolder temp(u"wintest");
    EXPECT_EQ(run_Echo({u"cwd"}, temp.get_Path()).output, utf8(temp.get_Path()) + "\n");
    // A given environment replaces the whole environment.
    std::vector<std::u16string> environment = {u"TAV_X=hello world", u"OTHER=1"};
    EXPECT_EQ(run_Echo({u"env", u"TAV_X"}, {}, environment).output, "hello world\n");
    // PATH is normally set in this process, so its absence in the child shows that the list
    // replaces the environment and is not merged into it.
    EXPECT_EQ(run_Echo({u"env", u"PATH"}, {}, environment).output, "(unset)\n");

    // The same through an environment block of CreateProcessW.
    const char16_t block[] = u"=C:=C:\\\0TAV_X=from block\0\0";
    // In the block above each entry ends with a zero and one more zero ends the list. The first
    // entry, whose name begins with '=', is the form in which Windows keeps a drive's current
    // folder, and it must not hide the entry after it.
    Pipe out;
    STARTUPINFOW startup{};
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = out.write;
    // The program is named separately in the call, so "echo" is only the child's argument zero and
    // the command starts at env.
    std::u16string line = u"echo env TAV_X";
    PROCESS_INFORMATION info;
    ASSERT_TRUE(CreateProcessW(echo_Program().c_str(), line.data(), nullptr, nullptr, TRUE,
                               CREATE_UNICODE_ENVIRONMENT, const_cast<char16_t*>(block),
                               temp.get_Path().c_str(), &startup, &info));
    out.close_Write();
    EXPECT_EQ(drain(out.read), "from block\n");
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

TEST(WinProcesses, StartFailuresAreReported) {
    win::CTempFolder temp(u"wintest");
    PROCESS_INFORMATION info;
    win::ProcessStart start;
    start.arguments = {temp.get_Path() + u"/missing"};
    EXPECT_FALSE(win::start_Process(start, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // A bare name is searched for instead of being taken as a path, yet it fails with the same
    // error as a missing full path.
    start.arguments = {u"tav-no-such-program-anywhere"};
    EXPECT_FALSE(win::start_Process(start, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    const std::u16string text = temp.get_Path() + u"/notaprogram";
    wintest::write_File(text, "just text\n");
    ::chmod(utf8(text).c_str(), 0755);
    // The file exists and has its execute bits set, so the failure comes from its content alone.
    // Text without a "#!" line must be refused and not handed to a shell.
    start.arguments = {text};
    EXPECT_FALSE(win::start_Process(start, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_EXE_FORMAT));

    start.arguments = {echo_Program()};
    // The program is valid this time, so the error can only mean the folder. ERROR_DIRECTORY keeps
    // that apart from a program that was not found.
    start.folder = temp.get_Path() + u"/missing";
    EXPECT_FALSE(win::start_Process(start, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));

    std::u16string line = u"x";
    // An unsupported flag has to fail the call, because ignoring it would give the caller a
    // running child where a suspended one was expected.
    EXPECT_FALSE(CreateProcessW(echo_Program().c_str(), line.data(), nullptr, nullptr, FALSE,
                                CREATE_SUSPENDED, nullptr, nullptr, nullptr, &info));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
}

TEST(WinPipes, PeekReadAndBrokenEnds) {
    Pipe pipe;
    // Starting at 99 shows that the peek really writes the 0. Its null buffer asks for the count
    // alone.
    DWORD n = 0, available = 99;
    ASSERT_TRUE(PeekNamedPipe(pipe.read, nullptr, 0, nullptr, &available, nullptr));
    EXPECT_EQ(available, 0u);
    ASSERT_TRUE(WriteFile(pipe.write, "hello", 5, &n, nullptr));
    char buffer[16] = {};
    ASSERT_TRUE(PeekNamedPipe(pipe.read, buffer, 3, &n, &available, nullptr));
    // The count covers what is waiting in the pipe, 5 bytes, not the 3 that were copied.
    EXPECT_EQ(available, 5u);
    EXPECT_EQ(std::string(buffer, n), "hel");
    pipe.close_Write();
    // What was peeked is still there to read.
    ASSERT_TRUE(ReadFile(pipe.read, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(std::string(buffer, n), "hello");
    // The end of the pipe is reported only after the remaining bytes have been read, and then by
    // reading and peeking alike.
    EXPECT_FALSE(ReadFile(pipe.read, buffer, sizeof buffer, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));
    EXPECT_FALSE(PeekNamedPipe(pipe.read, nullptr, 0, nullptr, &available, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BROKEN_PIPE));

    // Writing into a pipe nobody reads fails instead of ending the process.
    Pipe orphan;
    orphan.close_Read();
    EXPECT_FALSE(WriteFile(orphan.write, "x", 1, &n, nullptr));
    // The two directions report a lost partner differently: writing gives ERROR_NO_DATA, reading
    // gives ERROR_BROKEN_PIPE. Using an end in the wrong direction gives ERROR_ACCESS_DENIED.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_DATA));
    EXPECT_FALSE(ReadFile(orphan.write, buffer, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(WinProcesses, WaitForAProcessOrAnEvent) {
    win::ProcessStart start;
    start.arguments = {echo_Program(), u"exit", u"5"};
    PROCESS_INFORMATION info;
    ASSERT_TRUE(win::start_Process(start, &info));
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE handles[] = {event, info.hProcess};
    // Nothing sets the event, so only the child's end can finish this wait. The result names the
    // position in the array, and the process is at index 1.
    EXPECT_EQ(WaitForMultipleObjects(2, handles, FALSE, INFINITE), WAIT_OBJECT_0 + 1);
    CloseHandle(event);
    CloseHandle(info.hProcess);
    CloseHandle(info.hThread);
}

}  // namespace
