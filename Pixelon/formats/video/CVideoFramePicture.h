// A still picture of a video file: its first frame, grabbed when the picture is made and kept in top-down
// RGBA order as the picture's pixels.
#pragma once

#include <cstdint>

#include "Pixelon/pictures/CImagePicture.h"

namespace pixelon {

class CRgbImg;

class CVideoFramePicture : public CImagePicture {
public:
    // Grabs the first frame of the file; grab_Result says whether that worked.
    explicit CVideoFramePicture(const char16_t* path);

    HRESULT get_Size(int* width, int* height) override;
    // The grabbed frame, top row first.
    HRESULT get_Bits(void** rows) override;
    HRESULT load_File(const char16_t* path) override;
    HRESULT draw(HDC dc, const RECT* bounds) override;
    bool is_Valid() override;

    HRESULT grab_Result() const { return grabResult_; }
    // In 100-nanosecond units and as a playback rate; 0 while unknown.
    std::int64_t get_Duration() const { return duration_; }
    double get_Rate() const { return rate_; }

protected:
    ~CVideoFramePicture() override;

private:
    HRESULT grab(const char16_t* path);
    // The frame in device order (bottom-up BGRA) for drawing, made on first use.
    CRgbImg* device_Copy();

    CRgbImg* bitmap_ = nullptr;
    RowsHolder frame_;
    CRgbImg* device_ = nullptr;
    HRESULT grabResult_ = E_FAIL;
    std::int64_t duration_ = 0;
    double rate_ = 0;
};

}  // namespace pixelon
