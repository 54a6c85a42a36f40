// The program's splash picture: the library's photograph (ZIP resource 9090) with the product name, the
// version and an information box drawn over it, shown by the image library's splash window.
#pragma once

#include "platform/com/hresult.h"
#include "platform/gdi/gdi_types.h"

inline constexpr int kZipSplashPicture = 9090;
inline constexpr int kSplashWidth = 640;
inline constexpr int kSplashHeight = 480;

// A new 640 x 480 bitmap with the splash picture and its background colour (the picture's first pixel);
// the caller owns the bitmap. The archive's, entry's or picture's failure is the answer, no bitmap then.
// The picture is the first "*.tif" of the library's ZIP resource `archive`.
HRESULT paint_Splash(HBITMAP* bitmap, COLORREF* background, int archive = kZipSplashPicture);

// Paints the splash and hands it to the splash window for `milliseconds`. A failure is logged as
// "DisplaySplashScreen failed, reason: ..." and answered; nothing is shown then.
HRESULT show_Splash(unsigned milliseconds);
