// gzip (RFC 1952) filter streams over zlib's raw deflate and inflate: the input stream inflates what it
// reads from its target, the output stream writes one member into its target.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <memory>

#include "streams/Guard.h"
#include "streams/StreamBase.h"
#include "streams/StreamLog.h"
#include "streams/WriteAll.h"
#include "streams/archives.h"

namespace streams {

namespace {

// Turns gzip data into plain bytes on reading and plain bytes into gzip on writing, with another
// stream as source or target. reset_Stream starts either one: it takes the target, sets up zlib
// and reads or writes the gzip header; until it has succeeded, Read and Write return E_FAIL.
// Reading draws header, deflate data and trailer through one shared buffer and passes from member
// to member. Writing gathers compressed bytes in a buffer, and the trailer follows when the stream
// is closed, reset or destroyed.
constexpr ULONG kDefaultGzipBuffer = 16384;
// The minus sign asks zlib for raw deflate, the 15 for a window of 2^15 = 32768 bytes.
constexpr int kRawWindowBits = -15;  // raw deflate: the gzip header and trailer are ours

// Bits combine: 0x18 means that a name and then a comment follow the fixed header. A set bit of
// kReserved could announce a field of unknown length, so read_Header refuses it.
enum GzipFlags : int { kHeaderCrc = 0x02, kExtra = 0x04, kName = 0x08, kComment = 0x10, kReserved = 0xE0 };

// A bufferSize of 0 in the exports below thus never makes an empty buffer, through which no byte
// could move.
ULONG buffer_Size(ULONG size) {
    return size ? size : kDefaultGzipBuffer;
}

// crc_ and memberSize_ run over the plain bytes of the current member and are compared with its
// trailer. initialised_ is true while zs_ holds zlib memory to free.
class CGZIPInputStream final : public CFilterStream {
public:
    CGZIPInputStream(IStream* source, ULONG size)
        : CFilterStream(source), size_(buffer_Size(size)), buffer_(new BYTE[size_]) {}
    ~CGZIPInputStream() override { end_Inflate(); }

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT reset_Stream(IStream* source) override;
    HRESULT close_Stream() override {
        end_Inflate();
        return close_Target();
    }

private:
    // End and DataError last until the next reset_Stream.
    enum class State { Reading, End, DataError };
    enum class Header { Good, Absent, Damaged };

    void end_Inflate() {
        if (!initialised_) return;
        inflateEnd(&zs_);
        initialised_ = false;
    }
    void refill();
    int next_Byte();
    bool skip_Bytes(ULONG n);
    bool skip_Text();
    bool read_UInt32(uLong* value);
    Header read_Header();
    bool finish_Member();
    HRESULT inflate_Into(BYTE* out, ULONG count, ULONG* produced);

