// The line parser: a writer that cuts the text written into it into lines at LF (a CR before the LF is not
// part of the line) and hands each line to a sink.
#include <string>

#include "streams/Guard.h"
#include "streams/LineEnds.h"
#include "streams/streams.h"

namespace streams {

namespace {

// The sink has no IID; it is held by its IUnknown face.
class CLineParser final : public com::ComObject<IResettableWriter> {
public:
    explicit CLineParser(ILineSink* sink) : sink_(sink) { sink_->AddRef(); }
    ~CLineParser() override { sink_->Release(); }

    HRESULT Write(const char16_t* text, ULONG count, ULONG* written) override {
        ULONG dummy = 0;
        if (!written) written = &dummy;
        *written = 0;
        if (count == 0) return S_OK;
        if (!text) return E_POINTER;
        return guard([&] {
            ULONG from = 0;
            for (;;) {
                const char16_t* lf = std::char_traits<char16_t>::find(text + from, count - from, kLineFeed);
                if (!lf) break;
                ULONG at = static_cast<ULONG>(lf - text);
                HRESULT hr;
                if (!pending_.empty()) {
                    pending_.append(text + from, at - from);
                    hr = deliver(pending_.data(), pending_.size());
                    pending_.clear();
                } else {
                    hr = deliver(text + from, at - from);
                }
                from = at + 1;
                if (hr != S_OK) {
                    *written = from;
                    return hr;
                }
            }
            pending_.append(text + from, count - from);
            *written = count;
            return S_OK;
        });
    }

    HRESULT reset_Writer(IStream* target) override {
        pending_.clear();
        return sink_->reset_Lines(target);
    }

    HRESULT close_Writer() override {
        if (!pending_.empty()) deliver(pending_.data(), pending_.size());
        return sink_->end_Lines();
    }

private:
    HRESULT deliver(const char16_t* line, std::size_t length) {
        if (length > 0 && line[length - 1] == kCarriageReturn) --length;
        return sink_->on_Line(line, static_cast<ULONG>(length));
    }

    ILineSink* sink_;
    std::u16string pending_;
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateLineParser(IResettableWriter** out, ILineSink* sink) {
    if (!sink) {
        if (out) *out = nullptr;
        return E_INVALIDARG;
    }
    return make_Export<CLineParser>(out, sink);
}
