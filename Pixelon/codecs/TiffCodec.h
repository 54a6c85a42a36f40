// TIFF files (.tif, .tiff) through libtiff: every pixel type, several pages, palettes. Reading selects the
// pages in turn; every write adds one page (Deflate, one strip).
#pragma once

#include <memory>
#include <string>

#include "Pixelon/codecs/CCodec.h"
#include "Pixelon/codecs/TiffSupport.h"

namespace pixelon {

class CTiffCodec final : public CCodec {
public:
    explicit CTiffCodec(bool forWriting) : writing_(forWriting) {}
    ~CTiffCodec() override;
    bool open(const char16_t* path) override;
    bool close() override;
    const char16_t* get_Extension() const override { return u".tif"; }
    const char16_t* get_Notice() const override { return get_VersionText(); }
    const char16_t* get_VersionText() const override;
    bool get_Version(int* major, int* minor) const override;
    bool read_Rgba(int width, int height, Rows rows) override;
    bool read_Typed(int width, int height, int type, Rows rows) override;
    bool read_Indexed(int width, int height, Rows rows) override;
    bool write_Rgba(int width, int height, Rows rows) override;
    bool write_Typed(int width, int height, int type, Rows rows) override;
    bool write_Indexed(int width, int height, Rows rows) override;
    // Reading: makes page n current; false (and no current page) past the last one.
    bool select_Page(int n);

    int get_PageCount() const { return pageCount_; }
    int get_CurrentPage() const { return currentPage_; }
    void set_Description(std::u16string text) { description_ = std::move(text); }

private:
    // Samples of one value each, in one contiguous strip layout: what raw typed reads can fill.
    bool is_RawReadable() const;
    bool write_Page(int width, int height, int type, Rows rows, int photometric);

    bool writing_;
    std::unique_ptr<TIFF, TiffCloser> tif_;
    std::u16string description_;
    int pageCount_ = 0;
    int currentPage_ = -1;
    int samplesPerPixel_ = 0;
    bool tiled_ = false;
    bool separatePlanes_ = false;
};

// The pixel type of a page's sample format and bits per sample (0 when none matches).
int tiff_PixelType(int sampleFormat, int bitsPerSample);
// Bytes of one value of a pixel type (0 for none; 1 for RGBA samples).
int tiff_TypeBytes(int type);

}  // namespace pixelon
