/*
 * Data is pulled through the read side and pushed through the write side. CInBuffer and COutBuffer
 * run the copying loops and leave the actual transfer to the virtual fill and flush. The two
 * converting engines do the same around a conversion step, one reading from a source window, the
 * other handing its block to sink. The read side and the IWriter buffer keep a failure for
 * get_Error or a later call, whereas the IStream output buffer and the encoding engine throw it.
 */
#include "streams/Buffers.h"

#include <algorithm>
#include <cstring>

#include "streams/StreamLog.h"

namespace streams {

ULONG even_BufferSize(ULONG size) {
    if (size == 0) return kDefaultBufferSize;
    // Adds one to an odd size, so 7 becomes 8 and the block holds whole two-byte units.
    return size + (size & 1);
}

ULONG text_BufferSize(ULONG size) {
    // The evening comes first, so 0 gives 512 and 5 gives 6, which is then raised to 16.
    return std::max(even_BufferSize(size), kMinimumBufferSize);
}

// Read buffers.

CInBuffer::CInBuffer(ULONG size) : data_(new BYTE[size ? size : 1]), size_(size) {}

// Held bytes go out before a kept failure is looked at, so nothing read earlier is lost. The whole
// request n, not its rest, decides whether the block is used: with 512 bytes of block, 100 held
// and n = 600, 100 are copied and the other 500 are read straight into dst.
ULONG CInBuffer::read(BYTE* dst, ULONG n) {
    ULONG copied = 0;
    while (copied < n) {
        if (pos_ < count_) {
            ULONG m = std::min(count_ - pos_, n - copied);
            std::memcpy(dst + copied, data_.get() + pos_, m);
            pos_ += m;
            copied += m;
        } else if (FAILED(error_)) {
            break;
        } else if (n < size_) {
            count_ = fill(data_.get(), size_);
            pos_ = 0;
            // Zero means the end or a failure, and error_ tells which. The end is not remembered,
            // so a later call asks the source again.
            if (count_ == 0) break;
        } else {
            ULONG got = fill(dst + copied, n - copied);
            if (got == 0) break;
            copied += got;
        }
    }
    return copied;
}

void CInBuffer::clear() {
    count_ = pos_ = 0;
    error_ = S_OK;
}

ULONG CInBufferOnIStream::fill(BYTE* dst, ULONG length) {
    ULONG got = 0;
    HRESULT hr = source_->Read(dst, length, &got);
    if (FAILED(hr)) {
        set_Failure(streams::log_Failure(hr));
        return 0;
    }
    // The cap keeps count_ within the block even if the source reports more than it was asked for.
    return std::min(got, length);
}

ULONG CInBufferOnIReader::fill(BYTE* dst, ULONG length) {
    ULONG got = 0;
    // Bytes are turned into units and back: 512 bytes ask for 256 units, and 100 units received
    // count as 200 bytes.
    HRESULT hr = source_->Read(reinterpret_cast<char16_t*>(dst), length / 2, &got);
    if (FAILED(hr)) {
        set_Failure(streams::log_Failure(hr));
        return 0;
    }
    return std::min(got, length / 2) * 2;
}

// Write buffers.

COutBuffer::COutBuffer(ULONG size) : data_(new BYTE[size ? size : 1]), size_(size) {}

ULONG COutBuffer::write(const BYTE* src, ULONG n) {
    ULONG done = 0;
    while (done < n) {
        // A full block is passed on only when more bytes arrive, so it can wait until flush_All.
        if (count_ == size_) {
            ULONG taken = std::min(flush(data_.get(), size_), size_);
            if (taken == 0) break;
            // After a partial flush the rest moves to the front, which keeps the bytes in order
            // and frees room behind them.
            std::memmove(data_.get(), data_.get() + taken, size_ - taken);
            count_ -= taken;
        } else if (count_ == 0 && n - done > size_) {
            // Skips the block only when it is empty, or bytes would overtake waiting ones. With a
            // size of 512, n = 1200 sends 512 twice and buffers 176. A rest of exactly 512 is
            // copied.
            ULONG taken = std::min(flush(src + done, size_), size_);
            if (taken == 0) break;
            done += taken;
        } else {
            ULONG m = std::min(size_ - count_, n - done);
            std::memcpy(data_.get() + count_, src + done, m);
            count_ += m;
            done += m;
        }
    }
    return done;
}

void COutBuffer::flush_All() {
    ULONG sent = 0;
    try {
        while (sent < count_) {
            ULONG taken = std::min(flush(data_.get() + sent, count_ - sent), count_ - sent);
            if (taken == 0) break;
            sent += taken;
        }
    } catch (...) {
        // The bytes are given up before the exception goes on, so a later flush does not send part
        // of them twice.
        count_ = 0;
        throw;
    }
    count_ = 0;
}

ULONG COutBufferOnIStream::flush(const BYTE* src, ULONG length) {
    ULONG taken = 0;
    HRESULT hr = target_ ? target_->Write(src, length, &taken) : E_FAIL;
    // write and flush_All have no error return, so the exception is what carries this failure to
    // the caller.
    if (FAILED(hr)) throw streams::log_Failure(hr);
    return taken;
}

ULONG COutBufferOnIWriter::flush(const BYTE* src, ULONG length) {
    ULONG taken = 0;
    HRESULT hr = target_->Write(reinterpret_cast<const char16_t*>(src), length / 2, &taken);
    if (FAILED(hr)) {
        set_Failure(streams::log_Failure(hr));
        // Returning 0 stops the loops in write and flush_All; the caller finds the reason in
        // get_Error.
        return 0;
    }
    return std::min(taken, length / 2) * 2;
}

// Source window.

CBufferedInputStreamOnIStream::CBufferedInputStreamOnIStream(IStream* source, ULONG size)
    : source_(source), data_(new BYTE[size]), size_(size) {}

bool CBufferedInputStreamOnIStream::refill() {
    // A failure is final: the source is not read again after one.
    if (FAILED(error_) || !source_) return false;
    ULONG unread = count_ - pos_;
    // With a size of 16 and 3 bytes unread at position 13, those 3 move to the front and up to 13
    // are read behind them. Pointers from get_Unread are stale afterwards.
    if (pos_ > 0 && unread > 0) std::memmove(data_.get(), data_.get() + pos_, unread);
    count_ = unread;
    pos_ = 0;
    // False here means a full window, not the end of the source; bytes must be consumed first.
    if (count_ == size_) return false;
    ULONG got = 0;
    HRESULT hr = source_->Read(data_.get() + count_, size_ - count_, &got);
    if (FAILED(hr)) {
        error_ = streams::log_Failure(hr);
        return false;
    }
    got = std::min(got, size_ - count_);
    count_ += got;
    return got > 0;
}

bool CBufferedInputStreamOnIStream::skip(ULONG n) {
    while (n > 0) {
        // The bytes dropped so far stay dropped when the source ends early.
        if (pos_ >= count_ && !refill()) return false;
        ULONG m = std::min(n, count_ - pos_);
        pos_ += m;
        n -= m;
    }
    return true;
}

// Decoding engine.

HRESULT CConvertingInBuffer::convert(BYTE* dst, std::size_t n, std::size_t& produced) {
    // The longest sequence any step waits for; a window holding more than this has a character ready.
    constexpr ULONG kLongestSequence = 8;
    produced = 0;
    // failure_ outlives the call: once set, the loop is skipped and the same failure is returned
    // each time.
    while (SUCCEEDED(failure_)) {
        if (window_.get_Available() == 0 && !window_.refill()) break;
        std::size_t p = 0, c = 0;
        StepStatus status =
            step_->convert(dst + produced, n - produced, window_.get_Unread(), window_.get_Available(), p, c);
        // Output and input are counted before the status is judged, so text in front of an illegal
        // sequence still reaches the caller.
        produced += p;
        window_.consume(static_cast<ULONG>(c));
        if (status == StepStatus::bad_Input)
            failure_ = kIllegalSequence;
        else if (status == StepStatus::stop)
            failure_ = E_FAIL;
        // Less than two bytes of room cannot take another text unit.
        if (FAILED(failure_) || n - produced < 2) break;
        if (p == 0 && c == 0) {
            // The step waits for the rest of a character, or the caller's room is too small for the next one.
            if (window_.get_Available() >= kLongestSequence || !window_.refill()) break;
        }
    }
    // A failure waits for the next call when this one has something to deliver.
    if (produced > 0) return S_OK;
    if (FAILED(failure_)) return failure_;
    return window_.get_Error();
}

// Encoding engine.

CConvertingOutBuffer::CConvertingOutBuffer(std::unique_ptr<CConversionStep> step, ULONG size)
    : step_(std::move(step)), data_(new BYTE[size]), size_(size) {}

std::size_t CConvertingOutBuffer::write(const BYTE* src, std::size_t n) {
    std::size_t consumed = 0;
    while (consumed < n) {
        std::size_t p = 0, c = 0;
        StepStatus status =
            step_->convert(data_.get() + count_, size_ - count_, src + consumed, n - consumed, p, c);
        count_ += p;
        consumed += c;
        if (status == StepStatus::stop) throw E_FAIL;
        if (status == StepStatus::bad_Input) {
            // What was converted ahead of the illegal sequence goes to the sink before the
            // exception.
            drain();
            throw kIllegalSequence;
        }
        // Nothing produced and nothing waiting: the rest is a sequence cut by the end of the source.
        if (count_ == 0) break;
        // Emptying the block gives the next step its full size to write into.
        drain();
    }
    return consumed;
}

void CConvertingOutBuffer::drain() {
    while (count_ > 0) {
        std::size_t taken = std::min(sink(data_.get(), count_), count_);
        if (taken == 0) throw E_FAIL;  // a sink that takes nothing would stall the conversion
        // The block holds just the untaken bytes after each round. If a later sink call throws,
        // they wait there for the next write or finish, or until clear drops them.
        std::memmove(data_.get(), data_.get() + taken, count_ - taken);
        count_ -= taken;
    }
}

void CConvertingOutBuffer::finish() {
    // Must come before step_->finish, which writes from the start of the block and whose result
    // replaces count_.
    drain();
    count_ = step_->finish(data_.get(), size_);
    drain();
}

void CConvertingOutBuffer::clear() {
    count_ = 0;
    step_->reset();
}

}  // namespace streams
