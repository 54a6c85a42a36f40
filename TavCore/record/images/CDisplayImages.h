// The two smallest pictures: an icon of the core library, and an image file decoded on first use and kept
// decoded until release_Image.
#pragma once

#include <memory>

#include "TavCore/record/images/CPicturePair.h"
#include "platform/com/ComObject.h"
#include "platform/com/bstr.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/icon.h"
#include "streams/stringable.h"

class CImage;

namespace pixelon {
class CRgbImg;
}

// The base of pictures that draw and give their rows at one size: the scaled forms answer as the plain ones.
template <class... Faces>
class CPlainDisplayImage : public com::ComObject<IDisplayImage, Faces...> {
public:
    HRESULT get_Dimensions(int* width, int* height) override { return this->get_Size(width, height); }
    HRESULT get_Data(void** rows) override { return this->get_Rows(rows); }
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override { return this->draw(dc, bounds); }
};

class CIconImage : public CPlainDisplayImage<> {
public:
    // The icon is not destroyed with the object: resource icons are shared.
    explicit CIconImage(HICON icon) : icon_(icon) {}

    HRESULT is_Empty() override;
    // An icon has no file: null and E_NOTIMPL.
    HRESULT get_Path(BSTR* path) override;
    HRESULT get_FileName(BSTR* name) override;
    HRESULT get_Size(int* width, int* height) override;
    HRESULT get_Rows(void** rows) override;
    HRESULT draw(HDC dc, const RECT* bounds) override;
    HRESULT release_Image() override;

private:
    HICON icon_;
};

class CFileImage : public CPlainDisplayImage<IStringable> {
public:
    explicit CFileImage(const char16_t* path);

    HRESULT is_Empty() override;
    // The stored path itself, owned by the object.
    HRESULT get_Path(BSTR* path) override;
    HRESULT get_FileName(BSTR* name) override;
    HRESULT get_Size(int* width, int* height) override;
    HRESULT get_Rows(void** rows) override;
    HRESULT draw(HDC dc, const RECT* bounds) override;
    HRESULT release_Image() override;

    HRESULT get_String(const char16_t** text) override;

private:
    struct ImageDeleter {
        void operator()(pixelon::CRgbImg* image) const;
    };

    // The decoded image, read now when there is none yet; null when the file cannot be read.
    pixelon::CRgbImg* decoded();

    com::Bstr path_;
    std::unique_ptr<pixelon::CRgbImg, ImageDeleter> image_;
};

// Two icons as one picture: a picture pair whose icons keep fixed places. In mode 1 (a family's partners)
// side by side, each in its half, the first on the left; in any other mode the second over the first.
class CPairedIcon : public CPicturePair {
public:
    CPairedIcon(IDisplayImage* first, IDisplayImage* second, BYTE mode);

    HRESULT get_Size(int* width, int* height) override;
    HRESULT draw(HDC dc, const RECT* bounds) override;
    HRESULT get_Dimensions(int* width, int* height) override { return get_Size(width, height); }
    HRESULT draw_Scaled(HDC dc, const RECT* bounds) override { return draw(dc, bounds); }

private:
    BYTE mode_;
};

// Writes the full picture or its preview as a JPEG file.
bool save_ImageAsJpeg(CImage* image, const char16_t* path);
bool save_PreviewAsJpeg(CImage* image, const char16_t* path);
