// The fixed-size buffers that move bytes and text through the library. Each owns one heap block, allocated
// at construction and never grown, and counts in bytes. Requests at least as large as a buffer bypass it, so
// large transfers are not copied twice.
//
// A failure of a buffer's source is logged once and kept: the buffer hands out what it holds, then reports
// the failure (has_Error/get_Error) instead of looking like the end of the data.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/com/ComPtr.h"
#include "streams/Steps.h"
#include "streams/streams.h"

namespace streams {

// The smallest block of a source window and of the reader and writer buffers: it holds the longest encoded
// character of any encoding, so every character can be completed across fills.
inline constexpr ULONG kMinimumBufferSize = 16;
// The size a factory uses when it is given 0.
inline constexpr ULONG kDefaultBufferSize = 512;

// Sizes of buffers of text units: 0 means the default and odd sizes grow to even.
ULONG even_BufferSize(ULONG size);
// Sizes of the buffers of readers and writers of an encoding: as above, and at least the minimum.
ULONG text_BufferSize(ULONG size);

// A read buffer: copies from its block and refills it with fill().
class CInBuffer {
public:
    explicit CInBuffer(ULONG size);
    virtual ~CInBuffer() = default;
    CInBuffer(const CInBuffer&) = delete;
    CInBuffer& operator=(const CInBuffer&) = delete;

    // Copies up to n bytes into dst; fewer only at the end of the data or after a failure of the source.
    ULONG read(BYTE* dst, ULONG n);
    // Forgets unread bytes and a failure.
    void clear();
    HRESULT get_Error() const { return error_; }

protected:
    // Delivers up to length bytes; 0 at the end or after a failure (set_Failure).
    virtual ULONG fill(BYTE* dst, ULONG length) = 0;
    void set_Failure(HRESULT hr) { error_ = hr; }

private:
    std::unique_ptr<BYTE[]> data_;
    ULONG size_;
    ULONG count_ = 0;
    ULONG pos_ = 0;
    HRESULT error_ = S_OK;
};

class CInBufferOnIStream final : public CInBuffer {
public:
    CInBufferOnIStream(IStream* source, ULONG size) : CInBuffer(size), source_(source) {}

protected:
    ULONG fill(BYTE* dst, ULONG length) override;

private:
    ComPtr<IStream> source_;
};

class CInBufferOnIReader final : public CInBuffer {
public:
    CInBufferOnIReader(IReader* source, ULONG size) : CInBuffer(size), source_(source) {}

protected:
    ULONG fill(BYTE* dst, ULONG length) override;

private:
    ComPtr<IReader> source_;
};

// A write buffer: collects bytes in its block and passes them on with flush().
class COutBuffer {
public:
    explicit COutBuffer(ULONG size);
    virtual ~COutBuffer() = default;
    COutBuffer(const COutBuffer&) = delete;
    COutBuffer& operator=(const COutBuffer&) = delete;

    // Takes up to n bytes; returns how many it accepted. What flush() throws goes on.
    ULONG write(const BYTE* src, ULONG n);
    // Passes everything on; what cannot be passed on is dropped. What flush() throws goes on (count is 0).
    void flush_All();
    // Drops what waits.
    void clear() { count_ = 0; }
    HRESULT get_Error() const { return error_; }
    void clear_Error() { error_ = S_OK; }

protected:
    // Passes on up to length bytes; returns how many were taken.
    virtual ULONG flush(const BYTE* src, ULONG length) = 0;
    void set_Failure(HRESULT hr) { error_ = hr; }

private:
    std::unique_ptr<BYTE[]> data_;
    ULONG size_;
    ULONG count_ = 0;
    HRESULT error_ = S_OK;
};

// A failure of the target is logged and thrown.
class COutBufferOnIStream final : public COutBuffer {
public:
    COutBufferOnIStream(IStream* target, ULONG size) : COutBuffer(size), target_(target) {}
    void set_Target(IStream* target) { target_ = target; }

protected:
    ULONG flush(const BYTE* src, ULONG length) override;

private:
    ComPtr<IStream> target_;
};

// A failure of the target is logged and kept; the write takes nothing.
class COutBufferOnIWriter final : public COutBuffer {
public:
    COutBufferOnIWriter(IWriter* target, ULONG size) : COutBuffer(size), target_(target) {}
    IWriter* get_Target() const { return target_.Get(); }

protected:
    ULONG flush(const BYTE* src, ULONG length) override;

private:
    ComPtr<IWriter> target_;
};

// The source window of the decoding readers: the bytes a conversion step reads from.
class CBufferedInputStreamOnIStream {
public:
    CBufferedInputStreamOnIStream(IStream* source, ULONG size);
    CBufferedInputStreamOnIStream(const CBufferedInputStreamOnIStream&) = delete;
    CBufferedInputStreamOnIStream& operator=(const CBufferedInputStreamOnIStream&) = delete;

    const BYTE* get_Unread() const { return data_.get() + pos_; }
    ULONG get_Available() const { return count_ - pos_; }
    void consume(ULONG n) { pos_ += n; }
    // Moves the unread bytes to the front and reads behind them; true when something arrived.
    bool refill();
    // Drops n bytes, refilling as needed; false when the source ends first.
    bool skip(ULONG n);
    HRESULT get_Error() const { return error_; }

private:
    ComPtr<IStream> source_;
    std::unique_ptr<BYTE[]> data_;
    ULONG size_;
    ULONG count_ = 0;
    ULONG pos_ = 0;
    HRESULT error_ = S_OK;
};

// The decoding engine: a conversion step over a source window, converting into a caller's memory.
class CConvertingInBuffer {
public:
    CConvertingInBuffer(std::unique_ptr<CConversionStep> step, CBufferedInputStreamOnIStream& window)
        : step_(std::move(step)), window_(window) {}

    // Converts into dst (n bytes, n > 0) and reports the bytes produced. S_OK, also with nothing at the end
    // of the data; a failure of the source or an illegal sequence is returned once everything before it has
    // been delivered.
    HRESULT convert(BYTE* dst, std::size_t n, std::size_t& produced);

private:
    std::unique_ptr<CConversionStep> step_;
    CBufferedInputStreamOnIStream& window_;
    HRESULT failure_ = S_OK;
};

// The encoding engine: converts with a step into its block and hands the result to a sink.
class CConvertingOutBuffer {
public:
    CConvertingOutBuffer(std::unique_ptr<CConversionStep> step, ULONG size);
    virtual ~CConvertingOutBuffer() = default;
    CConvertingOutBuffer(const CConvertingOutBuffer&) = delete;
    CConvertingOutBuffer& operator=(const CConvertingOutBuffer&) = delete;

    // Converts n source bytes and passes the result on; returns the source bytes consumed (a sequence cut by
    // the end of the source is left). Throws the sink's failure, E_FAIL for a failed conversion and
    // HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION) for illegal input.
    std::size_t write(const BYTE* src, std::size_t n);
    // Passes on what waits and what the step still owes. Throws like write.
    void finish();
    // Forgets what waits and the step's state.
    void clear();

protected:
    // Passes on up to length bytes and returns how many were taken; throws a failure.
    virtual std::size_t sink(const BYTE* data, std::size_t length) = 0;

private:
    void drain();

    std::unique_ptr<CConversionStep> step_;
    std::unique_ptr<BYTE[]> data_;
    std::size_t size_;
    std::size_t count_ = 0;
};

// The code of a failed conversion.
inline constexpr HRESULT kIllegalSequence = HRESULT_FROM_WIN32(ERROR_NO_UNICODE_TRANSLATION);

}  // namespace streams
