// Child processes and anonymous pipes. A child is started from an argument vector with posix_spawn, never
// through a shell, so no text of an argument can change what runs. It inherits only the standard handles
// meant for it: every other descriptor of the process is closed in the child.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/thread.h"

struct STARTUPINFOW {
    DWORD cb;
    LPWSTR lpReserved;
    LPWSTR lpDesktop;
    LPWSTR lpTitle;
    DWORD dwX;
    DWORD dwY;
    DWORD dwXSize;
    DWORD dwYSize;
    DWORD dwXCountChars;
    DWORD dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    LPBYTE lpReserved2;
    HANDLE hStdInput;
    HANDLE hStdOutput;
    HANDLE hStdError;
};
using LPSTARTUPINFOW = STARTUPINFOW*;

struct PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

inline constexpr DWORD STARTF_USESHOWWINDOW = 0x00000001;
inline constexpr DWORD STARTF_USESTDHANDLES = 0x00000100;

// Creation flags. Console, window and priority flags have no meaning here and are accepted.
inline constexpr DWORD DETACHED_PROCESS = 0x00000008;
inline constexpr DWORD CREATE_NEW_CONSOLE = 0x00000010;
inline constexpr DWORD NORMAL_PRIORITY_CLASS = 0x00000020;
inline constexpr DWORD IDLE_PRIORITY_CLASS = 0x00000040;
inline constexpr DWORD HIGH_PRIORITY_CLASS = 0x00000080;
inline constexpr DWORD CREATE_NEW_PROCESS_GROUP = 0x00000200;
inline constexpr DWORD CREATE_UNICODE_ENVIRONMENT = 0x00000400;
inline constexpr DWORD BELOW_NORMAL_PRIORITY_CLASS = 0x00004000;
inline constexpr DWORD ABOVE_NORMAL_PRIORITY_CLASS = 0x00008000;
inline constexpr DWORD CREATE_NO_WINDOW = 0x08000000;

// Starts a program from a command line: the line is split with win::split_CommandLine; the program is
// `applicationName` or else the first argument, which is looked up on PATH when it has no folder. The
// environment block holds "NAME=value" entries ended by an empty one (UTF-16 with
// CREATE_UNICODE_ENVIRONMENT, else in the ANSI code page); null passes the caller's environment. With
// STARTF_USESTDHANDLES the child's standard input, output and error are the given handles (files or pipes;
// null ones read and write nothing). hProcess and hThread both stand for the child; its ids are its process
// id. Errors: ERROR_FILE_NOT_FOUND for a missing program, ERROR_DIRECTORY for a missing working folder,
// ERROR_BAD_EXE_FORMAT for a file that cannot be run, ERROR_NOT_SUPPORTED for CREATE_SUSPENDED.
BOOL CreateProcessW(LPCWSTR applicationName, LPWSTR commandLine, LPSECURITY_ATTRIBUTES processAttributes,
                    LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles, DWORD flags,
                    LPVOID environment, LPCWSTR currentDirectory, LPSTARTUPINFOW startupInfo,
                    LPPROCESS_INFORMATION information);
// STILL_ACTIVE while the child runs; its exit status afterwards (128 + the signal for a child that a signal
// ended, the given code for one ended by TerminateProcess).
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exitCode);
// Kills the child; an ended child gives ERROR_ACCESS_DENIED.
BOOL TerminateProcess(HANDLE process, UINT exitCode);

// An anonymous pipe. Both ends are closed in child processes unless passed as standard handles; the size is
// a hint that only ever enlarges the system's pipe buffer.
BOOL CreatePipe(HANDLE* readPipe, HANDLE* writePipe, LPSECURITY_ATTRIBUTES attributes, DWORD size);
// Looks at a pipe's reading end without taking anything: the bytes waiting (`available`) and, when a buffer
// is given, a copy of the first of them. A pipe whose writer has gone and that is empty gives
// ERROR_BROKEN_PIPE.
BOOL PeekNamedPipe(HANDLE pipe, LPVOID buffer, DWORD size, LPDWORD read, LPDWORD available,
                   LPDWORD leftThisMessage);

namespace win {

// A child to start from an argument vector.
struct ProcessStart {
    // The program file; empty: the first argument. A name without a folder is looked up on PATH.
    std::u16string program;
    // The argument vector, the program's name first; passed verbatim.
    std::vector<std::u16string> arguments;
    // The working folder; empty: the caller's.
    std::u16string folder;
    // "NAME=value" entries that replace the environment; nullopt: the caller's environment.
    std::optional<std::vector<std::u16string>> environment;
    // The child's standard handles, used when useStdHandles is set (null: nothing to read or write).
    bool useStdHandles = false;
    HANDLE stdInput = nullptr;
    HANDLE stdOutput = nullptr;
    HANDLE stdError = nullptr;
    bool newProcessGroup = false;
};

BOOL start_Process(const ProcessStart& start, PROCESS_INFORMATION* information);

// Whether a process with the id still runs (also one of another user).
bool is_ProcessRunning(DWORD processId);

// Splits a command line by the rules of Windows' CommandLineToArgvW: arguments are separated by
// blanks and tabs; double quotes group, and "" inside quotes is one literal quote; 2n backslashes before a
// quote give n backslashes and the quote groups, 2n+1 give n backslashes and a literal quote; other
// backslashes are literal. The first argument (the program) ends at the next blank, or when it begins with a
// quote at the next quote, with no backslash rules.
std::vector<std::u16string> split_CommandLine(std::u16string_view commandLine);

// One argument written so that split_CommandLine gives it back verbatim: as it is when it holds no blank,
// tab or quote and is not empty, else in quotes with quotes and the backslashes before them escaped.
std::u16string quote_Argument(std::u16string_view argument);

// The full path of the executable file a start would run for a program name without a folder: the first one
// in the folders of PATH (empty entries, which would mean the current folder, are skipped). Empty when none.
std::u16string find_Program(std::u16string_view name);

}  // namespace win
