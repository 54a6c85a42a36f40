// One linked image file: a disk-cached preview (at most 128 pixels on the longer side, with the image's size
// and the file's time) and, loaded on demand, the full image. CImage is the handle other code keeps.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/com/ComPtr.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

struct IDisplayImage;

class CImageData {
public:
    CImageData();
    ~CImageData();
    CImageData(const CImageData&) = delete;
    CImageData& operator=(const CImageData&) = delete;

    bool load(const char16_t* path);
    bool CreatePreview(const char16_t* previewName, const char16_t* imagePath, ULONG stamp);
    bool CreatePreview(const char16_t* previewName, BYTE* const* rows, LONG width, LONG height, ULONG stamp);
    bool read_Preview(const char16_t* previewName, ULONG stamp);
    bool index_Rows();
    // "%s%08x.prv" from the user's own preview folder in the temporary folder and the path's hash, in the
    // general library's text ring; null when the folder cannot be had.
    static const char16_t* get_PreviewFileName(const char16_t* path);
    bool load_Reader(const char16_t* path);
    bool ensure_Reader();
    bool ensure_Preview();
    bool draw(HDC dc, LONG x, LONG y, LONG width, LONG height);
    bool draw_Scaled(HDC dc, LONG x, LONG y, LONG width, LONG height);
    bool reload();
    void clear();

    // The preview file's content: header and pixels.
    std::unique_ptr<BYTE[]> preview_;
    std::size_t previewSize_ = 0;
    // The thumbnail rows inside the preview, bottom row first.
    std::unique_ptr<BYTE*[]> rows_;
    bool loaded_ = false;
    // The image file's modification time in seconds since 1970.
    ULONG stamp_ = 0;
    std::u16string path_;
    com::ComPtr<IDisplayImage> reader_;
};

class CImage {
public:
    CImage();
    ~CImage();
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    bool load(const char16_t* path);
    // Whether the last load succeeded.
    bool is_Loaded() const;
    const char16_t* get_Path() const;
    const char16_t* get_PreviewFileName() const;
    LONG get_Width() const;
    LONG get_Height() const;
    LONG get_PreviewWidth() const;
    LONG get_PreviewHeight() const;
    BYTE* const* get_Data() const;
    bool draw(HDC dc, const RECT& rect);
    bool draw_Scaled(HDC dc, const RECT& rect);
    bool draw_Thumbnail(HDC dc, const RECT& rect);
    HRESULT query_Image(IUnknown** image);
    HRESULT get_ImageSize(LONG* width, LONG* height);
    HRESULT get_ImageBits(BYTE*** rows);
    BYTE** get_ImageRows(bool deviceOrder);
    bool release_Reader();
    bool reload();
    void clear();

    std::unique_ptr<CImageData> data_;
};
