// The line writer: text followed by CR LF.
#include "platform/text/text.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"
#include "streams/streams.h"

namespace streams {

namespace {

// Forwards text to a target writer unchanged, and ends a line by following the text with a second
// write that holds CR LF. A line is therefore not atomic: the target sees two separate calls, and
// the count handed back adds up both.
class CLineWriter final : public com::ComObject<ILineWriter> {
public:
    explicit CLineWriter(IWriter* target) : target_(target) {}

    HRESULT Write(const char16_t* text, ULONG count, ULONG* written) override {
        return target_->Write(text, count, written);
    }

    HRESULT WriteLn(const char16_t* text, ULONG count, ULONG* written) override {
        ULONG dummy = 0;
        if (!written) written = &dummy;
        *written = 0;
        ULONG part = 0;
        // An empty line skips the first call, so its text pointer is not looked at and may be
        // null.
        if (count > 0) {
            HRESULT hr = target_->Write(text, count, &part);
            if (FAILED(hr)) return streams::log_Failure(hr);
            *written += part;
        }
        part = 0;
        HRESULT hr = target_->Write(u"\r\n", 2, &part);
        // The count already holds the text here: for three units of text it stays 3 when the line
        // end fails and becomes 5 when it succeeds.
        if (FAILED(hr)) return streams::log_Failure(hr);
        *written += part;
        return hr;
    }

    HRESULT WriteLnStr(const char16_t* text, ULONG* written) override {
        return WriteLn(text, static_cast<ULONG>(text::length(text)), written);
    }

private:
    ComPtr<IWriter> target_;
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateLineWriter(ILineWriter** out, IWriter* target) {
    if (!target) {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    return make_Export<CLineWriter>(out, target);
}
