/*
 * Starts a child process whose standard handles are three pipes, moves bytes between those pipes
 * and the rings of a CRingPump, and bounds how long the child may take to end. The pipes are
 * created first, passed to start_Child, and the parent's copies of the child's ends are closed
 * only after that. feed_Child and drain_Child are blocking loops that end when their ring or their
 * pipe does. The last two functions wait for the child and terminate it if it overruns its limit.
 */
#include "streams/ChildProcess.h"

#include <vector>

#include "platform/log/log.h"
#include "platform/win/file.h"
#include "platform/win/thread.h"
#include "streams/RingPump.h"
#include "streams/StreamLog.h"

namespace streams {

bool CChildPipes::create() {
    if (CreatePipe(inputRead.put(), inputWrite.put(), nullptr, 0) &&
        CreatePipe(outputRead.put(), outputWrite.put(), nullptr, 0) &&
        CreatePipe(errorRead.put(), errorWrite.put(), nullptr, 0))
        return true;
    *this = CChildPipes{};
    return false;
}

// Must follow a start, as the child needs these ends open. While the parent holds a write end of
// an output, reading that output never reports its end, and drain_Child would wait forever.
void CChildPipes::close_ChildEnds() {
    inputRead.reset();
    outputWrite.reset();
    errorWrite.reset();
}

std::u16string make_CommandLine(std::u16string_view program, std::u16string_view arguments) {
    std::u16string line;
    if (program.find(u' ') != std::u16string_view::npos)
        line.append(u"\"").append(program).append(u"\"");
    else
        line.append(program);
    if (!arguments.empty()) line.append(u" ").append(arguments);
    return line;
}

BOOL start_Child(const std::u16string& commandLine, const ChildStart& start, CChildPipes& pipes,
                 PROCESS_INFORMATION& information) {
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.hStdInput = pipes.inputRead.get();
    startup.hStdOutput = pipes.outputWrite.get();
    startup.hStdError = pipes.errorWrite.get();
    DWORD flags = start.flags;
    // Without this flag the system would read the UTF-16 block as ANSI text.
    if (start.environment) flags |= CREATE_UNICODE_ENVIRONMENT;
    // The call may change the text it is given.
    std::vector<char16_t> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    // With an application given, commandLine is ignored and the child gets no separate arguments.
    return CreateProcessW(start.application, start.application ? nullptr : line.data(), nullptr, nullptr,
                          TRUE, flags, start.environment, nullptr, &startup, &information);
}

void feed_Child(CRingPump& pump, HANDLE input) {
    CRingBuffer& ring = *pump.get_Input();
    for (;;) {
        const std::span<BYTE> bytes = ring.wait_Readable();
        if (bytes.empty()) break;
        DWORD written = 0;
        const BOOL ok = WriteFile(input, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        // Only what the pipe took leaves the ring: of 4096 bytes with 1000 written, 3096 stay for
        // the next turn.
        ring.consume(written);
        if (!ok || written == 0) break;
    }
    // A child that stopped reading ends the input; a write waiting for room sees the end.
    pump.end_Input();
}

void drain_Child(HANDLE output, CRingPump& pump, std::size_t which) {
    CRingBuffer& ring = *pump.get_Output(which);
    for (;;) {
        const std::span<BYTE> room = ring.wait_Writable();
        if (room.empty()) break;
        DWORD got = 0;
        // The read fails once the last write end is closed, which is the normal end of an output.
        if (!ReadFile(output, room.data(), static_cast<DWORD>(room.size()), &got, nullptr) || got == 0) break;
        ring.commit(got);
    }
    pump.end_Output(which);
}

void end_Child_Within(HANDLE process, std::chrono::milliseconds limit, std::u16string_view commandLine) {
    if (WaitForSingleObject(process, static_cast<DWORD>(limit.count())) == WAIT_OBJECT_0) return;
    // A wait that fails also comes here, not just one that times out.
    if (TerminateProcess(process, 1))
        log_Error("Process did not end after its input was closed and was terminated: " +
                  tavlog::to_Utf8(commandLine));
}

void end_Child_While(HANDLE process, std::chrono::milliseconds limit, std::u16string_view commandLine,
                     const std::function<void()>& work) {
    win::COwnedHandle ender(win::start_Thread([process, limit, commandLine]() -> DWORD {
        end_Child_Within(process, limit, commandLine);
        return 0;
    }));
    // Without a thread the child is ended first, with its output not drained meanwhile.
    if (!ender) end_Child_Within(process, limit, commandLine);
    work();
    // The thread uses the caller's process handle and a view of its command line, so both must
    // outlive it.
    if (ender) WaitForSingleObject(ender.get(), INFINITE);
}

}  // namespace streams
