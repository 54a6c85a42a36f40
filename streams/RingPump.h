// The hand-off between the caller's thread and the worker threads of a run. The caller writes into the input
// ring, which a worker empties, and takes out of the output rings, which workers fill, handing those bytes on
// through each output's delivery function on its own thread. All rings share one lock and one wake-up, so
// the caller waits for a change on any side without polling.
//
// Bytes are delivered in blocks of at most the block size, but the rings hold at least kRingCapacity bytes:
// a hand-off between threads costs far more than copying a block, so the threads meet once per many blocks
// rather than once per block.
//
// The rule for the result of every call that moves bytes: S_OK when at least one byte moved, E_FAIL when
// none did (nothing was asked for, or the other side has ended). A worker reading the input gets what it
// holds as soon as it holds anything, so a child that answers line by line is fed line by line.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/com/hresult.h"
#include "streams/RingBuffer.h"

namespace streams {

class CRingPump {
public:
    static constexpr ULONG kRingCapacity = 64u << 10;

    // Hands bytes taken from an output on; *taken counts those it took, the rest waits for the next
    // delivery. A failure drops them.
    using Deliver = std::function<HRESULT(const BYTE* data, ULONG count, ULONG* taken)>;

    // One output for each delivery. Throws as CRingBuffer does.
    CRingPump(ULONG blockSize, std::vector<Deliver> outputs);
    CRingPump(const CRingPump&) = delete;
    CRingPump& operator=(const CRingPump&) = delete;

    // The caller's side.

    // Both rings empty and open, nothing waiting: only while no worker runs.
    void reset();
    // Puts the bytes into the input, delivering output meanwhile; waits while no side can move.
    HRESULT write(const void* data, ULONG count, ULONG* written);
    // Delivers what the outputs hold, without waiting, until nothing more moves.
    HRESULT pump();
    // Ends the input and delivers output until the input's reader has stopped (end_Input).
    void finish_Input();
    // Delivers output until the writers have ended every output, or until the destinations take nothing
    // more; then closes the outputs, so later output is dropped.
    void finish_Output();
    void finish() {
        finish_Input();
        finish_Output();
    }
    // Both rings end at once, for a run that cannot go on.
    void abort();

    // The workers' side.

    // The reader takes nothing more; the caller's writes stop.
    void end_Input();
    // Waits for room until all bytes went into the output or it was closed.
    HRESULT write_Output(std::size_t output, const void* data, ULONG count, ULONG* put);
    // No more output.
    void end_Output(std::size_t output) { outputs_[output].ring->close(); }

    // The rings themselves, for workers that read and write them as streams.
    const std::shared_ptr<CRingBuffer>& get_Input() const { return input_; }
    const std::shared_ptr<CRingBuffer>& get_Output(std::size_t output) const { return outputs_[output].ring; }

private:
    struct Output {
        std::shared_ptr<CRingBuffer> ring;
        Deliver deliver;
        // Caller's side only: bytes taken from the ring that the destination has not taken yet.
        std::unique_ptr<BYTE[]> block;
        ULONG waiting = 0;
    };

    // With the monitor's lock held: an output holds bytes and there is room to take them.
    bool can_Take(const Output& output) const;
    bool can_Take_Any() const;
    // Takes what the outputs hold (waiting until one can be taken from, or all have ended, when block is
    // set) behind the bytes still waiting, and delivers them all. True when bytes were taken from a ring, or
    // a destination took waiting bytes and some still wait.
    bool deliver(bool block);

    const ULONG blockSize_;
    const std::shared_ptr<CRingMonitor> monitor_;
    const std::shared_ptr<CRingBuffer> input_;
    std::vector<Output> outputs_;
    // Under the monitor's lock.
    bool inputEnded_ = false;
};

}  // namespace streams
