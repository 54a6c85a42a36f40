// A child with redirected standard streams whose outputs go to an IPipeSink: the plain pipes (two pump
// threads call the sink directly), the temporary-file variant (the outputs are collected in files and handed
// to the sink when the child has finished) and the streamed variant (the outputs pass ring buffers and reach
// the sink on the caller's thread while the child runs).
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "streams/RingBufferStream.h"

namespace streams {

class CRedirectPipes {
public:
    // The sink is not owned and must outlive the run. A bufferSize of 0 means 512.
    CRedirectPipes(IPipeSink* sink, ULONG bufferSize);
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
    BYTE* get_PumpBuffer(int which) const { return buffers_.get() + std::size_t(which) * bufferSize_; }

    IPipeSink* const sink_;
    const ULONG bufferSize_;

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

// Passes the input and both outputs through ring buffers: a writer thread feeds the child from the input
// ring, the pump threads fill the output rings, and the caller's thread hands the outputs to the sink.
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
    // One output on its way from its ring to the sink.
    struct COutputPump {
        CRingBuffer ring;
        std::unique_ptr<BYTE[]> buffer;
        ULONG waiting = 0;
        ULONGLONG total = 0;
        bool (IPipeSink::*operation)(const void*, ULONG, ULONG*);
        COutputPump(ULONG size, bool (IPipeSink::*operation)(const void*, ULONG, ULONG*));
        // Returns the bytes taken from the ring.
        ULONG run(IPipeSink* sink, ULONG size);
        // The ring has ended and is empty.
        bool is_Ended() const { return ring.is_Closed() && ring.get_Used() == 0; }
    };

    // The dual sink of the pump threads: each output into its ring, the end call closes the ring.
    bool write_StdOut(const void* data, ULONG length, ULONG* consumed) override;
    bool write_StdErr(const void* data, ULONG length, ULONG* consumed) override;
    static bool put_Into(COutputPump& pump, const void* data, ULONG length, ULONG* consumed);
    // Both outputs once, without waiting; true when anything moved.
    bool pump_Once();
    // Pumps until both outputs have ended, waiting for their rings between rounds.
    void drain();
    DWORD run_Writer();

    ComPtr<CRingBufferStream> input_;
    std::unique_ptr<BYTE[]> writerBuffer_;
    COutputPump stdOut_, stdErr_;
    win::COwnedHandle writer_;
    ULONGLONG written_ = 0;
};

}  // namespace streams
