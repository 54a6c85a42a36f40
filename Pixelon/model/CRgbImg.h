// The true-colour image: 32-bit pixels held as an array of row pointers. A plain class, used by other
// libraries through its virtual operations (made by NewRgbImg, ended by destroy). Rows it allocates lie in
// one block; attached rows are the caller's and are never freed here.
#pragma once

#include <memory>
#include <vector>

#include "Pixelon/pixels/Rows.h"
#include "platform/gdi/gdi.h"
#include "platform/win/export.h"

struct IImage;
struct IUnknown;

namespace pixelon {

class CRgbImg {
public:
    CRgbImg();
    virtual void destroy();
    virtual Rows get_Rows() const { return rows_; }
    virtual int get_Width() const { return width_; }
    virtual int get_Height() const { return height_; }
    virtual bool is_Valid() const { return rows_ && width_ && height_; }
    virtual bool attach_Rows(Rows rows, int width, int height);
    virtual bool create(int width, int height);
    virtual bool copy_From(const CRgbImg* source);
    virtual CRgbImg* clone() const;
    virtual bool clear();
    virtual bool fill(DWORD value);
    virtual bool fill_Noise();
    virtual bool invert();
    virtual bool smooth(int strength);
    virtual bool stretch_Contrast();
    virtual bool resample_From(const CRgbImg* source, int flag);
    virtual bool fit_From(int width, int height, const CRgbImg* source, int flag);
    virtual bool resample_Into(const CRgbImg* source, int flag);
    virtual bool mirror();
    virtual bool flip();
    virtual bool swap_RedBlue();
    virtual bool draw_DibAt(HDC dc, int x, int y);
    virtual bool draw_Dib(HDC dc, int x, int y, int w, int h);
    virtual bool draw_At(HDC dc, int x, int y);
    virtual bool draw(HDC dc, int x, int y, int w, int h);
    virtual bool stretch_At(HDC dc, int x, int y);
    virtual bool stretch(HDC dc, int x, int y, int w, int h);
    virtual bool copy_ToClipboard();
    virtual const char16_t* get_FileFilter() const;
    virtual bool read_File(const char16_t* path);
    virtual bool read_FromObject(IUnknown* object);
    virtual bool write_File(const char16_t* path);
    virtual bool write_IndexedFile(const char16_t* path);
    virtual bool write_Metafile(const char16_t* path, int width, int height);
    virtual bool swap_RedBlueRows(Rows rows, Rows rows2, int width, int height);
    virtual bool swap_RedBlueRow(BYTE* row, BYTE* row2, int count);
    virtual bool get_Image(IImage** out, bool owns);
    virtual ~CRgbImg();

    const BITMAPINFOHEADER& get_Header() const { return header_; }

private:
    void free_Rows();
    void refresh_Header();
    // True when every row follows the one before it in one block.
    bool is_Contiguous() const;
    bool write_Through(const char16_t* path, bool indexed);

    BITMAPINFOHEADER header_{};
    int width_ = 0;
    int height_ = 0;
    Rows rows_ = nullptr;
    bool owns_ = false;
};

// The pixels as one packed DIB block (header, then each row's width × 4 bytes in turn), read row by row.
std::vector<BYTE> pack_Dib(const CRgbImg& image);

}  // namespace pixelon

extern "C" TAV_EXPORT pixelon::CRgbImg* NewRgbImg();

namespace pixelon {

// An image made by NewRgbImg, ended by its destroy.
struct RgbImgDeleter {
    void operator()(CRgbImg* image) const {
        if (image) image->destroy();
    }
};
using RgbImgPtr = std::unique_ptr<CRgbImg, RgbImgDeleter>;

inline RgbImgPtr new_RgbImg() {
    return RgbImgPtr(NewRgbImg());
}

}  // namespace pixelon
