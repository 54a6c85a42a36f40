// A control's stock events (keys, mouse, clicks, errors, ready state) fired on its behalf.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

// Has one call per stock event, each answering with an HRESULT. The key and character go by
// pointer, so the callee can write another value back, while button, shift and position go by
// value.
struct IStockEventNotify : IUnknown {
    TAV_INTERFACE(IStockEventNotify, IUnknown, "D297214D-94CC-4810-824D-329BC3E18700")
    virtual HRESULT fire_KeyDown(short* key, short shift) = 0;
    virtual HRESULT fire_KeyUp(short* key, short shift) = 0;
    virtual HRESULT fire_KeyPress(short* character) = 0;
    virtual HRESULT fire_MouseDown(short button, short shift, LONG x, LONG y) = 0;
    virtual HRESULT fire_MouseUp(short button, short shift, LONG x, LONG y) = 0;
    virtual HRESULT fire_MouseMove(short button, short shift, LONG x, LONG y) = 0;
    virtual HRESULT fire_Click() = 0;
    virtual HRESULT fire_DblClick() = 0;
    // Carries fewer arguments than the stock Error event of OLE controls, which also has a source,
    // a help file and a cancel flag.
    virtual HRESULT fire_Error(HRESULT code, const char16_t* description, DWORD helpId) = 0;
    virtual HRESULT fire_ReadyStateChange() = 0;
};

inline constexpr const IID& IID_IStockEventNotify = IStockEventNotify::tav_iid;
