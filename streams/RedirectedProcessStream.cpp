// Resettable process streams over redirected pipes: the child's output reaches the target through temporary
// files when the child has finished, or through ring buffers while it runs.
#include "streams/ChildProcess.h"
#include "streams/Guard.h"
#include "streams/ProcessStreamBase.h"
#include "streams/RedirectPipes.h"
#include "streams/StreamLog.h"

namespace streams {

namespace {

// Passes what is written to it to a child process through one set of pipes and sends one of the
// child's two outputs on to the target. The first reset_Stream makes the pipes and later runs
// reuse them; the pipes hand the child's output back through the private IPipeSink methods.
class CRedirectedProcessStream : public CProcessStreamBase, private IPipeSink {
public:
    CRedirectedProcessStream(IStream* target, ULONG bufferSize)
        : CProcessStreamBase(target, E_FAIL, -1), bufferSize_(bufferSize) {}

    ~CRedirectedProcessStream() override {
        // Released while a run goes on: a child that does not end is not waited for forever.
        if (pipes_ && running_) pipes_->give_Up(kGiveUpWait);
        // The pipes were given this object as their sink, so they go here, while the members and
        // the base that the sink methods use still exist.
        pipes_.reset();
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (written) *written = 0;
        if (!pipes_) return E_FAIL;
        // S_FALSE is a success code: a caller that tests only with FAILED does not notice that the
        // pipes refused the data.
        return pipes_->write(buffer, count, written) ? S_OK : S_FALSE;
    }

    HRESULT reset_Stream(IStream* target) override {
        return guard([&] {
            // The previous run must finish before reset_Target below, because its remaining output
            // still belongs to the old target.
            if (pipes_)
                pipes_->finish();
            else
                pipes_ = make_Pipes(this, bufferSize_);
            // Cleared before the steps that can fail, so that after a failed reset the destructor
            // does not give up on a run that never started.
            running_ = false;
            HRESULT hr = reset_Target(target);
            if (FAILED(hr)) return hr;
            // Chosen per run, after the previous run has delivered its output.
            swapped_ = errorIsOutput_;
            hr = pipes_->start(program_.c_str(), arguments_.c_str());
            running_ = SUCCEEDED(hr);
            return hr;
        });
    }

    HRESULT close_Stream() override {
        return guard([&] {
            // Finishing comes before close_Target, since output that is still under way reaches
            // the target through to_Target.
            if (pipes_) pipes_->finish();
            running_ = false;
            return close_Target();
        });
    }

protected:
    // Called by reset_Stream and not by the constructor, where a derived class's override could
    // not be reached yet.
    virtual std::unique_ptr<CRedirectPipes> make_Pipes(::IPipeSink* sink, ULONG bufferSize) = 0;

private:
    // The sink of the pipes: one output to the target, the other dropped.
    bool write_StdOut(const void* data, ULONG length, ULONG* consumed) override {
        return swapped_ ? drop(length, consumed) : to_Target(data, length, consumed);
    }
    bool write_StdErr(const void* data, ULONG length, ULONG* consumed) override {
        return swapped_ ? to_Target(data, length, consumed) : drop(length, consumed);
    }
    // Reports the whole length as consumed, so that the pipes see a complete write and not a
    // stalled sink.
    static bool drop(ULONG length, ULONG* consumed) {
        if (consumed) *consumed = length;
        return true;
    }
    bool to_Target(const void* data, ULONG length, ULONG* consumed) {
        if (!data) return true;
        ULONG written = 0;
        // The qualified call goes to the target side; a plain Write would pick the override above
        // and send the child's output back into the pipes.
        const HRESULT hr = CFilterStream::Write(data, length, &written);
        if (consumed) *consumed = SUCCEEDED(hr) ? written : 0;
        return SUCCEEDED(hr);
    }

    const ULONG bufferSize_;
    std::unique_ptr<CRedirectPipes> pipes_;
    // False sends standard output to the target and drops standard error; true does the reverse.
    bool swapped_ = false;
    bool running_ = false;
};

template <class Pipes>
class CRedirectedProcessStreamOn final : public CRedirectedProcessStream {
public:
    using CRedirectedProcessStream::CRedirectedProcessStream;

protected:
    std::unique_ptr<CRedirectPipes> make_Pipes(::IPipeSink* sink, ULONG bufferSize) override {
        return std::make_unique<Pipes>(sink, bufferSize);
    }
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateResettableProcessStreamTmp(IResettableStream** out, IStream* target, const char16_t* program,
                                         const char16_t* arguments, ULONG bufferSize) {
    return make_ProcessStream<CRedirectedProcessStreamOn<CTempFilePipes>>(out, target, program, arguments,
                                                                          bufferSize);
}

HRESULT CreateResettableProcessStreamPipes(IResettableStream** out, IStream* target, const char16_t* program,
                                           const char16_t* arguments, ULONG bufferSize) {
    return make_ProcessStream<CRedirectedProcessStreamOn<CStreamedPipes>>(out, target, program, arguments,
                                                                          bufferSize);
}

}  // extern "C"
