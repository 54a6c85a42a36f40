// OLE pictures and printable objects: IPicture with its HIMETRIC sizes and picture types, and IPrint with the
// target device, page set and continue callback it takes.
#pragma once

#include "platform/com/stream.h"
#include "platform/gdi/gdi_types.h"

// Picture sizes and positions in HIMETRIC units (1/100 mm).
using OLE_XPOS_HIMETRIC = LONG;
using OLE_YPOS_HIMETRIC = LONG;
using OLE_XSIZE_HIMETRIC = LONG;
using OLE_YSIZE_HIMETRIC = LONG;
// A GDI handle handed out as a number; pointer-sized here, as handles are pointers.
using OLE_HANDLE = UINT_PTR;

// Picture types (get_Type).
inline constexpr SHORT PICTYPE_UNINITIALIZED = -1;
inline constexpr SHORT PICTYPE_NONE = 0;
inline constexpr SHORT PICTYPE_BITMAP = 1;
inline constexpr SHORT PICTYPE_METAFILE = 2;
inline constexpr SHORT PICTYPE_ICON = 3;
inline constexpr SHORT PICTYPE_ENHMETAFILE = 4;

// Picture attributes (get_Attributes).
inline constexpr DWORD PICTURE_SCALABLE = 0x1;
inline constexpr DWORD PICTURE_TRANSPARENT = 0x2;

struct IPicture : IUnknown {
    TAV_INTERFACE(IPicture, IUnknown, "7BF80980-BF32-101A-8BBB-00AA00300CAB")
    virtual HRESULT get_Handle(OLE_HANDLE* handle) = 0;
    virtual HRESULT get_hPal(OLE_HANDLE* palette) = 0;
    virtual HRESULT get_Type(SHORT* type) = 0;
    virtual HRESULT get_Width(OLE_XSIZE_HIMETRIC* width) = 0;
    virtual HRESULT get_Height(OLE_YSIZE_HIMETRIC* height) = 0;
    // Draws the source part of the picture into the device rectangle (x, y, cx, cy).
    // The source is in HIMETRIC with the y axis pointing up: ySrc is measured from the bottom of the picture,
    // and the usual upright call passes ySrc = height and a negative cySrc (0, H, W, -H draws it all).
    // `bounds` is the metafile bounds rectangle when drawing into a metafile, else null.
    virtual HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                           OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                           const RECT* bounds) = 0;
    virtual HRESULT set_hPal(OLE_HANDLE palette) = 0;
    virtual HRESULT get_CurDC(HDC* hdc) = 0;
    virtual HRESULT SelectPicture(HDC hdcIn, HDC* hdcOut, OLE_HANDLE* bitmapOut) = 0;
    virtual HRESULT get_KeepOriginalFormat(BOOL* keep) = 0;
    virtual HRESULT put_KeepOriginalFormat(BOOL keep) = 0;
    virtual HRESULT PictureChanged() = 0;
    virtual HRESULT SaveAsFile(IStream* stream, BOOL saveMemCopy, LONG* size) = 0;
    virtual HRESULT get_Attributes(DWORD* attributes) = 0;
};
using LPPICTURE = IPicture*;
inline constexpr const IID& IID_IPicture = IPicture::tav_iid;

// The device a printable object prints on: one block whose offsets point at the driver, device and port names
// (UTF-16) and at the device mode that follow the fixed part.
struct DVTARGETDEVICE {
    DWORD tdSize;
    WORD tdDriverNameOffset;
    WORD tdDeviceNameOffset;
    WORD tdPortNameOffset;
    WORD tdExtDevmodeOffset;
    BYTE tdData[1];
};

struct PAGERANGE {
    LONG nFromPage;
    LONG nToPage;
};

// Pages to print; a range's nToPage may be PAGESET_TOLASTPAGE.
struct PAGESET {
    ULONG cbStruct;
    BOOL fOddPages;
    BOOL fEvenPages;
    ULONG cPageRange;
    PAGERANGE rgPages[1];
};
inline constexpr LONG PAGESET_TOLASTPAGE = -1;

// Print flags (IPrint::Print).
inline constexpr DWORD PRINTFLAG_MAYBOTHERUSER = 1;
inline constexpr DWORD PRINTFLAG_PROMPTUSER = 2;
inline constexpr DWORD PRINTFLAG_USERMAYCHANGEPRINTER = 4;
inline constexpr DWORD PRINTFLAG_RECOMPOSETODEVICE = 8;
inline constexpr DWORD PRINTFLAG_DONTACTUALLYPRINT = 16;
inline constexpr DWORD PRINTFLAG_FORCEPROPERTIES = 32;
inline constexpr DWORD PRINTFLAG_PRINTTOFILE = 64;

// Asked by a long operation whether to go on; S_OK goes on, S_FALSE stops.
struct IContinueCallback : IUnknown {
    TAV_INTERFACE(IContinueCallback, IUnknown, "0000012A-0000-0000-C000-000000000046")
    virtual HRESULT FContinue() = 0;
    virtual HRESULT FContinuePrinting(LONG printed, LONG currentPage, LPWSTR status) = 0;
};

// Print options travel as a storage medium; the printable objects of the libraries take none.
struct STGMEDIUM;

struct IPrint : IUnknown {
    TAV_INTERFACE(IPrint, IUnknown, "B722BCC9-4E68-101B-A2BC-00AA00404770")
    virtual HRESULT SetInitialPageNum(LONG firstPage) = 0;
    virtual HRESULT GetPageInfo(LONG* firstPage, LONG* pages) = 0;
    virtual HRESULT Print(DWORD flags, DVTARGETDEVICE** targetDevice, PAGESET** pageSet, STGMEDIUM* options,
                          IContinueCallback* callback, LONG firstPage, LONG* pagesPrinted,
                          LONG* lastPage) = 0;
};

inline constexpr const IID& IID_IContinueCallback = IContinueCallback::tav_iid;
inline constexpr const IID& IID_IPrint = IPrint::tav_iid;
