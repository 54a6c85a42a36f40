// The OLE font interface: an object that describes a font answers its face, size and style through it.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi_types.h"

using TEXTMETRICOLE = TEXTMETRICW;

// Callers reach these methods through the vtable, so their order and signatures are tied to the
// IID and must not change. Values travel through the pointer arguments, and the HRESULT tells
// whether the call worked.
struct IFont : IUnknown {
    TAV_INTERFACE(IFont, IUnknown, "BEF6E002-A874-101A-8BBA-00AA00300CAB")
    virtual HRESULT get_Name(BSTR* name) = 0;
    virtual HRESULT put_Name(BSTR name) = 0;
    // CY is a fixed-point number scaled by 10000, so a size of 8.25 is held as 82500.
    virtual HRESULT get_Size(CY* size) = 0;
    virtual HRESULT put_Size(CY size) = 0;
    virtual HRESULT get_Bold(BOOL* bold) = 0;
    virtual HRESULT put_Bold(BOOL bold) = 0;
    virtual HRESULT get_Italic(BOOL* italic) = 0;
    virtual HRESULT put_Italic(BOOL italic) = 0;
    virtual HRESULT get_Underline(BOOL* underline) = 0;
    virtual HRESULT put_Underline(BOOL underline) = 0;
    virtual HRESULT get_Strikethrough(BOOL* strikethrough) = 0;
    virtual HRESULT put_Strikethrough(BOOL strikethrough) = 0;
    virtual HRESULT get_Weight(SHORT* weight) = 0;
    virtual HRESULT put_Weight(SHORT weight) = 0;
    virtual HRESULT get_Charset(SHORT* charset) = 0;
    virtual HRESULT put_Charset(SHORT charset) = 0;
    virtual HRESULT get_hFont(HFONT* font) = 0;
    virtual HRESULT Clone(IFont** font) = 0;
    // Has no out parameter, so the HRESULT itself carries the answer.
    virtual HRESULT IsEqual(IFont* other) = 0;
    virtual HRESULT SetRatio(LONG logical, LONG himetric) = 0;
    virtual HRESULT QueryTextMetrics(TEXTMETRICOLE* metrics) = 0;
    // Each reference taken here on a font handle is to be balanced by a ReleaseHfont.
    virtual HRESULT AddRefHfont(HFONT font) = 0;
    virtual HRESULT ReleaseHfont(HFONT font) = 0;
    virtual HRESULT SetHdc(HDC dc) = 0;
};

inline constexpr const IID& IID_IFont = IFont::tav_iid;
