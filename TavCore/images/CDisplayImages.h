// The two smallest pictures: an icon of the core library and an image file decoded on first use.
#pragma once

#include <memory>
#include <string>

#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/icon.h"
#include "platform/win/types.h"
#include "streams/stringable.h"

class CImage;
class CRgbImg;

class CIconImage : public IDisplayImage {
public:
    virtual ~CIconImage();

    LONG refs_ = 0;
    // Shared resource icons are not destroyed by the object.
    HICON icon_ = nullptr;
};

class CFileImage : public IDisplayImage, public IStringable {
public:
    virtual ~CFileImage();

    LONG refs_ = 0;
    std::u16string path_;
    CRgbImg* image_ = nullptr;
};

// Writes the full picture or its preview as a JPEG file.
bool save_ImageAsJpeg(CImage* image, const char16_t* path);
bool save_PreviewAsJpeg(CImage* image, const char16_t* path);
