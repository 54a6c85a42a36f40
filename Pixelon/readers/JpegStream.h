// JPEG decoding from and encoding into an IStream, row by row, through libjpeg with 512-byte buffers.
// Fatal libjpeg errors fail the call with E_FAIL; the source ends a stream that runs dry with an end-of-image
// marker.
#pragma once

#include <memory>

#include "Pixelon/readers/IImageReader.h"
#include "platform/com/ComObject.h"

namespace pixelon {

class CJpegStreamReader final : public com::ComObject<IImageReader> {
public:
    CJpegStreamReader();
    ~CJpegStreamReader() override;
    HRESULT open(IUnknown* source) override;
    HRESULT close() override;
    HRESULT get_Size(int* width, int* height) override;
    HRESULT read_Rows(BYTE** rows, unsigned count, unsigned* done) override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

class CJpegStreamWriter final : public com::ComObject<IImageWriter> {
public:
    CJpegStreamWriter();
    ~CJpegStreamWriter() override;
    HRESULT open(IUnknown* target, int width, int height) override;
    HRESULT close() override;
    HRESULT write_Rows(BYTE** rows, unsigned count) override;
    // Bytes written to the stream since open.
    ULONG get_Written() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    ULONG written_ = 0;
};

}  // namespace pixelon
