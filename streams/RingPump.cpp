/*
 * Runs the caller's half of a hand-off with workers: bytes go from the caller into input_, and
 * from each output ring through that output's block to its delivery function. The step that write,
 * pump, finish_Input and finish_Output repeat is deliver, which empties rings under the shared
 * lock and calls the destinations without it. A run begins with reset and ends with finish_Input,
 * then finish_Output; a worker's end_Input lets the first of these return.
 */
#include "streams/RingPump.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace streams {

namespace {

ULONG ring_Capacity(ULONG blockSize) {
    // A block size of 4096 gives a ring of 65536 bytes, one of 100000 gives 100000, so a ring can
    // hold at least one whole block.
    return std::max(blockSize, CRingPump::kRingCapacity);
}

}  // namespace

CRingPump::CRingPump(ULONG blockSize, std::vector<Deliver> outputs)
    : blockSize_(blockSize),
      monitor_(std::make_shared<CRingMonitor>()),
      input_(std::make_shared<CRingBuffer>(ring_Capacity(blockSize), monitor_)) {
    // ring_Capacity turns 0 into a valid capacity, so the ring's own check does not catch it.
    if (blockSize == 0) throw E_INVALIDARG;
    for (Deliver& deliver : outputs) {
        Output& output = outputs_.emplace_back();
        output.ring = std::make_shared<CRingBuffer>(ring_Capacity(blockSize), monitor_);
        output.deliver = std::move(deliver);
        output.block.reset(new (std::nothrow) BYTE[blockSize]);
        if (!output.block) throw E_OUTOFMEMORY;
    }
    // Nothing moves before the first run.
    abort();
}

void CRingPump::reset() {
    input_->reset();
    for (Output& output : outputs_) {
        output.ring->reset();
        output.waiting = 0;
    }
    // Taken only now because each ring's reset locks the same mutex, which a thread must not lock
    // twice.
    auto lock = monitor_->lock();
    inputEnded_ = false;
}

void CRingPump::abort() {
    auto lock = monitor_->lock();
    input_->close_Locked();
    for (Output& output : outputs_)
        output.ring->close_Locked();
    // Set after the notifications but under the same lock, so a woken watcher already sees it.
    inputEnded_ = true;
}

bool CRingPump::can_Take(const Output& output) const {
    return output.ring->get_Used_Locked() > 0 && output.waiting < blockSize_;
}

bool CRingPump::can_Take_Any() const {
    return std::any_of(outputs_.begin(), outputs_.end(), [this](const Output& o) { return can_Take(o); });
}

bool CRingPump::deliver(bool block) {
    bool moved = false;
    {
        auto lock = monitor_->lock();
        // A destination that left its block full is stuck: then nothing is waited for.
        if (block)
            monitor_->wait(lock, [this] {
                return can_Take_Any() ||
                       std::any_of(outputs_.begin(), outputs_.end(),
                                   [this](const Output& o) { return o.waiting == blockSize_; }) ||
                       std::all_of(outputs_.begin(), outputs_.end(),
                                   [](const Output& o) { return o.ring->is_Closed_Locked(); });
            });
        for (Output& output : outputs_) {
            const ULONG got =
                output.ring->take_Locked(output.block.get() + output.waiting, blockSize_ - output.waiting);
            output.waiting += got;
            moved = moved || got > 0;
        }
    }
    // The lock is free here, so workers can go on filling the rings during a slow delivery; block
    // and waiting belong to the caller's thread and need no lock.
    for (Output& output : outputs_) {
        const ULONG held = output.waiting;
        if (held == 0) continue;
        ULONG taken = 0;
        if (FAILED(output.deliver(output.block.get(), held, &taken))) taken = held;
        // A destination that reports more than it was given would otherwise make the unsigned
        // difference below wrap.
        taken = std::min(taken, held);
        output.waiting = held - taken;
        std::memmove(output.block.get(), output.block.get() + taken, output.waiting);
        moved = moved || (taken > 0 && output.waiting > 0);
    }
    return moved;
}

HRESULT CRingPump::write(const void* data, ULONG count, ULONG* written) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    ULONG taken = 0;
    while (taken < count) {
        ULONG put = 0;
        {
            auto lock = monitor_->lock();
            put = input_->put_Locked(bytes + taken, count - taken);
        }
        taken += put;
        // Output is delivered between the puts because a worker held up by a full output ring may
        // not get round to emptying the input.
        const bool moved = deliver(false);
        if (put > 0 || moved) continue;
        auto lock = monitor_->lock();
        if (input_->is_Closed_Locked()) break;
        // The conditions are tested under the lock that guards changes to the rings, so a change
        // made since the delivery is not missed.
        monitor_->wait(lock, [this] {
            return input_->is_Closed_Locked() || input_->get_Free_Locked() > 0 || can_Take_Any();
        });
    }
    if (written) *written = taken;
    return taken > 0 ? S_OK : E_FAIL;
}

HRESULT CRingPump::pump() {
    bool moved = false;
    while (deliver(false))
        moved = true;
    return moved ? S_OK : E_FAIL;
}

void CRingPump::finish_Input() {
    input_->close();
    for (;;) {
        if (deliver(false)) continue;
        auto lock = monitor_->lock();
        if (inputEnded_) return;
        // A destination that takes nothing while its block is full would hold the output's writer, and
        // through the child the input's reader, for ever: the rest of that output is dropped.
        for (Output& output : outputs_)
            if (output.waiting == blockSize_) output.ring->close_Locked();
        // Output also ends the wait, since a worker may need room for it before it can end the
        // input.
        monitor_->wait(lock, [this] { return inputEnded_ || can_Take_Any(); });
    }
}

void CRingPump::finish_Output() {
    // With no outputs, the wait in deliver holds at once, nothing moves and the loop ends.
    while (deliver(true)) {
    }
    auto lock = monitor_->lock();
    for (Output& output : outputs_)
        output.ring->close_Locked();
}

void CRingPump::end_Input() {
    auto lock = monitor_->lock();
    input_->close_Locked();
    // finish_Input waits for this flag and not for a closed input, because it closes the input
    // itself while the reader may still be emptying it.
    inputEnded_ = true;
    monitor_->notify();
}

HRESULT CRingPump::write_Output(std::size_t output, const void* data, ULONG count, ULONG* put) {
    ULONG n = 0;
    // This write blocks, so a count smaller than the one asked for means that the output was
    // closed.
    outputs_[output].ring->write(data, count, &n, true);
    if (put) *put = n;
    return n > 0 ? S_OK : E_FAIL;
}

}  // namespace streams
