// PNG decoding from and encoding into an IStream: a reader (interlaced files are decoded whole at open), a
// true-colour writer (row by row, not interlaced) and a 256-colour writer (collects the image, reduces it to
// a palette and writes it interlaced at close). Fatal libpng errors fail the call with E_FAIL.
#pragma once

#include <memory>

#include "Pixelon/codecs/PngSupport.h"
#include "Pixelon/pixels/Rows.h"
#include "Pixelon/readers/IImageReader.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/stream.h"

namespace pixelon {

class CPngStreamReader final : public com::ComObject<IImageReader> {
public:
    ~CPngStreamReader() override;
    HRESULT open(IUnknown* source) override;
    HRESULT close() override;
    HRESULT get_Size(int* width, int* height) override;
    HRESULT read_Rows(BYTE** rows, unsigned count, unsigned* done) override;

private:
    ComPtr<IStream> stream_;
    std::unique_ptr<CPngDecoder> decoder_;
    RowsHolder image_;  // the whole image of an interlaced file
    int position_ = 0;
};

class CPngStreamWriter final : public com::ComObject<IImageWriter> {
public:
    ~CPngStreamWriter() override;
    HRESULT open(IUnknown* target, int width, int height) override;
    HRESULT close() override;
    HRESULT write_Rows(BYTE** rows, unsigned count) override;

private:
    void destroy();
    ComPtr<IStream> stream_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    int height_ = 0;
    int position_ = 0;
};

class CPng8StreamWriter final : public com::ComObject<IImageWriter> {
public:
    ~CPng8StreamWriter() override;
    HRESULT open(IUnknown* target, int width, int height) override;
    HRESULT close() override;
    HRESULT write_Rows(BYTE** rows, unsigned count) override;

private:
    ComPtr<IStream> stream_;
    RowsHolder image_;
    int width_ = 0;
    int height_ = 0;
    int position_ = 0;
};

// A sink that writes to a stream and counts the bytes.
class CStreamSink final : public IPngSink {
public:
    explicit CStreamSink(IStream* stream) : stream_(stream) {}
    bool write(const BYTE* data, std::size_t size) override;
    ULONG get_Written() const { return written_; }

private:
    IStream* stream_;
    ULONG written_ = 0;
};

}  // namespace pixelon
