#include "Pixelon/formats/video/CVideoFramePicture.h"

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/model/CRgbImg.h"
#include "platform/media/framegrabber.h"
#include "platform/media/probe.h"

namespace pixelon {

CVideoFramePicture::CVideoFramePicture(const char16_t* path) : CImagePicture(path) {
    grabResult_ = grab(path);
}

CVideoFramePicture::~CVideoFramePicture() {
    duration_ = 0;
    rate_ = 0;
    if (device_) device_->destroy();
    if (bitmap_) bitmap_->destroy();
}

// The DirectShow filter graph of Windows becomes one run of the frame grabber: it decodes from position 0 and
// hands back the first frame as top-down RGB; it has no video window to hide. The stream's duration and rate
// come from a probe of the file before, which does not decide the grab: they stay 0 when it fails.
HRESULT CVideoFramePicture::grab(const char16_t* path) {
    duration_ = 0;
    rate_ = 0;
    bitmap_ = NewRgbImg();
    if (!bitmap_) return E_OUTOFMEMORY;
    if (!path) return E_INVALIDARG;

    media::StreamTimes times;
    if (SUCCEEDED(media::probe_Times(path, times))) {
        duration_ = times.duration;
        rate_ = times.rate;
    }
    media::Frame frame;
    const HRESULT hr = media::grab_FirstFrame(path, frame, get_Ceiling() / 4);
    if (FAILED(hr)) return hr;

    RowsHolder rows(new_Rows32(frame.width, frame.height));
    if (!rows) return E_OUTOFMEMORY;
    const std::uint8_t* source = frame.rgb.data();
    for (int y = 0; y < frame.height; ++y) {
        BYTE* row = rows.get()[y];
        for (int x = 0; x < frame.width; ++x, source += 3) {
            row[4 * x] = source[0];
            row[4 * x + 1] = source[1];
            row[4 * x + 2] = source[2];
            row[4 * x + 3] = 255;
        }
    }
    if (!bitmap_->attach_Rows(rows.get(), frame.width, frame.height)) return E_FAIL;
    frame_.reset(rows.release());
    return S_OK;
}

HRESULT CVideoFramePicture::get_Size(int* width, int* height) {
    if (!bitmap_) return E_FAIL;
    if (width) *width = bitmap_->get_Width();
    if (height) *height = bitmap_->get_Height();
    return S_OK;
}

HRESULT CVideoFramePicture::get_Bits(void** rows) {
    if (!rows) return E_INVALIDARG;
    *rows = is_Valid() ? frame_.get() : nullptr;
    return S_OK;
}

HRESULT CVideoFramePicture::load_File(const char16_t*) {
    return E_NOTIMPL;
}

HRESULT CVideoFramePicture::draw(HDC dc, const RECT* bounds) {
    if (!bounds || !is_Valid()) return E_FAIL;
    CRgbImg* copy = device_Copy();
    if (!copy) return E_FAIL;
    return copy->draw_Dib(dc, bounds->left, bounds->top, bounds->right - bounds->left,
                          bounds->bottom - bounds->top)
               ? S_OK
               : E_FAIL;
}

bool CVideoFramePicture::is_Valid() {
    return frame_ && bitmap_ && bitmap_->is_Valid() && SUCCEEDED(grabResult_);
}

CRgbImg* CVideoFramePicture::device_Copy() {
    if (device_) return device_;
    CRgbImg* copy = bitmap_->clone();
    if (!copy) return nullptr;
    if (!copy->flip() || !copy->swap_RedBlue()) {
        copy->destroy();
        return nullptr;
    }
    device_ = copy;
    return device_;
}

}  // namespace pixelon
