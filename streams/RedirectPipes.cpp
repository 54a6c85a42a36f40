/*
 * Runs a child process with piped standard streams and carries its two outputs to a sink in one of
 * three ways. launch creates the pipes, starts the child and gives each output a pump thread,
 * which closes with a null-data call. The base class passes the caller's sink to launch, while the
 * derived classes pass themselves, to collect the bytes in files or rings first. The threads use
 * the object's buffers and sinks, so the destructors wait for them before the members go.
 */
#include "streams/RedirectPipes.h"

#include <algorithm>
#include <new>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "streams/Buffers.h"
#include "streams/ChildProcess.h"
#include "streams/StreamLog.h"

namespace streams {

namespace {

using SinkOperation = bool (IPipeSink::*)(const void*, ULONG, ULONG*);

// A stream whose Write hands the bytes to one operation of a sink.
class CSinkStream final : public CStreamBase {
public:
    CSinkStream(IPipeSink* sink, SinkOperation operation) : sink_(sink), operation_(operation) {}

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        ULONG consumed = 0;
        const bool ok = (sink_->*operation_)(buffer, count, &consumed);
        // The count is cut to the request, so 600 reported for 512 offered becomes 512, and a
        // refusal reports 0.
        if (written) *written = ok ? std::min(consumed, count) : 0;
        return ok ? S_OK : E_FAIL;
    }

private:
    IPipeSink* sink_;
    SinkOperation operation_;
};

// Copies everything a handle delivers into a sink operation through the buffer.
void copy_To_Sink(HANDLE source, IPipeSink* sink, SinkOperation operation, BYTE* buffer, ULONG size) {
    ComPtr<IStream> from;
    if (FAILED(CreateStreamOnHandle(&from, source, FALSE))) return;
    auto to = com::make_object<CSinkStream>(sink, operation);
    CopyStreamToStreamBuffer(to.Get(), from.Get(), buffer, size);
}

}  // namespace

// ---- CRedirectPipes

CRedirectPipes::CRedirectPipes(IPipeSink* sink, ULONG bufferSize, ULONG pumpBlock)
    : sink_(sink),
      bufferSize_(bufferSize ? bufferSize : kDefaultBufferSize),
      pumpBlock_(pumpBlock ? pumpBlock : bufferSize_) {
    // One allocation serves both pump threads: with pumpBlock_ at 512 it is 1024 bytes, and
    // get_PumpBuffer(1) starts at offset 512, so the threads share no byte.
    buffers_.reset(new (std::nothrow) BYTE[2 * std::size_t(pumpBlock_)]);
    if (!buffers_) throw E_OUTOFMEMORY;
}

CRedirectPipes::~CRedirectPipes() {
    finish_Child();
}

HRESULT CRedirectPipes::start(const char16_t* program, const char16_t* arguments) {
    return launch(program, arguments, sink_);
}

HRESULT CRedirectPipes::launch(const char16_t* program, const char16_t* arguments, IPipeSink* sink) {
    if (!sink) return log_Failure(E_INVALIDARG);
    CChildPipes pipes;
    if (!pipes.create()) return log_Failure(E_FAIL);
    commandLine_ = make_CommandLine(text::view(program), text::view(arguments));
    ChildStart start;
    start.flags = CREATE_NEW_PROCESS_GROUP;
    PROCESS_INFORMATION information{};
    if (!start_Child(commandLine_, start, pipes, information)) return log_Failure(win::last_ErrorResult());
    process_.reset(information.hProcess);
    CloseHandle(information.hThread);
    input_ = std::move(pipes.inputWrite);

    const SinkOperation operations[2] = {&IPipeSink::write_StdOut, &IPipeSink::write_StdErr};
    win::COwnedHandle* ends[2] = {&pipes.outputRead, &pipes.errorRead};
    for (int i = 0; i < 2; ++i) {
        // The pump owns its pipe end from the start; it closes it before the end call.
        auto end = std::make_shared<win::COwnedHandle>(std::move(*ends[i]));
        // Everything is captured by value because the thread outlives this loop; sink and buffer
        // must stay valid until finish_Child has waited for it.
        pumps_[i].reset(win::start_Thread(
            [end, sink, operation = operations[i], buffer = get_PumpBuffer(i), size = pumpBlock_]() -> DWORD {
                copy_To_Sink(end->get(), sink, operation, buffer, size);
                // If the copy stopped early, closing the read end makes the child's further writes
                // fail instead of blocking on a full pipe.
                end->reset();
                (sink->*operation)(nullptr, 0, nullptr);
                return 0;
            }));
    }
    // While this process held the write ends, the pumps would not see the end of the outputs, even
    // after the child has gone.
    pipes.close_ChildEnds();
    // The child is ended first, since finish_Child waits without limit for a pump that did start.
    if (!pumps_[0] || !pumps_[1]) {
        TerminateProcess(process_.get(), 1);
        finish_Child();
        return log_Failure(E_FAIL);
    }
    return S_OK;
}

