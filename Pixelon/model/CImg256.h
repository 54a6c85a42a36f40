// Draws true-colour rows on displays of 256 colours or fewer: the rows become an 8-bit bitmap over one shared
// 6 × 6 × 6 colour cube with an ordered 8 × 8 dither, scaled to the target size on the way. The bitmap is
// kept for the next paint of the same rows at the same size.
#pragma once

#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/pixels/Rows.h"
#include "platform/gdi/gdi.h"
#include "platform/win/export.h"

namespace pixelon {

class CImg256 {
public:
    CImg256();
    CImg256(const CImg256&) = delete;
    CImg256& operator=(const CImg256&) = delete;

    virtual void destroy() { delete this; }
    // Frees the bitmap and forgets its source; true.
    virtual bool clear();
    // The next draw renders again (for callers that change the same rows in place); true.
    virtual bool forget_Source();
    // Realise the shared palette in the window: in the foreground, or in the background when another window
    // changed it. The result of releasing the window's context.
    virtual int realize_InWindow(HWND window);
    virtual int realize_OnChange(HWND window, HWND changingWindow);
    // A bottom-up BGRA image at its own size or scaled; false for a null image.
    virtual bool draw_ImageAt(HDC dc, int x, int y, CRgbImg* image);
    virtual bool draw_Image(HDC dc, int x, int y, int width, int height, CRgbImg* image);
    virtual bool draw_RowsAt(HDC dc, int x, int y, int width, int height, Rows rows);
    // Rows of sourceWidth × sourceHeight drawn at width × height; true when lines were drawn.
    virtual bool draw_Rows(HDC dc, int x, int y, int width, int height, Rows rows, int sourceWidth,
                           int sourceHeight);
    virtual ~CImg256();

private:
    bool render(int width, int height, Rows rows, int sourceWidth, int sourceHeight);

    struct Header {
        BITMAPINFOHEADER header;
        WORD colours[216];
    } bitmapInfo_{};
    int stride_ = 0;
    RowsHolder rows_;
    Rows sourceRows_ = nullptr;
};

}  // namespace pixelon

extern "C" TAV_EXPORT pixelon::CImg256* NewImg256();
