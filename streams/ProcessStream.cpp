// The child-process stream: what is written becomes a child's standard input, and its main output flows on
// into the target. Per run three worker threads move the bytes: the input thread (pump's input to the child),
// the main-output thread (child to the pump's output) and the side-output thread (child to the side stream).
// The target is written only on the caller's thread, by the pump's delivery.
#include <new>

#include "platform/win/file.h"
#include "streams/Buffers.h"
#include "streams/ChildProcess.h"
#include "streams/Guard.h"
#include "streams/ProcessStreamBase.h"
#include "streams/RingPump.h"
#include "streams/StreamLog.h"
#include "streams/WriteAll.h"

namespace streams {

namespace {

std::atomic<ULONG> instanceCounter{0};

bool info_Enabled() {
    return get_Logger()->isInfoEnabled();
}

class CProcessStream final : public CProcessStreamBase {
public:
    CProcessStream(IStream* target, ULONG bufferSize)
        : CProcessStreamBase(target, S_FALSE, 0),
          instanceNo_(++instanceCounter),
          bufferSize_(bufferSize ? bufferSize : kDefaultBufferSize),
          pump_(bufferSize_, {[this](const BYTE* data, ULONG count, ULONG* taken) {
                    return deliver(data, count, taken);
                }}) {
        sideBuffer_.reset(new (std::nothrow) BYTE[bufferSize_]);
        if (!sideBuffer_) throw E_OUTOFMEMORY;
        if (info_Enabled()) TAV_LOG_INFO(get_Logger(), "Constructor " << instanceNo_);
    }

