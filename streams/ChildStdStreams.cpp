// A child started with its three standard streams handed to the caller as streams.
#include "platform/log/log.h"
#include "platform/win/file.h"
#include "streams/ChildProcess.h"
#include "streams/StreamLog.h"
#include "streams/processes.h"

namespace streams {

namespace {

// Reads an output nobody asked for until it ends, so the child never blocks on a full pipe.
bool drop_Output(win::COwnedHandle& end) {
    auto pipe = std::make_shared<win::COwnedHandle>(std::move(end));
    win::COwnedHandle thread(win::start_Thread([pipe]() -> DWORD {
        BYTE block[1024];
        DWORD got = 0;
        while (ReadFile(pipe->get(), block, sizeof block, &got, nullptr) && got > 0) {
        }
        pipe->reset();
        return 0;
    }));
    return static_cast<bool>(thread);
}

// A stream that owns the pipe end; null when none is wanted.
HRESULT stream_On(IStream** out, win::COwnedHandle& end) {
    if (!out) return S_OK;
    HRESULT hr = CreateStreamOnHandle(out, end.get(), TRUE);
    if (SUCCEEDED(hr)) end.release();
    return hr;
}

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateProcessStreamW(PROCESS_INFORMATION* process, IStream** stdIn, IStream** stdOut,
                                        IStream** stdErr, const char16_t* program) {
    for (IStream** out : {stdIn, stdOut, stdErr})
        if (out) *out = nullptr;
    if (!process || !program || !*program) return E_INVALIDARG;
    *process = PROCESS_INFORMATION{};

    CChildPipes pipes;
    if (!pipes.create()) return E_FAIL;
    ChildStart start;
    start.flags = CREATE_NO_WINDOW;
    start.application = program;
    PROCESS_INFORMATION information{};
    if (!start_Child(std::u16string(), start, pipes, information)) return E_FAIL;
    pipes.close_ChildEnds();
    win::COwnedHandle child(information.hProcess), thread(information.hThread);

    ComPtr<IStream> in, out, err;
    HRESULT hr = S_OK;
    if (SUCCEEDED(hr)) hr = stream_On(stdIn ? in.GetAddressOf() : nullptr, pipes.inputWrite);
    if (SUCCEEDED(hr)) hr = stream_On(stdOut ? out.GetAddressOf() : nullptr, pipes.outputRead);
    if (SUCCEEDED(hr)) hr = stream_On(stdErr ? err.GetAddressOf() : nullptr, pipes.errorRead);
    if (FAILED(hr)) return log_Failure(hr);

    // An input nobody wants ends at once; outputs nobody wants are read and dropped.
    pipes.inputWrite.reset();
    if (pipes.outputRead && !drop_Output(pipes.outputRead)) hr = E_FAIL;
    if (pipes.errorRead && !drop_Output(pipes.errorRead)) hr = E_FAIL;
    if (FAILED(hr)) return log_Failure(hr);

    process->hProcess = child.release();
    process->hThread = thread.release();
    process->dwProcessId = information.dwProcessId;
    process->dwThreadId = information.dwThreadId;
    if (stdIn) *stdIn = in.Detach();
    if (stdOut) *stdOut = out.Detach();
    if (stdErr) *stdErr = err.Detach();
    return S_OK;
}