    ULONG size_;
    std::unique_ptr<BYTE[]> buffer_;
    z_stream zs_{};
    bool initialised_ = false;
    bool eof_ = false;
    State state_ = State::Reading;
    uLong crc_ = 0;
    uLong memberSize_ = 0;  // bytes of the current member delivered, modulo 2^32 as ISIZE
};

// Called only when the buffer is used up, since it overwrites it. A failed read is logged and
// counts as no data; no data sets eof_, after which the source is not asked again.
void CGZIPInputStream::refill() {
    ULONG got = 0;
    HRESULT hr = get_Target()->Read(buffer_.get(), size_, &got);
    if (FAILED(hr)) {
        streams::log_Failure(hr);
        got = 0;
    }
    zs_.next_in = buffer_.get();
    zs_.avail_in = std::min(got, size_);
    if (zs_.avail_in == 0) eof_ = true;
}

// Takes header and trailer bytes from the same zs_ input that inflate uses, so parsing and
// inflating hand over at the exact byte. Gives -1 at the end of the data.
int CGZIPInputStream::next_Byte() {
    if (zs_.avail_in == 0 && !eof_) refill();
    if (zs_.avail_in == 0) return -1;
    --zs_.avail_in;
    return *zs_.next_in++;
}

bool CGZIPInputStream::skip_Bytes(ULONG n) {
    for (ULONG i = 0; i < n; ++i)
        if (next_Byte() < 0) return false;
    return true;
}

bool CGZIPInputStream::skip_Text() {
    for (;;) {
        int c = next_Byte();
        if (c <= 0) return c == 0;
    }
}

// Little-endian: the bytes 78 56 34 12 give 0x12345678.
bool CGZIPInputStream::read_UInt32(uLong* value) {
    uLong v = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int c = next_Byte();
        if (c < 0) return false;
        v |= static_cast<uLong>(c) << shift;
    }
    *value = v;
    return true;
}

CGZIPInputStream::Header CGZIPInputStream::read_Header() {
    int id1 = next_Byte();
    int id2 = id1 < 0 ? -1 : next_Byte();
    if (id1 != 0x1F || id2 != 0x8B) return Header::Absent;
    int method = next_Byte();
    int flags = next_Byte();
    if (method != Z_DEFLATED || flags < 0 || (flags & kReserved)) return Header::Damaged;
    if (!skip_Bytes(6)) return Header::Damaged;  // time, extra flags, operating system
    if (flags & kExtra) {
        int lo = next_Byte();
        int hi = next_Byte();
        // Once a byte is missing, so is the next, so testing hi covers lo too. Low byte first: lo
        // 0x04 and hi 0x01 skip 0x0104 = 260 bytes.
        if (hi < 0 || !skip_Bytes(static_cast<ULONG>(lo | (hi << 8)))) return Header::Damaged;
    }
    if ((flags & kName) && !skip_Text()) return Header::Damaged;
    if ((flags & kComment) && !skip_Text()) return Header::Damaged;
    if ((flags & kHeaderCrc) && !skip_Bytes(2)) return Header::Damaged;
    return Header::Good;
}

HRESULT CGZIPInputStream::reset_Stream(IStream* source) {
    end_Inflate();
    HRESULT hr = reset_Target(source);
    if (FAILED(hr)) return streams::log_Failure(hr);
    zs_ = z_stream{};
    eof_ = false;
    state_ = State::Reading;
    crc_ = crc32(0, nullptr, 0);
    memberSize_ = 0;
    zs_.next_in = buffer_.get();
    if (inflateInit2(&zs_, kRawWindowBits) != Z_OK) {
        streams::log_Failed();
        return E_FAIL;
    }
    // Set before the header is read so that end_Inflate frees the zlib state if the header is bad.
    initialised_ = true;
    // At the start of a stream a missing header is an error too; only after a complete member does
    // it mean the end.
    if (read_Header() != Header::Good) {
        end_Inflate();
        return streams::log_Failure(E_FAIL);
    }
    return S_OK;
}

// Checks the trailer of the member just inflated and moves on to the next member, if one follows.
bool CGZIPInputStream::finish_Member() {
    uLong crc = 0, size = 0;
    // The trailer holds the size modulo 2^32, while uLong may be wider: a member of 4294967301
    // bytes is stored as 5, hence the mask.
    if (!read_UInt32(&crc) || !read_UInt32(&size) || crc != crc_ || size != (memberSize_ & 0xFFFFFFFFu))
        return false;
    switch (read_Header()) {
        case Header::Absent:  // the end, or trailing bytes that are no member
            state_ = State::End;
            return true;
        case Header::Damaged:
            return false;
        case Header::Good:
            break;
    }
    if (inflateReset(&zs_) != Z_OK) return false;
    crc_ = crc32(0, nullptr, 0);
    memberSize_ = 0;
    return true;
}

// Fills out across member borders if need be: members of 3 and 5 bytes meet a request for 8 in one
// call. Bytes come with S_OK even if the end or a fault followed them; without bytes, S_FALSE is
// the end and E_FAIL a fault.
HRESULT CGZIPInputStream::inflate_Into(BYTE* out, ULONG count, ULONG* produced) {
    *produced = 0;
    if (state_ == State::DataError) return E_FAIL;
    if (state_ == State::End) return S_FALSE;
    zs_.next_out = out;
    zs_.avail_out = count;
    while (zs_.avail_out > 0 && state_ == State::Reading) {
        if (zs_.avail_in == 0 && !eof_) refill();
        BYTE* start = zs_.next_out;
        int result = inflate(&zs_, Z_NO_FLUSH);
        auto made = static_cast<uInt>(zs_.next_out - start);
        crc_ = crc32(crc_, start, made);
        memberSize_ += made;
        if (result == Z_STREAM_END) {
            if (!finish_Member()) state_ = State::DataError;
        } else if (result != Z_OK) {
            // A corrupt stream, or one that ends before its member does (no progress without input).
            state_ = State::DataError;
        }
    }
    *produced = count - zs_.avail_out;
    if (*produced > 0) return S_OK;
    return state_ == State::DataError ? E_FAIL : state_ == State::End ? S_FALSE : S_OK;
}

// A short count comes with S_FALSE at the end of the data, but with S_OK when a fault cut it off:
// of 10 bytes asked, 4 before the damage give S_OK and 4, and the next Read gives E_FAIL.
HRESULT CGZIPInputStream::Read(void* buffer, ULONG count, ULONG* read) {
    if (read) *read = 0;
    if (!initialised_) return E_FAIL;
    if (!buffer && count) return STG_E_INVALIDPOINTER;
    auto* out = static_cast<BYTE*>(buffer);
    ULONG total = 0;
    HRESULT hr = S_OK;
    while (total < count) {
        ULONG got = 0;
        hr = inflate_Into(out + total, count - total, &got);
        total += got;
        if (hr != S_OK || got == 0) break;
    }
    if (read) *read = total;
    // Bytes delivered before a fault are handed out; the fault is reported by the next Read.
    if (FAILED(hr)) return total ? S_OK : streams::log_Failure(hr);
    return total == count ? S_OK : S_FALSE;
}

// Writes one member for each successful reset_Stream. initialised_ means that the header is out
// and that finish_Member still owes the trailer and deflateEnd.
class CGZIPOutputStream final : public CFilterStream {
public:
    CGZIPOutputStream(IStream* target, ULONG size)
        : CFilterStream(target), size_(buffer_Size(size)), buffer_(new BYTE[size_]) {}
    ~CGZIPOutputStream() override {
        if (initialised_) finish_Member();
    }

