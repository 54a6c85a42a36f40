/*
 * Paints into a bitmap the size of the painted part and transfers it to the target in the
 * destructor; dc_ equal to target_ marks direct painting, which leaves nothing to copy or free.
 */
#include "TavDlgX/windows/MemDC.h"

#include "platform/gdi/gdi.h"

CMemDC::CMemDC(HDC target, const RECT* rect) : target_(target), dc_(target) {
    if (!target || GetDeviceCaps(target, TECHNOLOGY) == DT_RASPRINTER) return;
    if (rect)
        rect_ = *rect;
    else
        GetClipBox(target, &rect_);
    dc_ = CreateCompatibleDC(target);
    bitmap_ = CreateCompatibleBitmap(target, rect_.right - rect_.left, rect_.bottom - rect_.top);
    if (!dc_ || !bitmap_) {
        if (dc_) DeleteDC(dc_);
        if (bitmap_) DeleteObject(bitmap_);
        dc_ = target;
        bitmap_ = nullptr;
        return;
    }
    previous_ = SelectObject(dc_, bitmap_);
    // Callers keep using target coordinates: with rect_ starting at (100, 50), that point falls on
    // bitmap pixel (0, 0).
    SetWindowOrgEx(dc_, rect_.left, rect_.top, nullptr);
    offScreen_ = true;
    HBRUSH background = CreateSolidBrush(GetBkColor(target));
    FillRect(dc_, &rect_, background);
    DeleteObject(background);
}

CMemDC::~CMemDC() {
    if (dc_ == target_) return;
    if (offScreen_)
        BitBlt(target_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, dc_,
               rect_.left, rect_.top, SRCCOPY);
    // A bitmap still selected into a device context cannot be deleted.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
}

CAlphaMemDC::~CAlphaMemDC() {
    if (!offScreen_) return;
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, alpha_, 0};
    const int width = rect_.right - rect_.left, height = rect_.bottom - rect_.top;
    // This runs before the base destructor; if blending fails, offScreen_ stays set and the base
    // copies the bitmap opaquely.
    if (AlphaBlend(target_, rect_.left, rect_.top, width, height, dc_, rect_.left, rect_.top, width, height,
                   blend))
        offScreen_ = false;
}