    ~CProcessStream() override {
        stop(true);
        if (info_Enabled()) TAV_LOG_INFO(get_Logger(), "Destructor " << instanceNo_);
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT reset_Stream(IStream* target) override;
    HRESULT close_Stream() override;

private:
    HRESULT init();
    HRESULT create_Process(PROCESS_INFORMATION& information, CChildPipes& pipes);
    // The pump's delivery: the child's main output into the target.
    HRESULT deliver(const BYTE* data, ULONG count, ULONG* taken);
    // Ends the run: the child's input is closed, its output moved into the target, and the child and the
    // threads are waited for. givingUp bounds the wait for the child (the stream is being released).
    void stop(bool givingUp);
    // Waits for the workers and lets go of what the run held.
    void end_Run();
    void abort_Run();

    DWORD run_Input();
    DWORD run_MainOutput();
    DWORD run_SideOutput();

    const ULONG instanceNo_;
    const ULONG bufferSize_;
    ULONG bytesIn_ = 0;
    std::unique_ptr<BYTE[]> sideBuffer_;
    CRingPump pump_;
    bool running_ = false;
    std::u16string commandLine_;

    // One run: the workers own their pipe ends and the input thread the child's handle; the caller keeps
    // its own handle of the child to wait for it.
    win::COwnedHandle inputPipe_, mainPipe_, sidePipe_, childOfInput_;
    win::COwnedHandle process_;
    DWORD processId_ = 0;
    win::COwnedHandle threads_[3];
};

HRESULT CProcessStream::create_Process(PROCESS_INFORMATION& information, CChildPipes& pipes) {
    commandLine_ = make_CommandLine(program_, arguments_);
    ChildStart start;
    start.flags = CREATE_NO_WINDOW | CREATE_NEW_PROCESS_GROUP;
    start.environment = environment_;
    if (!start_Child(commandLine_, start, pipes, information)) {
        if (info_Enabled()) {
            CLogLastError reason;
            TAV_LOG_INFO(get_Logger(), "Process failed to start: " << tavlog::to_Utf8(commandLine_)
                                                                   << ", reason: " << reason.get_Text());
        }
        return E_FAIL;
    }
    if (info_Enabled())
        TAV_LOG_INFO(get_Logger(),
                     "Process started " << instanceNo_ << ": " << tavlog::to_Utf8(commandLine_));
    return S_OK;
}

HRESULT CProcessStream::init() {
    CChildPipes pipes;
    if (!pipes.create()) return E_FAIL;
    pump_.reset();
    exitCode_ = 0;

    PROCESS_INFORMATION information{};
    HRESULT hr = create_Process(information, pipes);
    if (FAILED(hr)) return hr;
    childOfInput_.reset(information.hProcess);
    CloseHandle(information.hThread);
    if (!DuplicateHandle(GetCurrentProcess(), childOfInput_.get(), GetCurrentProcess(), process_.put(), 0,
                         FALSE, DUPLICATE_SAME_ACCESS)) {
        TerminateProcess(childOfInput_.get(), 0);
        childOfInput_.reset();
        return E_FAIL;
    }
    processId_ = information.dwProcessId;

    inputPipe_ = std::move(pipes.inputWrite);
    // With errorIsOutput the child's standard error is the main output and its standard output the side.
    mainPipe_ = std::move(errorIsOutput_ ? pipes.errorRead : pipes.outputRead);
    sidePipe_ = std::move(errorIsOutput_ ? pipes.outputRead : pipes.errorRead);
    pipes.close_ChildEnds();

    threads_[0].reset(win::start_Thread([this] { return run_Input(); }));
    threads_[1].reset(win::start_Thread([this] { return run_MainOutput(); }));
    threads_[2].reset(win::start_Thread([this] { return run_SideOutput(); }));
    bytesIn_ = 0;
    running_ = true;
    if (!threads_[0] || !threads_[1] || !threads_[2]) {
        abort_Run();
        return E_FAIL;
    }
    return S_OK;
}

void CProcessStream::abort_Run() {
    // A run without all its workers cannot end by itself: the child goes and both rings close.
    TerminateProcess(process_.get(), 0);
    pump_.abort();
    end_Run();
}

void CProcessStream::end_Run() {
    for (win::COwnedHandle& thread : threads_) {
        if (thread) WaitForSingleObject(thread.get(), INFINITE);
        thread.reset();
    }
    // Ends a worker did not take over because it never started.
    inputPipe_.reset();
    mainPipe_.reset();
    sidePipe_.reset();
    childOfInput_.reset();
    process_.reset();
    processId_ = 0;
    running_ = false;
}

DWORD CProcessStream::run_Input() {
    feed_Child(pump_, inputPipe_.get());
    inputPipe_.reset();
    if (WaitForSingleObject(childOfInput_.get(), INFINITE) != WAIT_OBJECT_0)
        TerminateProcess(childOfInput_.get(), 0);
    DWORD code = 0;
    if (GetExitCodeProcess(childOfInput_.get(), &code)) exitCode_ = static_cast<int>(code);
    childOfInput_.reset();
    return 0;
}

DWORD CProcessStream::run_MainOutput() {
    drain_Child(mainPipe_.get(), pump_, 0);
    mainPipe_.reset();
    return 0;
}

DWORD CProcessStream::run_SideOutput() {
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(sidePipe_.get(), sideBuffer_.get(), bufferSize_, &got, nullptr) || got == 0) break;
        if (ComPtr<IStream> side = get_Side()) write_All(side.Get(), sideBuffer_.get(), got);
    }
    sidePipe_.reset();
    return 0;
}

HRESULT CProcessStream::deliver(const BYTE* data, ULONG count, ULONG* taken) {
    HRESULT hr = CFilterStream::Write(data, count, taken);
    if (FAILED(hr)) log_Failure(hr);
    return hr;
}

HRESULT CProcessStream::Write(const void* buffer, ULONG count, ULONG* written) {
    if (written) *written = 0;
    if (!running_) return E_FAIL;
    if (count > 0 && !buffer) return STG_E_INVALIDPOINTER;
    ULONG taken = 0;
    const HRESULT hr = pump_.write(buffer, count, &taken);
    bytesIn_ += taken;
    if (written) *written = taken;
    return hr;
}

void CProcessStream::stop(bool givingUp) {
    if (!running_) return;
    // The main-output thread sees the end of the child's output once the child has its input's end and
    // has ended, or was ended.
    if (givingUp)
        end_Child_While(process_.get(), kGiveUpWait, commandLine_, [this] { pump_.finish(); });
    else
        pump_.finish();
    end_Run();
    if (info_Enabled()) TAV_LOG_INFO(get_Logger(), "Process terminated " << instanceNo_);
}

HRESULT CProcessStream::reset_Stream(IStream* target) {
    return guard([&] {
        stop(false);
        HRESULT hr = init();
        if (FAILED(hr)) {
            return log_Failure(hr);
        }
        hr = reset_Target(target);
        // A run whose target could not be set is not wanted: the stream stays idle.
        if (FAILED(hr)) stop(true);
        return hr;
    });
}

HRESULT CProcessStream::close_Stream() {
    return guard([&] {
        stop(false);
        return close_Target();
    });
}

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateResettableProcessStream(IResettableStream** out, IStream* target,
                                                 const char16_t* program, const char16_t* arguments,
                                                 ULONG bufferSize) {
    return make_ProcessStream<CProcessStream>(out, target, program, arguments, bufferSize);
}
