// Copying everything from one reader or stream to one writer or stream.
#include <algorithm>
#include <memory>
#include <new>

#include "streams/Buffers.h"
#include "streams/StreamLog.h"
#include "streams/WriteAll.h"

using namespace streams;

extern "C" {

// Copies until a read succeeds with no characters, so a short read does not end the loop. The
// block is sized in characters, and a `count` of zero selects the default size.
HRESULT CopyReaderToWriter(IWriter* to, IReader* from, ULONG count) {
    if (!to || !from) return E_INVALIDARG;
    if (count == 0) count = kDefaultBufferSize;
    std::unique_ptr<char16_t[]> block(new (std::nothrow) char16_t[count]);
    if (!block) return E_OUTOFMEMORY;
    for (;;) {
        ULONG read = 0;
        HRESULT hr = from->Read(block.get(), count, &read);
        // A failing source is not the end of the text: the copy is incomplete.
        if (FAILED(hr)) return streams::log_Failure(hr);
        if (read == 0) return S_OK;
        // The reported length is capped at the block's size, because `write_All` would otherwise
        // read past the end of the block.
        hr = write_All(to, block.get(), std::min(read, count));
        if (FAILED(hr)) return streams::log_Failure(hr);
    }
}

// Works in the caller's buffer and allocates nothing. The result of the last read is returned
// unchanged, whether it failed or merely delivered no bytes.
HRESULT CopyStreamToStreamBuffer(IStream* to, IStream* from, void* buffer, ULONG size) {
    if (!to || !from || !buffer || size == 0) return E_INVALIDARG;
    BYTE* block = static_cast<BYTE*>(buffer);
    for (;;) {
        ULONG read = 0;
        HRESULT hr = from->Read(block, size, &read);
        if (FAILED(hr) || read == 0) return hr;
        hr = write_All(to, block, std::min(read, size));
        if (FAILED(hr)) return streams::log_Failure(hr);
    }
}

// Null streams are turned down by `CopyStreamToStreamBuffer`, after the block has been allocated.
HRESULT CopyStreamToStream(IStream* to, IStream* from, ULONG size) {
    if (size == 0) size = kDefaultBufferSize;
    std::unique_ptr<BYTE[]> block(new (std::nothrow) BYTE[size]);
    if (!block) return E_OUTOFMEMORY;
    return CopyStreamToStreamBuffer(to, from, block.get(), size);
}

}  // extern "C"
