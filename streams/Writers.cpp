/*
 * Turns UTF-16 text into bytes of a chosen encoding and sends them to an IStream.
 * make_StreamWriter lets choose_Writer pick the encoding's writer and mark, writes the mark to the
 * target, and puts a CBufferedWriter on top to receive the text. UTF-16LE goes straight to the
 * target; other encodings pass through a conversion step and a buffer whose sink is the target.
 * The resettable writer keeps only the encoding and buffer size between targets, so reset_Writer
 * must come before its first Write.
 */
#include "streams/Writers.h"

#include <algorithm>
#include <string>

#include "streams/CodePages.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"
#include "streams/WinCodePages.h"
#include "streams/WriteAll.h"

namespace streams {

namespace {

bool is_High(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_Low(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The conversion buffer of a stream writer: its sink is the target stream.
class CStreamSinkBuffer final : public CConvertingOutBuffer {
public:
    CStreamSinkBuffer(std::unique_ptr<CConversionStep> step, ULONG size, IStream* target)
        : CConvertingOutBuffer(std::move(step), size), target_(target) {}

protected:
    std::size_t sink(const BYTE* data, std::size_t length) override {
        ULONG taken = 0;
        check(target_->Write(data, static_cast<ULONG>(length), &taken));
        return taken;
    }

private:
    // Not counted: CConvertingWriter holds the reference that keeps the target alive.
    IStream* target_;
};

// UTF-16LE: the text's bytes go to the target unchanged.
class CDirectWriter final : public com::ComObject<IWriter> {
public:
    explicit CDirectWriter(IStream* target) : target_(target) {}

    HRESULT Write(const char16_t* text, ULONG count, ULONG* written) override {
        ULONG dummy = 0;
        if (!written) written = &dummy;
        *written = 0;
        if (count == 0) return S_OK;
        ULONG bytes = 0;
        // The target counts bytes and the caller units, so 10 bytes taken are reported as 5 units.
        HRESULT hr = target_->Write(text, count * 2, &bytes);
        *written = std::min(bytes / 2, count);
        return hr;
    }

private:
    ComPtr<IStream> target_;
};

// Every other encoding: a conversion step with the target stream as its sink. A high surrogate at the end
// of a call waits for the next call, so that a pair split between two calls is encoded whole.
class CConvertingWriter final : public com::ComObject<IWriter>, public CFinishingWriter {
public:
    CConvertingWriter(std::unique_ptr<CConversionStep> step, ULONG size, IStream* target)
        : target_(target), buffer_(std::move(step), size, target) {}
    // Sends on what is still held back or buffered. The result is lost here, so a caller who needs
    // it calls finish_Writing first.
    ~CConvertingWriter() override { finish_Writing(); }

    HRESULT Write(const char16_t* text, ULONG count, ULONG* written) override {
        ULONG dummy = 0;
        if (!written) written = &dummy;
        *written = 0;
        if (count == 0) return S_OK;
        if (!text) return E_POINTER;
        return guard([&] {
            ULONG start = 0;
            // With D83D pending, the text DE00 0041 converts the joined pair and starts at 1; the
            // text 0041 converts D83D alone and starts at 0. pending_ is cleared only after the
            // conversion, so it is kept if that throws.
            if (pending_) {
                char16_t pair[2] = {pending_, text[0]};
                bool joined = is_Low(text[0]);
                convert_All(pair, joined ? 2 : 1);
                pending_ = 0;
                start = joined ? 1 : 0;
            }
            ULONG end = count;
            // For 0041 D83D end becomes 1: one unit is converted, D83D is held, and both are
            // reported as written.
            if (end > start && is_High(text[end - 1])) pending_ = text[--end];
            std::size_t consumed =
                buffer_.write(reinterpret_cast<const BYTE*>(text + start), (end - start) * 2);
            ULONG units = static_cast<ULONG>(consumed / 2);
            // What the step left (a sequence iconv waits to complete) stays with the buffered writer above.
            *written = start + units + (start + units == end && pending_ ? 1 : 0);
            // The step stopped before the held unit, which was not reported as written. The caller
            // still has it to offer again, and keeping it here too would encode it twice.
            if (start + units != end) pending_ = 0;
            return S_OK;
        });
    }

    HRESULT finish_Writing() override {
        return guard([&] {
            if (pending_) {
                char16_t alone = pending_;
                // Cleared before converting, so that a second finish, such as the destructor's,
                // does not send the unit again even if this conversion throws.
                pending_ = 0;
                convert_All(&alone, 1);
            }
            buffer_.finish();
            return S_OK;
        });
    }

private:
    void convert_All(const char16_t* units, ULONG n) {
        buffer_.write(reinterpret_cast<const BYTE*>(units), n * 2);
    }

    // Declared before buffer_, so it is released after the buffer that uses its plain pointer is
    // destroyed.
    ComPtr<IStream> target_;
    CStreamSinkBuffer buffer_;
    char16_t pending_ = 0;
};

// The writer of an encoding and the mark written before its text.
struct WriterChoice {
    ComPtr<IWriter> writer;
    const ByteOrderMark* mark = nullptr;
};

WriterChoice choose_Writer(IStream* target, const char16_t* encoding, ULONG size) {
    CCodePages& registry = CCodePages::get();
    const char16_t* canonical = encoding ? registry.lookup(encoding) : registry.get_Default();
    if (!canonical) {
        log_Error("Unknown characterset: " + tavlog::to_Utf8(encoding ? encoding : u"(null)"));
        throw E_FAIL;
    }
    WriterChoice choice;
    auto converting = [&](std::unique_ptr<CConversionStep> step) {
        choice.writer = com::make_object<CConvertingWriter>(std::move(step), size, target);
    };
    // Names are compared by address, not by text, so the registry must return the same pointer for
    // the same encoding each time.
    if (canonical == registry.get_Utf16Le()) {
        choice.writer = com::make_object<CDirectWriter>(target);
        choice.mark = registry.byteOrderMarkOf(canonical);
    } else if (canonical == registry.get_Utf16Be()) {
        converting(make_SwapStep());
        choice.mark = registry.byteOrderMarkOf(canonical);
    } else if (canonical == registry.get_Utf8()) {
        converting(make_Utf8EncodeStep());
        choice.mark = registry.byteOrderMarkOf(canonical);
    } else if (canonical == registry.get_Utf7()) {
        // UTF-7 and ANSEL leave the mark null, so make_StreamWriter writes nothing before their
        // text.
        converting(make_Utf7EncodeStep());
    } else if (canonical == registry.get_Ansel()) {
        converting(make_AnselEncodeStep());
    } else if (int codePage = registry.codePage(canonical); codePage != -1) {
        auto step = wincp::is_ValidCodePage(static_cast<UINT>(codePage))
                        ? make_CodePageEncodeStep(static_cast<UINT>(codePage))
                        : nullptr;
        if (!step) {
            streams::log_Failed();
            throw E_FAIL;
        }
        converting(std::move(step));
        choice.mark = registry.byteOrderMarkOf(registry.nameOfCodePage(codePage));
    } else {
        // Reached when the registry has no code page number (-1) for the name; iconv then converts
        // from UTF-16LE to the encoding.
        auto conversion = std::make_unique<CIconv>();
        if (!conversion->open(canonical, registry.get_Utf16Le())) {
            streams::log_Failed();
            throw E_FAIL;
        }
        converting(make_IconvStep(std::move(conversion), 2));
        choice.mark = registry.byteOrderMarkOf(canonical);
    }
    return choice;
}

// Writes a new stream writer for each target; the encoding's mark starts each document.
class CResettableStreamWriter final : public com::ComObject<IResettableWriter> {
public:
    // named_ keeps a null name apart from an empty one, as null selects the default encoding. The
    // name is copied here but looked up in reset_Writer, so an unknown one fails there.
    CResettableStreamWriter(const char16_t* encoding, ULONG bufferSize)
        : named_(encoding != nullptr), name_(encoding ? encoding : u""), bufferSize_(bufferSize) {}

    HRESULT Write(const char16_t* text, ULONG count, ULONG* written) override {
        if (!writer_) {
            if (written) *written = 0;
            return E_FAIL;
        }
        return writer_->Write(text, count, written);
    }

    HRESULT reset_Writer(IStream* target) override {
        // The old writer goes first, so a failed reset leaves none and later writes return E_FAIL.
        // Its closing result is not seen here; close_Writer returns it.
        writer_ = nullptr;
        if (!target) return E_INVALIDARG;
        return make_StreamWriter(writer_, target, named_ ? name_.c_str() : nullptr, bufferSize_);
    }

    HRESULT close_Writer() override {
        if (!writer_) return S_OK;
        HRESULT hr = writer_->close();
        // Dropped even when closing fails, so a repeated call returns S_OK.
        writer_ = nullptr;
        return hr;
    }

private:
    bool named_;
    std::u16string name_;
    ULONG bufferSize_;
    ComPtr<CBufferedWriter> writer_;
};

}  // namespace

HRESULT make_StreamWriter(ComPtr<CBufferedWriter>& out, IStream* target, const char16_t* encoding,
                          ULONG bufferSize) {
    out = nullptr;
    if (!target) return E_INVALIDARG;
    bufferSize = text_BufferSize(bufferSize);
    HRESULT hr = guard([&] {
        WriterChoice choice = choose_Writer(target, encoding, bufferSize);
        // The mark is already in the target's encoding, so it bypasses the conversion. It goes out
        // before the caller can get a writer and so precedes the text.
        if (choice.mark) check(write_All(target, choice.mark->bytes, choice.mark->length));
        out = com::make_object<CBufferedWriter>(choice.writer.Get(), bufferSize);
        return S_OK;
    });
    if (FAILED(hr)) streams::log_Failure(hr);
    return hr;
}

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateStreamWriterW(IWriter** out, IStream* target, const char16_t* encoding, ULONG bufferSize) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<CBufferedWriter> writer;
    HRESULT hr = make_StreamWriter(writer, target, encoding, bufferSize);
    // Detach passes the reference to the caller, who must release it; on failure *out stays null.
    if (SUCCEEDED(hr)) *out = writer.Detach();
    return hr;
}

HRESULT CreateStdStreamWriter(IWriter** out, IStream* target, ULONG bufferSize) {
    return CreateStreamWriterW(out, target, nullptr, bufferSize);
}

HRESULT CreateResettableStreamWriter(IResettableWriter** out, const char16_t* encoding, ULONG bufferSize) {
    return make_Export<CResettableStreamWriter>(out, encoding, bufferSize);
}

HRESULT CreateStdResettableStreamWriter(IResettableWriter** out, ULONG bufferSize) {
    return make_Export<CResettableStreamWriter>(out, nullptr, bufferSize);
}

}  // extern "C"
