// Windows bitmaps (.bmp). The reader parses core, info, V4 and V5 headers, bottom-up and top-down lines,
// uncompressed, RLE8 and 32-bit bit-field pixels; colour is read from 8, 24 and 32 bits per pixel. The writer
// writes 24-bit bottom-up bitmaps.
#pragma once

#include <vector>

#include "Pixelon/codecs/CCodec.h"

namespace pixelon {

class CBmpCodec : public CCodec {
public:
    const char16_t* get_Extension() const override { return u".bmp"; }
    const char16_t* get_Notice() const override { return u"Pixelon Windows bitmap codec"; }
    const char16_t* get_VersionText() const override { return u"1.0"; }
    bool get_Version(int* major, int* minor) const override;
};

class CBmpReader final : public CBmpCodec {
public:
    bool open(const char16_t* path) override;
    bool close() override;
    bool read_Rgba(int width, int height, Rows rows) override;
    bool read_Indexed(int width, int height, Rows rows) override;
    bool read_Typed(int width, int height, int type, Rows rows) override;

    int get_BitsPerPixel() const { return bitsPerPixel_; }

private:
    bool parse();
    bool decode_Rle8();
    // The bytes of line y from the top, or null when the file is too short.
    const BYTE* line_From_Top(int y) const;

    std::vector<BYTE> file_;
    std::vector<BYTE> rle_;  // RLE8 pixels decoded, bottom line first
    std::size_t pixelOffset_ = 0;
    std::size_t stride_ = 0;
    int bitsPerPixel_ = 0;
    bool topDown_ = false;
    bool bitFields_ = false;
    DWORD masks_[4] = {};
};

class CBmpWriter final : public CBmpCodec {
public:
    bool write_Rgba(int width, int height, Rows rows) override;
    bool write_Indexed(int width, int height, Rows rows) override { return false; }
    bool write_Typed(int width, int height, int type, Rows rows) override {
        return write_TypedAsIndexed(width, height, type, rows);
    }
};

}  // namespace pixelon