    HRESULT Write(const void* data, ULONG count, ULONG* written) override;
    HRESULT reset_Stream(IStream* target) override;
    HRESULT close_Stream() override {
        // The trailer goes into the target, so it comes before the closing. The target is closed
        // even when that fails, and the first error is the one returned.
        HRESULT finished = initialised_ ? finish_Member() : S_OK;
        HRESULT closed = close_Target();
        return FAILED(finished) ? finished : closed;
    }

private:
    HRESULT flush_Output();
    HRESULT finish_Member();

    ULONG size_;
    std::unique_ptr<BYTE[]> buffer_;
    z_stream zs_{};
    bool initialised_ = false;
    uLong crc_ = 0;
    uLong taken_ = 0;  // ISIZE: bytes taken, modulo 2^32
};

// Writes what deflate put into the output buffer and empties it.
HRESULT CGZIPOutputStream::flush_Output() {
    ULONG filled = size_ - zs_.avail_out;
    HRESULT hr = filled ? write_All(get_Target(), buffer_.get(), filled) : S_OK;
    zs_.next_out = buffer_.get();
    zs_.avail_out = size_;
    return hr;
}

HRESULT CGZIPOutputStream::reset_Stream(IStream* target) {
    // Ends the member in the old target while that is still attached.
    if (initialised_) finish_Member();
    HRESULT hr = reset_Target(target);
    if (FAILED(hr)) return streams::log_Failure(hr);
    zs_ = z_stream{};
    crc_ = crc32(0, nullptr, 0);
    taken_ = 0;
    if (deflateInit2(&zs_, 9, Z_DEFLATED, kRawWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        streams::log_Failed();
        return E_FAIL;
    }
    zs_.next_out = buffer_.get();
    zs_.avail_out = size_;
    // Method deflate, no flags, no time, no extra flags, operating system 11.
    static constexpr BYTE kHeader[10] = {0x1F, 0x8B, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0B};
    hr = write_All(get_Target(), kHeader, sizeof kHeader);
    if (FAILED(hr)) {
        // initialised_ is still false, so no later call would free the deflate state.
        deflateEnd(&zs_);
        return streams::log_Failure(hr);
    }
    initialised_ = true;
    return hr;
}

// Compressed bytes reach the target when the buffer is full or the member ends, so a successful
// Write may have passed nothing on yet.
HRESULT CGZIPOutputStream::Write(const void* data, ULONG count, ULONG* written) {
    if (written) *written = 0;
    if (!initialised_) return E_FAIL;
    if (!data && count) return STG_E_INVALIDPOINTER;
    const auto* in = static_cast<const BYTE*>(data);
    zs_.next_in = in;
    zs_.avail_in = count;
    HRESULT hr = S_OK;
    while (zs_.avail_in > 0) {
        if (zs_.avail_out == 0 && FAILED(hr = flush_Output())) break;
        int result = deflate(&zs_, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_BUF_ERROR) {
            hr = E_FAIL;
            break;
        }
    }
    // What deflate consumed, also after a failure: 100 bytes offered with 30 left give 70.
    ULONG taken = count - zs_.avail_in;
    crc_ = crc32(crc_, in, taken);
    taken_ += taken;
    zs_.next_in = nullptr;
    zs_.avail_in = 0;
    if (written) *written = taken;
    return FAILED(hr) ? streams::log_Failure(hr) : S_OK;
}

// Ends the deflate stream and writes the trailer: CRC-32 and ISIZE, little-endian.
HRESULT CGZIPOutputStream::finish_Member() {
    HRESULT hr = S_OK;
    for (;;) {
        if (zs_.avail_out == 0 && FAILED(hr = flush_Output())) break;
        // Each round yields what fits; a full buffer is emptied before the next one, until zlib
        // reports the end.
        int result = deflate(&zs_, Z_FINISH);
        if (result == Z_STREAM_END) break;
        if (result != Z_OK && result != Z_BUF_ERROR) {
            hr = E_FAIL;
            break;
        }
    }
    if (SUCCEEDED(hr)) hr = flush_Output();
    if (SUCCEEDED(hr)) {
        std::array<BYTE, 8> trailer{};
        for (int i = 0; i < 4; ++i) {
            trailer[i] = static_cast<BYTE>(crc_ >> (8 * i));
            trailer[4 + i] = static_cast<BYTE>(taken_ >> (8 * i));
        }
        hr = write_All(get_Target(), trailer.data(), static_cast<ULONG>(trailer.size()));
    }
    // Runs on failure too, so a member is never finished twice.
    deflateEnd(&zs_);
    initialised_ = false;
    return FAILED(hr) ? streams::log_Failure(hr) : S_OK;
}

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateGZIPInputStream(IResettableStream** out, IStream* source, ULONG bufferSize) {
    return make_Export<CGZIPInputStream>(out, source, bufferSize);
}

HRESULT CreateGZIPOutputStream(IResettableStream** out, IStream* target, ULONG bufferSize) {
    return make_Export<CGZIPOutputStream>(out, target, bufferSize);
}

}  // extern "C"
