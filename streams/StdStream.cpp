// A stream on the process's standard output, and the HTTP stream that does not exist.
#include <cstdio>

#include "streams/Guard.h"
#include "streams/StreamBase.h"

namespace streams {

namespace {

class CStdStream final : public CStreamBase {
public:
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        std::size_t got = count ? std::fread(buffer, 1, count, stdout) : 0;
        if (read) *read = static_cast<ULONG>(got);
        return S_OK;
    }
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        std::size_t put = count ? std::fwrite(buffer, 1, count, stdout) : 0;
        if (written) *written = static_cast<ULONG>(put);
        return S_OK;
    }
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateStdStream(IStream** out) {
    return make_Export<CStdStream>(out);
}

HRESULT CreateHTTPStream() {
    return E_FAIL;
}

}  // extern "C"
