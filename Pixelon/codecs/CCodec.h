// The base of every codec: a plain object (no reference count) that opens one file by path and moves rows of
// pixels between the file and memory. Rows are top-down; 32-bit rows hold red, green, blue, alpha; indexed
// rows one palette index a pixel. Every operation answers false on failure and never throws.
#pragma once

#include <memory>
#include <string>

#include "Pixelon/pixels/Rows.h"
#include "platform/win/types.h"

namespace pixelon {

// Pixel types of the typed transfers.
enum PixelType : int {
    PIXEL_NONE = 0,
    PIXEL_UINT8 = 1,
    PIXEL_INT8 = 2,
    PIXEL_UINT16 = 3,
    PIXEL_INT16 = 4,
    PIXEL_UINT32 = 5,
    PIXEL_INT32 = 6,
    PIXEL_FLOAT = 7,
    PIXEL_DOUBLE = 8,
    PIXEL_RGBA = 9,
};

// Receives (rows done, rows in all) after each row.
class IRowProgress {
public:
    virtual void on_Rows(int done, int total) = 0;

protected:
    ~IRowProgress() = default;
};

// 256 entries, red in the low byte, then green, blue and the fourth byte.
using Palette = DWORD[256];

class CCodec {
public:
    virtual ~CCodec();
    // Stores the path (with the default extension when the path holds no dot); derived codecs then open
    // the file.
    virtual bool open(const char16_t* path);
    virtual bool reopen();
    virtual bool close();
    virtual bool release();
    virtual const char16_t* get_Extension() const { return u"."; }
    virtual const char16_t* get_Notice() const { return u""; }
    virtual bool get_Version(int* major, int* minor) const;
    virtual const char16_t* get_VersionText() const { return u"unknown version"; }
    virtual int get_Width() const { return width_; }
    virtual int get_Height() const { return height_; }
    virtual void report_Warning(const char16_t* module, const char16_t* message);
    virtual void report_Error(const char16_t* module, const char16_t* message);
    virtual IRowProgress* set_Progress(IRowProgress* sink);
    virtual bool read_Rgba(int width, int height, Rows rows);
    virtual bool write_IndexedAsRgba(int width, int height, Rows rows);
    virtual bool write_Rgba(int width, int height, Rows rows);
    virtual bool read_RgbaViaIndexed(int width, int height, Rows rows);
    virtual bool write_RgbaQuantized(int width, int height, Rows rows);
    virtual bool read_Typed(int width, int height, int type, Rows rows) { return false; }
    virtual bool write_Typed(int width, int height, int type, Rows rows) { return false; }
    virtual bool read_Indexed(int width, int height, Rows rows) { return false; }
    virtual bool write_Indexed(int width, int height, Rows rows) { return false; }

    const std::u16string& get_Path() const { return path_; }
    // The palette, made as a grey ramp on first use; null only when memory runs out.
    DWORD* get_Palette();
    void set_Palette(const DWORD* entries);
    int get_PixelType() const { return pixelType_; }

protected:
    CCodec();
    void report_Progress(int done, int total) {
        if (progress_) progress_->on_Rows(done, total);
    }
    // The typed write of the BMP and GIF codecs: 8-bit types as they are, 16-bit and floating-point types
    // scaled to 8 bits; all through write_Indexed.
    bool write_TypedAsIndexed(int width, int height, int type, Rows rows);
    // The size the caller names matches the open image's, and rows are given.
    bool matches(int width, int height, Rows rows) const {
        return rows && width == width_ && height == height_ && width > 0 && height > 0;
    }

    std::u16string path_;
    std::u16string userName_;
    std::u16string loginName_;
    int width_ = 0;
    int height_ = 0;
    int pixelType_ = PIXEL_NONE;
    std::unique_ptr<DWORD[]> palette_;
    IRowProgress* progress_ = nullptr;
};

// Scales one value of a 16-bit or floating-point type to 0..255 as the typed writes do.
BYTE scale_ToByte(int type, const BYTE* row, int x);

// Reads "<prefix>%d.%d" from a version text.
bool scan_Version(const char16_t* text, const char* format, int* major, int* minor);

}  // namespace pixelon
