// What every use of libpng shares: read and write structures whose fatal errors are logged and jump back to
// a recovery point, the colour conversion every reader applies, and whole-image writes to any byte sink.
// Guarded calls run in a small frame that must create nothing needing unwinding (errors leave it by longjmp).
#pragma once

#include <csetjmp>
#include <cstdio>

#include <png.h>

#include "Pixelon/pixels/Rows.h"

struct IStream;

namespace pixelon {

template <class Call>
bool png_Guarded(png_structp png, Call&& call) {
    if (setjmp(png_jmpbuf(png))) return false;
    call();
    return true;
}

// Where a decoder reads from: a file or a stream.
class CPngDecoder {
public:
    CPngDecoder() = default;
    ~CPngDecoder();
    CPngDecoder(const CPngDecoder&) = delete;
    CPngDecoder& operator=(const CPngDecoder&) = delete;

    // Reads the signature and the header; false for anything that is not a PNG of an allowed size.
    bool begin(std::FILE* file);
    bool begin(IStream* stream);
    int get_Width() const { return width_; }
    int get_Height() const { return height_; }
    // The passes of the interlace method (1 when not interlaced); valid after begin.
    int get_Passes() const { return passes_; }
    // Every pixel as red, green, blue and alpha (255 where the file has no transparency).
    bool read_Image(Rows rows);
    bool read_Rows(Rows rows, unsigned count);

private:
    bool start();

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int passes_ = 1;
};

// A target of whole-image writes.
class IPngSink {
public:
    virtual bool write(const BYTE* data, std::size_t size) = 0;

protected:
    ~IPngSink() = default;
};

// Writes an RGB image from 32-bit rows (fourth bytes dropped), compression level 9.
bool png_WriteRgb(IPngSink& sink, Rows rows, int width, int height, bool interlaced);
// Writes an 8-bit palette image; transparentIndex (or -1) gets a tRNS entry of alpha 0.
bool png_WriteIndexed(IPngSink& sink, Rows indices, int width, int height, const DWORD* palette,
                      int paletteSize, int transparentIndex, bool interlaced);

// A write structure whose data goes to an IStream; used by the row-wise stream writer.
png_structp png_CreateStreamWriter(IStream* stream, png_infop* info);

// "libpng <version>" of the linked library.
const char* png_LinkedVersion();

}  // namespace pixelon
