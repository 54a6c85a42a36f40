// Formatted text in a rectangle (DrawTextW), the installed font families (EnumFontFamiliesExW) and the
// default printer without a dialog (PrintDlgW with PD_RETURNDEFAULT).
#pragma once

#include "platform/gdi/print.h"

#include <memory>

// DrawTextW formats. Lines break at CR, LF and CR LF, and with DT_WORDBREAK also between words where a line
// would pass the rectangle's width; DT_VCENTER and DT_BOTTOM act on single-line text only.
inline constexpr UINT DT_TOP = 0x0;
inline constexpr UINT DT_LEFT = 0x0;
inline constexpr UINT DT_CENTER = 0x1;
inline constexpr UINT DT_RIGHT = 0x2;
inline constexpr UINT DT_VCENTER = 0x4;
inline constexpr UINT DT_BOTTOM = 0x8;
inline constexpr UINT DT_WORDBREAK = 0x10;
inline constexpr UINT DT_SINGLELINE = 0x20;
inline constexpr UINT DT_NOCLIP = 0x100;
inline constexpr UINT DT_EXTERNALLEADING = 0x200;
inline constexpr UINT DT_CALCRECT = 0x400;
inline constexpr UINT DT_NOPREFIX = 0x800;

// Draws (or with DT_CALCRECT only measures, widening the rectangle's right and bottom edge to the text) the
// text in the rectangle with the selected font and text colour; a count of -1 takes the text to its end. The
// height of the text, 0 on failure. Without DT_NOPREFIX "&&" is an ampersand and a single "&" is dropped.
TAV_EXPORT int DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format);

inline constexpr DWORD TRUETYPE_FONTTYPE = 4;

struct ENUMLOGFONTEXW {
    LOGFONTW elfLogFont;
    WCHAR elfFullName[64];
    WCHAR elfStyle[32];
    WCHAR elfScript[32];
};

struct NEWTEXTMETRICEXW {
    TEXTMETRICW ntmTm;
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
};

// The callback gets an ENUMLOGFONTEXW and a NEWTEXTMETRICEXW; 0 stops the enumeration.
using FONTENUMPROCW = int (*)(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM data);

// The font families fontconfig knows, one call each: families with a symbol character map as SYMBOL_CHARSET,
// the others as ANSI_CHARSET; a request for either character set lists only its families, DEFAULT_CHARSET
// (or no request) all. With a face name in the request only that family, which the Windows core faces the
// layer draws with their equivalents also answer. The last callback result, or 0 when no family matched.
TAV_EXPORT int EnumFontFamiliesExW(HDC hdc, const LOGFONTW* request, FONTENUMPROCW proc, LPARAM data,
                                   DWORD flags);

inline constexpr DWORD PD_RETURNDC = 0x100;
inline constexpr DWORD PD_PRINTSETUP = 0x40;
inline constexpr DWORD PD_RETURNDEFAULT = 0x400;
inline constexpr DWORD PD_NOSELECTION = 0x4;
inline constexpr DWORD PD_NOPAGENUMS = 0x8;

inline constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
inline constexpr DWORD PDERR_INITFAILURE = 0x1006;

// The settings of the print dialog. The settings belong to the structure's owner once PrintDlgW filled them.
struct PRINTDLGW {
    DWORD lStructSize;
    HWND hwndOwner;
    std::unique_ptr<DeviceMode> hDevMode;
    std::unique_ptr<DeviceNames> hDevNames;
    HDC hDC;
    DWORD Flags;
};

// With PD_RETURNDEFAULT (and no settings held yet) the default printer: the print system's default queue,
// else the device that writes PDF files; with PD_RETURNDC also a context for it. The dialog itself is the
// GUI's: without PD_RETURNDEFAULT the call fails with PDERR_INITFAILURE (CommDlgExtendedError).
TAV_EXPORT BOOL PrintDlgW(PRINTDLGW* dialog);
TAV_EXPORT DWORD CommDlgExtendedError();
