// An object that prints itself page by page: the print loop lives in CPrintableImpl, the pages in the object.
#pragma once

#include "platform/com/unknown.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

// The chart's tile object answers this interface too, with the same slots: slot 3 takes its printer (a
// print device as the first argument, else the user's choice in the print setup dialog of the window), slots
// 4 and 5 succeed without doing anything and the others are not implemented.
struct IPrintable : IUnknown {
    TAV_INTERFACE(IPrintable, IUnknown, "75DFA317-6D5C-444D-8A5B-0EA65DFDD7D1")
    // The printer's properties dialog; S_OK when confirmed, S_FALSE when not, E_FAIL without a printer.
    virtual HRESULT show_PrinterProperties(IUnknown* choice, HWND parent) = 0;
    virtual HRESULT reserved_Slot4() = 0;
    virtual HRESULT Print(IUnknown* choice, LONG_PTR unused) = 0;
    virtual HRESULT reserved_Slot6() = 0;
    virtual HRESULT get_PageCount(LONG_PTR first, LONG* pages, LONG_PTR second, LONG_PTR third) = 0;
    virtual HRESULT begin_Print(HDC dc, HDC target) = 0;
    virtual HRESULT begin_Page(HDC dc, HDC target) = 0;
    // Pages count from 1.
    virtual HRESULT PrintPage(HDC dc, HDC target, LONG page) = 0;
    virtual HRESULT end_Print(HDC dc, HDC target) = 0;
};

inline constexpr const IID& IID_IPrintable = IPrintable::tav_iid;

// The printable face under the name the views print through.
inline constexpr GUID IID_IPrintView = com::make_guid("C4C06006-FF11-498D-9CE3-EBEBF4F14B3D");
