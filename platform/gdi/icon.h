// Icons: images with transparency loaded from a module's icon resources ("icon-<id>-<size>.png"), in the
// size the caller asks for. An icon is not a drawing object: DestroyIcon frees it, DeleteObject does not.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/win/export.h"

TAV_DECLARE_HANDLE(HICON);

struct IDisplayImage;

inline constexpr UINT IMAGE_BITMAP = 0;
inline constexpr UINT IMAGE_ICON = 1;
inline constexpr UINT IMAGE_CURSOR = 2;

inline constexpr UINT LR_DEFAULTCOLOR = 0x0000;
inline constexpr UINT LR_DEFAULTSIZE = 0x0040;

inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
inline constexpr UINT DI_NORMAL = 0x0003;

struct ICONINFO {
    BOOL fIcon;
    DWORD xHotspot;
    DWORD yHotspot;
    HBITMAP hbmMask;
    HBITMAP hbmColor;
};

// IMAGE_ICON only: the icon resource `name` of `module` (null: the program) scaled to cx × cy. The variant of
// that size is taken when there is one, else the smallest larger one, else the largest. A size of 0 means
// the image's own size, or the system's icon size with LR_DEFAULTSIZE. Null with the last error set when
// there is no such icon or it cannot be decoded; other image types give null with ERROR_NOT_SUPPORTED.
TAV_EXPORT HANDLE LoadImageW(HINSTANCE module, LPCWSTR name, UINT type, int cx, int cy, UINT flags);
// The shared icon `name` of `module` in the system's icon size: every call for one icon gives the same
// handle, which lives as long as the process; DestroyIcon leaves it alone.
TAV_EXPORT HICON LoadIconW(HINSTANCE module, LPCWSTR name);
// A new icon made of copies of the colour bitmap and the mask, which stay the caller's. A colour bitmap that
// is a 32-bit DIB section with alpha gives the transparency; otherwise the mask does (set bits are
// transparent). fIcon false makes a cursor that keeps the hot spot. Null with the last error set when a
// bitmap is missing, is no bitmap, or the mask is smaller than the colour bitmap. DestroyIcon frees it.
TAV_EXPORT HICON CreateIconIndirect(const ICONINFO* info);
TAV_EXPORT BOOL DestroyIcon(HICON icon);
// Draws the icon scaled to cx × cy (0: its own size) with its transparency; DI_NORMAL, DI_IMAGE (opaque)
// and DI_MASK (the mask alone) are known, the step and the flicker-free brush are ignored.
TAV_EXPORT BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int cx, int cy, UINT step, HBRUSH flicker,
                           UINT flags);
namespace gdi {
// Draws the icon (DI_NORMAL) as the largest square that fits the rectangle, centred: side s = min(width,
// height) at ((left + right - s) / 2, (top + bottom - s) / 2), divisions truncating toward zero. What
// display images of icons draw into their cell.
TAV_EXPORT BOOL draw_IconSquare(HDC dc, const RECT& bounds, HICON icon);
// Makes a made icon shared, as loaded icons are: it lives as long as the process and DestroyIcon leaves it.
// The icon, or null when it is no icon.
TAV_EXPORT HICON share_Icon(HICON icon);
// A new icon of the system's icon size showing the picture at its aspect, centred, transparent around it;
// null when the picture has no size or does not draw. DestroyIcon frees it.
TAV_EXPORT HICON icon_OfPicture(IDisplayImage* picture);
}  // namespace gdi
// New bitmaps of the icon that the caller deletes: a 32-bit top-down DIB section with straight alpha, and a
// monochrome mask whose set bits mark the transparent pixels.
TAV_EXPORT BOOL GetIconInfo(HICON icon, ICONINFO* info);
