// Stream readers: bytes of a stream in a chosen encoding as UTF-16 text.
//
// A reader is a chain of three: the buffered reader the caller receives, the decoding reader with the source
// window and the encoding's conversion step, and the source stream. The encoding is chosen once from the
// first bytes: a byte-order mark, a caller's detector, a given name, or a UTF-16 test with the ANSI code page
// as the last resort.
#include "platform/com/StaticObject.h"
#include "streams/BufferedObjects.h"
#include "streams/Buffers.h"
#include "streams/CodePages.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"
#include "streams/WinCodePages.h"

namespace streams {

namespace {

constexpr ULONG kLongestMark = 4;

class CDecodingReader final : public com::ComObject<IReader, ICharsetDetector> {
public:
    CDecodingReader(IStream* source, ULONG bufferSize) : window_(source, bufferSize) {}

    // Chooses the encoding from the first bytes and makes the conversion step.
    void open(ICharsetDetector* detector) {
        CCodePages& registry = CCodePages::get();
        const char16_t* name = registry.get_Default();
        // The detection sees at least the longest byte-order mark, even from a source that trickles.
        if (window_.refill()) {
            while (window_.get_Available() < kLongestMark && window_.refill()) {
            }
            const char16_t* found = nullptr;
            ULONG skip = 0;
            const BYTE* data = window_.get_Unread();
            ULONG length = window_.get_Available();
            HRESULT hr = detector ? detector->detect_Charset(&found, &skip, data, length, this)
                                  : detect_Charset(&found, &skip, data, length, nullptr);
            if (hr == S_OK) {
                name = found;
                window_.skip(skip);
            } else if (length >= 2 && data[0] != 0 && data[1] == 0) {
                name = u"UTF-16LE";
            } else if (length >= 2 && data[0] == 0 && data[1] != 0) {
                name = u"UTF-16BE";
            } else {
                name = registry.lookup(u"WINDOWS-" + text_Number(wincp::get_ACP()));
            }
        }
        make_Step(name);
    }

    HRESULT Read(char16_t* buffer, ULONG count, ULONG* read) override {
        ULONG dummy = 0;
        if (!read) read = &dummy;
        *read = 0;
        if (count == 0) return S_OK;
        if (!buffer) return E_POINTER;
        if (FAILED(failure_)) return failure_;
        std::size_t produced = 0;
        HRESULT hr = engine_->convert(reinterpret_cast<BYTE*>(buffer), std::size_t(count) * 2, produced);
        *read = static_cast<ULONG>(produced / 2);
        if (FAILED(hr)) return hr;
        return *read ? S_OK : S_FALSE;
    }

    // The built-in detection: a byte-order mark.
    HRESULT detect_Charset(const char16_t** name, ULONG* skip, const BYTE* data, ULONG length,
                           ICharsetDetector* next) override {
        return CCodePages::detectByteOrderMark(data, length, name, skip);
    }

private:
    static std::u16string text_Number(UINT number) {
        std::u16string digits;
        do
            digits.insert(digits.begin(), char16_t(u'0' + number % 10));
        while (number /= 10);
        return digits;
    }

    void make_Step(const char16_t* name) {
        CCodePages& registry = CCodePages::get();
        const char16_t* canonical = registry.lookup(name);
        if (!canonical) {
            std::u16string shown = name ? name : u"(null)";
            log_Error("Unknown characterset: " + tavlog::to_Utf8(shown));
            failure_ = STG_E_READFAULT;
            return;
        }
        std::unique_ptr<CConversionStep> step;
        int codePage = registry.singleByteCodePage(canonical);
        if (canonical == registry.get_Utf16Le())
            step = make_CopyStep();
        else if (canonical == registry.get_Utf16Be())
            step = make_SwapStep();
        else if (canonical == registry.get_Utf8())
            step = make_Utf8DecodeStep();
        else if (canonical == registry.get_Utf7())
            step = make_Utf7DecodeStep();
        else if (canonical == registry.get_Ansel())
            step = make_AnselDecodeStep();
        else if (codePage != -1)
            step = make_CodePageDecodeStep(static_cast<UINT>(codePage));
        if (!step) {
            auto conversion = std::make_unique<CIconv>();
            if (conversion->open(registry.get_Utf16Le(), canonical))
                step = make_IconvStep(std::move(conversion), 1);
        }
        if (!step) {
            failure_ = streams::log_Failure(E_FAIL);
            return;
        }
        engine_ = std::make_unique<CConvertingInBuffer>(std::move(step), window_);
    }

    CBufferedInputStreamOnIStream window_;
    std::unique_ptr<CConvertingInBuffer> engine_;
    HRESULT failure_ = S_OK;
};

// The detector of CreateStreamReaderW: a byte-order mark wins, else the given name.
class CFixedNameDetector final : public com::StaticObject<com::ComObject<ICharsetDetector>> {
public:
    explicit CFixedNameDetector(const char16_t* name) : name_(name) {}

    HRESULT detect_Charset(const char16_t** name, ULONG* skip, const BYTE* data, ULONG length,
                           ICharsetDetector* next) override {
        HRESULT hr = next ? next->detect_Charset(name, skip, data, length, nullptr) : S_FALSE;
        if (hr == S_OK || !name_) return hr;
        *name = name_;
        *skip = 0;
        return S_OK;
    }

private:
    const char16_t* name_;
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateStreamReaderCallback(IReader** out, IStream* source, ICharsetDetector* detector,
                                   ULONG bufferSize) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!source) return E_INVALIDARG;
    bufferSize = text_BufferSize(bufferSize);
    return streams::guard_Export([&] {
        auto decoder = com::make_object<CDecodingReader>(source, bufferSize);
        decoder->open(detector);
        auto reader = com::make_object<CBufferedReader>(static_cast<IReader*>(decoder.Get()), bufferSize);
        *out = reader.Detach();
        return S_OK;
    });
}

HRESULT CreateStreamReaderW(IReader** out, IStream* source, const char16_t* encoding, ULONG bufferSize) {
    CFixedNameDetector detector(encoding);
    return CreateStreamReaderCallback(out, source, &detector, bufferSize);
}

HRESULT CreateStdStreamReader(IReader** out, IStream* source, ULONG bufferSize) {
    return CreateStreamReaderCallback(out, source, nullptr, bufferSize);
}

HRESULT CreateAnsiStreamReader(IReader** out, IStream* source, ULONG bufferSize) {
    return CreateStreamReaderW(out, source, CCodePages::get().get_Default(), bufferSize);
}

}  // extern "C"
