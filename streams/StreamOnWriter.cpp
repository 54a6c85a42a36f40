// Streams on writers: bytes of a named encoding written into a stream come out as text at a writer. This is
// how a byte producer (an XSLT processor, a child process) feeds a text consumer.
//
// CreateResettableWriterStream builds: [byte-order-mark skip] -> buffered stream -> stream on the writer.
#include <algorithm>
#include <cstring>

#include "streams/BufferedObjects.h"
#include "streams/CodePages.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"
#include "streams/WriteAll.h"

namespace streams {

namespace {

// The common part: the target writer, and its reset and close when it is resettable.
class CStreamOnWriter : public CStreamBase {
public:
    HRESULT reset_Stream(IStream* target) override {
        HRESULT hr = resettable_ ? resettable_->reset_Writer(target) : E_NOTIMPL;
        if (FAILED(hr)) {
            if (context_) log_Failure(context_, __FILE__, __LINE__, hr);
            return hr;
        }
        restart();
        return S_OK;
    }

    HRESULT close_Stream() override {
        HRESULT hr = guard([&] {
            finish();
            return S_OK;
        });
        HRESULT closed = resettable_ ? resettable_->close_Writer() : S_OK;
        return FAILED(hr) ? hr : closed;
    }

protected:
    // context names the class in the log of a failed reset (null: not logged).
    CStreamOnWriter(IWriter* target, const char* context) : target_(target), context_(context) {
        target_->QueryInterface(IID_PPV_ARGS(&resettable_));
    }
    bool answers_Resettable() const override { return true; }

    virtual void restart() {}
    virtual void finish() {}

    ComPtr<IWriter> target_;

private:
    // Reset and close need an IResettableWriter; a plain writer is asked, never assumed to be one.
    ComPtr<IResettableWriter> resettable_;
    const char* context_;
};

// UTF-16LE: the bytes are the text.
class CDirectStreamOnWriter final : public CStreamOnWriter {
public:
    explicit CDirectStreamOnWriter(IWriter* target) : CStreamOnWriter(target, nullptr) {}

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        ULONG dummy = 0;
        if (!written) written = &dummy;
        *written = 0;
        if (count < 2) return S_OK;  // half a unit waits in the buffer above
        ULONG units = 0;
        HRESULT hr = target_->Write(static_cast<const char16_t*>(buffer), count / 2, &units);
        *written = std::min(units, count / 2) * 2;
        return hr;
    }
};

// The conversion buffer of a stream on a writer: its sink is the writer.
class CWriterSinkBuffer final : public CConvertingOutBuffer {
public:
    CWriterSinkBuffer(std::unique_ptr<CConversionStep> step, ULONG size, IWriter* target)
        : CConvertingOutBuffer(std::move(step), size), target_(target) {}

protected:
    std::size_t sink(const BYTE* data, std::size_t length) override {
        ULONG units = 0;
        check(
            target_->Write(reinterpret_cast<const char16_t*>(data), static_cast<ULONG>(length / 2), &units));
        return std::size_t(std::min<ULONG>(units, static_cast<ULONG>(length / 2))) * 2;
    }

private:
    IWriter* target_;
};

// Every other encoding: a conversion step into the writer. The class name in the log tells the kind.
class CConvertingStreamOnWriter final : public CStreamOnWriter {
public:
    CConvertingStreamOnWriter(IWriter* target, std::unique_ptr<CConversionStep> step, ULONG size,
                              const char* context)
        : CStreamOnWriter(target, context), buffer_(std::move(step), size, target) {}
    ~CConvertingStreamOnWriter() override {
        guard([&] {
            buffer_.finish();
            return S_OK;
        });
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        ULONG dummy = 0;
        if (!written) written = &dummy;
        *written = 0;
        if (count == 0) return S_OK;
        if (!buffer) return STG_E_INVALIDPOINTER;
        return guard([&] {
            *written = static_cast<ULONG>(buffer_.write(static_cast<const BYTE*>(buffer), count));
            return S_OK;
        });
    }

protected:
    void restart() override { buffer_.clear(); }
    void finish() override { buffer_.finish(); }

private:
    CWriterSinkBuffer buffer_;
};

// Drops a byte-order mark at the start of each document. Until as many bytes as the mark has are collected
// it keeps them; then it drops them when they are the mark and passes them on when not, and from then on
// every write goes straight to the wrapped stream.
class CByteOrderMarkSkipStream final : public CFilterStream {
public:
    CByteOrderMarkSkipStream(IStream* wrapped, const ByteOrderMark& mark)
        : CFilterStream(wrapped), mark_(mark) {}

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        if (!collecting_) return get_Target()->Write(buffer, count, written);
        ULONG dummy = 0;
        if (!written) written = &dummy;
        *written = 0;
        if (count == 0) return S_OK;
        if (!buffer) return STG_E_INVALIDPOINTER;
        const BYTE* bytes = static_cast<const BYTE*>(buffer);
        ULONG take = std::min(mark_.length - collected_, count);
        std::memcpy(block_ + collected_, bytes, take);
        collected_ += take;
        if (collected_ < mark_.length) {
            *written = count;
            return S_OK;
        }
        collecting_ = false;
        if (std::memcmp(block_, mark_.bytes, mark_.length) != 0) {
            HRESULT hr = pass_Collected();
            if (FAILED(hr)) return streams::log_Failure(hr);
        }
        collected_ = 0;
        ULONG rest = 0;
        HRESULT hr = count > take ? get_Target()->Write(bytes + take, count - take, &rest) : S_OK;
        *written = take + rest;
        return hr;
    }

