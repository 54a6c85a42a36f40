// The line reader: one line at a time from a reader. Line ends are LF, CR, CR LF, LF CR, VT and FF.
#include <algorithm>
#include <cstring>
#include <memory>

#include "streams/Guard.h"
#include "streams/LineEnds.h"
#include "streams/Simd.h"
#include "streams/StreamLog.h"
#include "streams/streams.h"

namespace streams {

namespace {

class CLineReader final : public com::ComObject<ILineReader> {
public:
    CLineReader(IReader* source, ULONG initialSize)
        : source_(source), room_(initialSize), block_(new char16_t[initialSize + 1]) {
        block_[0] = 0;
    }

    HRESULT ReadLn(const char16_t** line, ULONG* length) override {
        if (!line || !length) return E_POINTER;
        return guard([&]() -> HRESULT {
            for (;;) {
                char16_t* block = block_.get();
                const char16_t* found = simd::find_LineEnd(block + scan_, block + end_);
                if (found != block + end_)
                    return take_Line(static_cast<std::size_t>(found - block), line, length);
                scan_ = end_;
                compact();
                if (end_ == room_) grow();
                ULONG got = 0;
                HRESULT hr = read_Source(block_.get() + end_, static_cast<ULONG>(room_ - end_), got);
                if (FAILED(hr)) {
                    block_[end_] = 0;
                    *line = block_.get() + end_;
                    *length = 0;
                    return streams::log_Failure(hr);
                }
                if (got == 0) {
                    // The end: the unfinished line, which stays for another call.
                    block_[end_] = 0;
                    *line = block_.get() + start_;
                    *length = static_cast<ULONG>(end_ - start_);
                    if (*length) ++lines_;
                    return S_FALSE;
                }
                end_ += got;
            }
        });
    }

    HRESULT Read(char16_t* buffer, ULONG count, ULONG* read) override {
        ULONG dummy = 0;
        if (!read) read = &dummy;
        *read = 0;
        if (count == 0) return S_OK;
        if (!buffer) return E_POINTER;
        ULONG copied = static_cast<ULONG>(std::min<std::size_t>(end_ - start_, count));
        std::memcpy(buffer, block_.get() + start_, copied * sizeof(char16_t));
        start_ += copied;
        scan_ = std::max(scan_, start_);
        if (copied == count) {
            *read = copied;
            return S_OK;
        }
        ULONG got = 0;
        HRESULT hr = read_Source(buffer + copied, count - copied, got);
        *read = copied + got;
        if (FAILED(hr)) {
            if (copied > 0) return S_OK;
            return streams::log_Failure(hr);
        }
        return *read > 0 ? S_OK : hr;
    }

    HRESULT get_LineCount(ULONG* count) override {
        if (!count) return E_POINTER;
        *count = lines_;
        return S_OK;
    }

private:
    HRESULT take_Line(std::size_t at, const char16_t** line, ULONG* length) {
        char16_t* block = block_.get();
        char16_t end = block[at];
        *line = block + start_;
        *length = static_cast<ULONG>(at - start_);
        block[at] = 0;
        std::size_t next = at + 1;
        skip_ = 0;
        if (end == kCarriageReturn || end == kLineFeed) {
            char16_t partner = end == kCarriageReturn ? kLineFeed : kCarriageReturn;
            // A partner not read yet is dropped when it starts the next read: CR LF split by reads is one
            // end.
            if (next < end_) {
                if (block[next] == partner) ++next;
            } else {
                skip_ = partner;
            }
        }
        start_ = scan_ = next;
        ++lines_;
        return S_OK;
    }

    // Reads from the source, dropping a line end's partner left over from the last line.
    HRESULT read_Source(char16_t* into, ULONG room, ULONG& got) {
        for (;;) {
            got = 0;
            HRESULT hr = source_->Read(into, room, &got);
            got = std::min(got, room);
            if (FAILED(hr) || got == 0 || !skip_) return hr;
            bool drop = into[0] == skip_;
            skip_ = 0;
            if (!drop) return hr;
            std::memmove(into, into + 1, (got - 1) * sizeof(char16_t));
            if (--got > 0) return hr;
        }
    }

    // Moves the unfinished line to the start of the block.
    void compact() {
        if (start_ == 0) return;
        std::memmove(block_.get(), block_.get() + start_, (end_ - start_) * sizeof(char16_t));
        end_ -= start_;
        scan_ -= start_;
        start_ = 0;
    }

    void grow() {
        std::size_t room = room_ * 2 + 1;
        std::unique_ptr<char16_t[]> block(new char16_t[room + 1]);
        std::memcpy(block.get(), block_.get(), end_ * sizeof(char16_t));
        block_ = std::move(block);
        room_ = room;
    }

    ComPtr<IReader> source_;
    std::size_t room_;  // units of text the block holds, beside its terminating unit
    std::unique_ptr<char16_t[]> block_;
    std::size_t start_ = 0;  // the next line
    std::size_t scan_ = 0;   // where the search for a line end goes on
    std::size_t end_ = 0;    // the end of the text read so far
    char16_t skip_ = 0;
    ULONG lines_ = 0;
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateLineReader(ILineReader** out, IReader* source, ULONG initialSize) {
    if (!source) {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    return make_Export<CLineReader>(out, source, initialSize);
}
