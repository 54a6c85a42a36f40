// The shared look of a module's dialogs: the dialog font and two colour hooks. One static object per module
// (get_DialogStyle); its AddRef and Release do not count.
#pragma once

#include "platform/com/unknown.h"
#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

struct IDialogStyle : IUnknown {
    TAV_INTERFACE(IDialogStyle, IUnknown, "55415413-AD48-46FC-9310-9ED7B85FE1C0")
    // The dialog font (kept by the style); E_FAIL and null when none can be made.
    virtual HRESULT get_Font(HFONT* out) = 0;
    // The brush for a control's colour request; E_FAIL: the caller uses the system's colours.
    virtual HRESULT get_Brush(HBRUSH* out, HDC dc, HWND window, UINT kind) = 0;
    // Paints the dialog background; E_FAIL: the caller erases the ordinary way.
    virtual HRESULT draw_Background(HDC dc, const RECT* rect) = 0;
};

inline constexpr const IID& IID_IDialogStyle = IDialogStyle::tav_iid;