    HRESULT reset_Stream(IStream* target) override {
        collecting_ = true;
        collected_ = 0;
        return reset_Target(target);
    }

    HRESULT close_Stream() override {
        if (collecting_ && collected_ > 0) {
            HRESULT hr = pass_Collected();
            collected_ = 0;
            if (FAILED(hr)) return hr;
        }
        return close_Target();
    }

private:
    HRESULT pass_Collected() { return write_All(get_Target(), block_, collected_); }

    const ByteOrderMark& mark_;
    BYTE block_[4] = {};
    ULONG collected_ = 0;
    bool collecting_ = true;
};

ComPtr<IStream> make_StreamOnWriter(IWriter* target, const char16_t* encoding, ULONG size) {
    CCodePages& registry = CCodePages::get();
    const char16_t* canonical = encoding ? registry.lookup(encoding) : registry.get_Default();
    if (canonical && canonical == registry.get_Utf16Le())
        return com::make_object<CDirectStreamOnWriter>(target);
    if (canonical && canonical == registry.get_Utf16Be())
        return com::make_object<CConvertingStreamOnWriter>(target, make_SwapStep(), size,
                                                           "CWin32WideCharSwabStreamOnWriter::reset_Stream");
    if (canonical && canonical == registry.get_Ansel())
        return com::make_object<CConvertingStreamOnWriter>(target, make_AnselDecodeStep(), size,
                                                           "CAnselStreamOnWriter::reset_Stream");
    if (int codePage = canonical ? registry.singleByteCodePage(canonical) : -1; codePage != -1) {
        if (auto step = make_CodePageDecodeStep(static_cast<UINT>(codePage)))
            return com::make_object<CConvertingStreamOnWriter>(
                target, std::move(step), size, "CWin32MultiByteToWideCharStreamOnWriter::reset_Stream");
    }
    auto conversion = std::make_unique<CIconv>();
    if (!canonical || !conversion->open(registry.get_Utf16Le(), canonical)) {
        log_Error("Unknown characterset: " + tavlog::to_Utf8(encoding ? encoding : u"(null)"));
        throw E_FAIL;
    }
    return com::make_object<CConvertingStreamOnWriter>(target, make_IconvStep(std::move(conversion), 1), size,
                                                       "CIConvStreamWriter::reset_Stream");
}

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateResettableWriterStream(IResettableStream** out, IWriter* target, const char16_t* encoding,
                                     ULONG bufferSize) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!target) return E_INVALIDARG;
    bufferSize = text_BufferSize(bufferSize);
    HRESULT hr = guard([&] {
        ComPtr<IStream> onWriter = make_StreamOnWriter(target, encoding, bufferSize);
        ComPtr<IResettableStream> stream = com::make_object<CBufferedStream>(onWriter.Get(), bufferSize);
        CCodePages& registry = CCodePages::get();
        if (const ByteOrderMark* mark =
                registry.byteOrderMarkOf(encoding ? encoding : registry.get_Default()))
            stream = com::make_object<CByteOrderMarkSkipStream>(stream.Get(), *mark);
        *out = stream.Detach();
        return S_OK;
    });
    if (FAILED(hr)) streams::log_Failure(hr);
    return hr;
}

}  // extern "C"
