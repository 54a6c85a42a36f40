// A child started at once: the stream writes its standard input, and a caller's sink receives its outputs on
// two pump threads. The last Release ends the input and waits for both outputs and the child.
#include "streams/Guard.h"
#include "streams/RedirectPipes.h"

namespace streams {

namespace {

class CChildInputStream final : public CStreamBase {
public:
    CChildInputStream(IPipeSink* sink, ULONG bufferSize) : pipes_(sink, bufferSize) {}
    ~CChildInputStream() override { pipes_.finish(); }

    HRESULT start(const char16_t* program, const char16_t* arguments) {
        return pipes_.start(program, arguments);
    }

    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        return pipes_.write(buffer, count, written) ? S_OK : S_FALSE;
    }

private:
    CRedirectPipes pipes_;
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateRedirectProcessW(IStream** out, const char16_t* program, const char16_t* arguments,
                                          IPipeSink* sink, ULONG bufferSize) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!sink) return E_INVALIDARG;
    ComPtr<CChildInputStream> stream;
    HRESULT hr = guard([&] {
        stream = com::make_object<CChildInputStream>(sink, bufferSize);
        return stream->start(program, arguments);
    });
    if (FAILED(hr)) return hr == E_OUTOFMEMORY ? E_INVALIDARG : hr;
    *out = stream.Detach();
    return S_OK;
}
