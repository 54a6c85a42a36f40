// The splash window object: shows a picture from a file or a module's resources in a small top-most window
// for a time, optionally painted over by the caller, and closes by itself. The window lives on the GUI
// layer's UI thread; each show returns once the picture is loaded.
#pragma once

#include "platform/gdi/gdi.h"
#include "platform/win/export.h"
#include "platform/win/types.h"

namespace pixelon {

// Paints over the picture: (module, device context, width, height, callback data).
using SplashPaint = void (*)(HMODULE module, HDC dc, int width, int height, void* data);

class CSplashWnd {
public:
    virtual void release();
    virtual bool show_ResourceTitled(HMODULE module, UINT resource, LPCWSTR type, UINT milliseconds,
                                     UINT title, SplashPaint paint, void* data);
    virtual bool show_Resource(HMODULE module, UINT resource, LPCWSTR type, UINT milliseconds, LPCWSTR title,
                               SplashPaint paint, void* data);
    virtual bool show_File(HMODULE module, LPCWSTR file, UINT milliseconds, LPCWSTR title, SplashPaint paint,
                           void* data);
    virtual ~CSplashWnd();
};

}  // namespace pixelon

extern "C" TAV_EXPORT pixelon::CSplashWnd* NewSplashWnd();
// Shows the bitmap as a shaped top-most window without the pixels near `transparent`, for `milliseconds`;
// takes the bitmap over (deleted when the window closes). Answers 0.
extern "C" TAV_EXPORT int DisplaySplashScreen(HBITMAP bitmap, COLORREF transparent, UINT milliseconds);
