// A child with redirected standard streams whose outputs go to an IPipeSink: the plain pipes (two pump
// threads call the sink directly), the temporary-file variant (the outputs are collected in files and handed
// to the sink when the child has finished) and the streamed variant (the outputs pass a ring pump and reach
// the sink on the caller's thread while the child runs).
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "streams/RingPump.h"
#include "streams/processes.h"

namespace streams {

class CRedirectPipes {
public:
    // The sink is not owned and must outlive the run. A bufferSize of 0 means 512. The pump threads read
    // the pipes in blocks of pumpBlock bytes (0: bufferSize).
    CRedirectPipes(IPipeSink* sink, ULONG bufferSize, ULONG pumpBlock = 0);
    virtual ~CRedirectPipes();
    CRedirectPipes(const CRedirectPipes&) = delete;
    CRedirectPipes& operator=(const CRedirectPipes&) = delete;

    // Starts the child and its two pump threads; the failure is logged and returned.
    virtual HRESULT start(const char16_t* program, const char16_t* arguments);
    // Ends the child's input and waits for both outputs and the child.
    virtual void finish();
    // Writes to the child's input; false when it takes nothing more (it stopped reading, or the run is over).
    virtual bool write(const void* data, ULONG length, ULONG* written);
    // Moves waiting output on without waiting; true when anything moved.
    virtual bool pump() { return false; }
    // The owner gives up: the child's input ends, and a child that does not end within `limit` is ended.
    // Then the run finishes.
    virtual void give_Up(std::chrono::milliseconds limit);

protected:
    // Starts the child with its outputs going to `sink`.
    HRESULT launch(const char16_t* program, const char16_t* arguments, IPipeSink* sink);
    // Ends the child's input and waits for the pumps and the child.
    void finish_Child();
    void close_Input() { input_.reset(); }
    HANDLE get_Process() const { return process_.get(); }
    HANDLE get_Input() const { return input_.get(); }
    const std::u16string& get_CommandLine() const { return commandLine_; }
    BYTE* get_PumpBuffer(int which) const { return buffers_.get() + std::size_t(which) * pumpBlock_; }

    IPipeSink* const sink_;
    const ULONG bufferSize_;
    const ULONG pumpBlock_;

private:
    std::unique_ptr<BYTE[]> buffers_;
    win::COwnedHandle input_;
    win::COwnedHandle pumps_[2];
    win::COwnedHandle process_;
    std::u16string commandLine_;
};

// Collects the outputs in two temporary files and replays them into the sink at finish.
class CTempFilePipes final : public CRedirectPipes, private IPipeSink {
public:
    CTempFilePipes(IPipeSink* sink, ULONG bufferSize);
    ~CTempFilePipes() override;

    HRESULT start(const char16_t* program, const char16_t* arguments) override;
    void finish() override;

private:
    // A file made exclusively for one run (readable by the user only); it is deleted when its handle goes.
    struct CTempFile {
        win::COwnedHandle file;
        bool create(std::u16string_view prefix);
    };

    bool write_StdOut(const void* data, ULONG length, ULONG* consumed) override;
    bool write_StdErr(const void* data, ULONG length, ULONG* consumed) override;
    static bool write_File(CTempFile& file, const void* data, ULONG length, ULONG* consumed);
    void replay(CTempFile& file, bool (IPipeSink::*operation)(const void*, ULONG, ULONG*));

    CTempFile out_, err_;
};

// Passes the input and both outputs through a ring pump: a writer thread feeds the child from the pump's
// input, the pump threads fill its outputs, and the caller's thread hands the outputs to the sink.
class CStreamedPipes final : public CRedirectPipes, private IPipeSink {
public:
    CStreamedPipes(IPipeSink* sink, ULONG bufferSize);
    ~CStreamedPipes() override;

    HRESULT start(const char16_t* program, const char16_t* arguments) override;
    void finish() override;
    bool write(const void* data, ULONG length, ULONG* written) override;
    bool pump() override;
    void give_Up(std::chrono::milliseconds limit) override;

private:
    enum Output { StdOut, StdErr };

    // The dual sink of the pump threads: each output into its ring of the pump, the end call ends it.
    bool write_StdOut(const void* data, ULONG length, ULONG* consumed) override;
    bool write_StdErr(const void* data, ULONG length, ULONG* consumed) override;
    bool put_Into(Output output, const void* data, ULONG length, ULONG* consumed);
    // The pump's delivery of one output to the real sink; refused output is dropped.
    HRESULT deliver(bool (IPipeSink::*operation)(const void*, ULONG, ULONG*), const BYTE* data, ULONG count,
                    ULONG* taken);
    // Everything of finish but the wait for the child: the writer ends, then both outputs reach the sink.
    void drain();

    CRingPump pump_;
    win::COwnedHandle writer_;
};

}  // namespace streams
