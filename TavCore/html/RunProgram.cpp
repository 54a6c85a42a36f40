/*
 * Runs a program to its end and returns its exit status with what it printed. One pipe takes both
 * standard output and standard error. The parent gives up its write end after the start, drains
 * the read end, and only then waits for the process and asks for its status.
 */
#include "TavCore/html/RunProgram.h"

#include "platform/win/file.h"
#include "platform/win/handle.h"
#include "platform/win/ownedhandle.h"
#include "platform/win/process.h"
#include "platform/win/sync.h"

namespace core {

namespace {

constexpr std::uint64_t kOutputLimit = 1u << 20;

}  // namespace

std::optional<ProgramRun> run_Program(const std::u16string& program,
                                      const std::vector<std::u16string>& arguments,
                                      const std::u16string& folder) {
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) return std::nullopt;
    win::COwnedHandle reading(readEnd);
    win::COwnedHandle writing(writeEnd);
    win::ProcessStart start;
    start.program = program;
    start.arguments = arguments;
    start.folder = folder;
    start.useStdHandles = true;
    start.stdOutput = writing.get();
    start.stdError = writing.get();
    PROCESS_INFORMATION info{};
    const bool started = win::start_Process(start, &info);
    // The parent's own write end has to go first: while it stays open the pipe never ends, and the
    // loop below would block after the child is done.
    writing.reset();
    if (!started) return std::nullopt;
    win::COwnedHandle process(info.hProcess);
    // Closed only when it is a handle of its own, since process already owns hProcess.
    if (info.hThread && info.hThread != info.hProcess) CloseHandle(info.hThread);
    ProgramRun run;
    // Reads until the child closes its output, so that it never waits on a full pipe; what passes the limit
    // is dropped.
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(reading.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        if (run.output.size() < kOutputLimit) run.output.append(buffer, got);
    WaitForSingleObject(process.get(), INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.get(), &status);
    run.status = static_cast<int>(status);
    return run;
}

}  // namespace core
