#include "streams/ChildProcess.h"

#include <vector>

#include "platform/log/log.h"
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
    if (start.environment) flags |= CREATE_UNICODE_ENVIRONMENT;
    // The call may change the text it is given.
    std::vector<char16_t> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    return CreateProcessW(start.application, start.application ? nullptr : line.data(), nullptr, nullptr,
                          TRUE, flags, start.environment, nullptr, &startup, &information);
}

void end_Child_Within(HANDLE process, std::chrono::milliseconds limit, std::u16string_view commandLine,
                      std::initializer_list<HANDLE> changes, const std::function<bool()>& pump) {
    std::vector<HANDLE> waits{process};
    waits.insert(waits.end(), changes.begin(), changes.end());
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (pump && pump()) continue;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        const DWORD result = WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE,
                                                    static_cast<DWORD>(left.count()));
        if (result == WAIT_OBJECT_0) return;
        if (result == WAIT_TIMEOUT || result == WAIT_FAILED) break;
    }
    if (TerminateProcess(process, 1))
        log_Error("Process did not end after its input was closed and was terminated: " +
                  tavlog::to_Utf8(commandLine));
}

}  // namespace streams