void CRedirectPipes::finish_Child() {
    // The input closes first, so that a child reading to its end can finish. Every handle is
    // reset, so a second call finds nothing to wait for.
    input_.reset();
    for (win::COwnedHandle& pump : pumps_) {
        if (pump) WaitForSingleObject(pump.get(), INFINITE);
        pump.reset();
    }
    if (process_) WaitForSingleObject(process_.get(), INFINITE);
    process_.reset();
}

void CRedirectPipes::finish() {
    finish_Child();
}

bool CRedirectPipes::write(const void* data, ULONG length, ULONG* written) {
    DWORD put = 0;
    const bool ok = input_ && WriteFile(input_.get(), data, length, &put, nullptr);
    if (written) *written = ok ? put : 0;
    return ok;
}

void CRedirectPipes::give_Up(std::chrono::milliseconds limit) {
    // Closing the input first gives the child the chance to end by itself within the limit.
    close_Input();
    if (process_) end_Child_Within(process_.get(), limit, commandLine_);
    finish();
}

// ---- CTempFilePipes

bool CTempFilePipes::CTempFile::create(std::u16string_view prefix) {
    const std::u16string path = win::create_TempFile(prefix);
    if (path.empty()) return false;
    file.reset(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    // Delete-on-close needs an open handle, so the file made above is removed by hand when opening
    // fails.
    if (!file) DeleteFileW(path.c_str());
    return static_cast<bool>(file);
}

CTempFilePipes::CTempFilePipes(IPipeSink* sink, ULONG bufferSize) : CRedirectPipes(sink, bufferSize) {}

CTempFilePipes::~CTempFilePipes() {
    // Must run here: the base destructor would wait for the pumps only after out_ and err_ are
    // gone.
    finish();
}

HRESULT CTempFilePipes::start(const char16_t* program, const char16_t* arguments) {
    finish();
    // Without a file an output would be lost, so the run does not start.
    if (!out_.create(u"out") || !err_.create(u"err")) {
        log_Error("Could not create a temporary file, reason: " + CLogLastError().get_Text());
        out_.file.reset();
        err_.file.reset();
        return log_Failure(E_FAIL);
    }
    return launch(program, arguments, this);
}

bool CTempFilePipes::write_File(CTempFile& file, const void* data, ULONG length, ULONG* consumed) {
    if (!data) return true;
    DWORD put = 0;
    const bool ok = WriteFile(file.file.get(), data, length, &put, nullptr);
    if (consumed) *consumed = ok ? put : 0;
    return ok;
}

bool CTempFilePipes::write_StdOut(const void* data, ULONG length, ULONG* consumed) {
    return write_File(out_, data, length, consumed);
}

bool CTempFilePipes::write_StdErr(const void* data, ULONG length, ULONG* consumed) {
    return write_File(err_, data, length, consumed);
}

void CTempFilePipes::replay(CTempFile& file, SinkOperation operation) {
    if (!file.file) return;
    // The pump's writes left the position at the end of the data, so it goes back to the start
    // before reading.
    if (SetFilePointer(file.file.get(), 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER)
        copy_To_Sink(file.file.get(), sink_, operation, get_PumpBuffer(0), pumpBlock_);
    file.file.reset();
}

void CTempFilePipes::finish() {
    // The pumps must have ended before the files are read, which also frees pump buffer 0 for the
    // replay. The sink gets the standard output before the error output.
    finish_Child();
    replay(out_, &IPipeSink::write_StdOut);
    replay(err_, &IPipeSink::write_StdErr);
}

// ---- CStreamedPipes

// The outputs are read in blocks as large as the pump's rings: a pipe read costs as much as a hand-off.
CStreamedPipes::CStreamedPipes(IPipeSink* sink, ULONG bufferSize)
    : CRedirectPipes(sink, bufferSize, std::max(bufferSize, CRingPump::kRingCapacity)),
      pump_(bufferSize_, {[this](const BYTE* data, ULONG count, ULONG* taken) {
                              return deliver(&IPipeSink::write_StdOut, data, count, taken);
                          },
                          [this](const BYTE* data, ULONG count, ULONG* taken) {
                              return deliver(&IPipeSink::write_StdErr, data, count, taken);
                          }}) {}

CStreamedPipes::~CStreamedPipes() {
    finish();
}

HRESULT CStreamedPipes::start(const char16_t* program, const char16_t* arguments) {
    finish();
    // The pump is reset before launch because the pump threads may write into it as soon as they
    // start.
    pump_.reset();
    HRESULT hr = launch(program, arguments, this);
    if (FAILED(hr)) {
        pump_.abort();
        return log_Failure(hr);
    }
    writer_.reset(win::start_Thread([this]() -> DWORD {
        feed_Child(pump_, get_Input());
        return 0;
    }));
    if (!writer_) {
        TerminateProcess(get_Process(), 1);
        pump_.abort();
        finish();
        return log_Failure(E_FAIL);
    }
    return S_OK;
}

bool CStreamedPipes::put_Into(Output output, const void* data, ULONG length, ULONG* consumed) {
    if (!data)
        pump_.end_Output(output);
    else
        pump_.write_Output(output, data, length, consumed);
    return true;
}

bool CStreamedPipes::write_StdOut(const void* data, ULONG length, ULONG* consumed) {
    return put_Into(StdOut, data, length, consumed);
}

bool CStreamedPipes::write_StdErr(const void* data, ULONG length, ULONG* consumed) {
    return put_Into(StdErr, data, length, consumed);
}

HRESULT CStreamedPipes::deliver(SinkOperation operation, const BYTE* data, ULONG count, ULONG* taken) {
    return (sink_->*operation)(data, count, taken) ? S_OK : E_FAIL;
}

bool CStreamedPipes::write(const void* data, ULONG length, ULONG* written) {
    const HRESULT hr = pump_.write(data, length, written);
    // Waiting outputs move on with each write, so a caller who only writes still receives them;
    // the result tells of the input alone.
    pump_.pump();
    return SUCCEEDED(hr);
}

bool CStreamedPipes::pump() {
    return SUCCEEDED(pump_.pump());
}

void CStreamedPipes::drain() {
    if (writer_) {
        // The writer thread uses the input handle, so it must be gone before close_Input, which in
        // turn lets the child see the end of its input.
        pump_.finish_Input();
        WaitForSingleObject(writer_.get(), INFINITE);
        writer_.reset();
    }
    close_Input();
    // Without a child there is no pump thread to end the outputs.
    if (get_Process()) pump_.finish_Output();
    // Idle until the next start.
    pump_.abort();
}

void CStreamedPipes::finish() {
    drain();
    finish_Child();
}

void CStreamedPipes::give_Up(std::chrono::milliseconds limit) {
    // drain is handed over to run while the child is given its time; finish then finds no writer
    // left.
    if (get_Process()) end_Child_While(get_Process(), limit, get_CommandLine(), [this] { drain(); });
    finish();
}

}  // namespace streams
