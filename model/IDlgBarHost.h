// The main frame's dialog bars as the options dialog sees them: a list of the bars a user may show or hide,
// and one bar by index.
#pragma once

#include "platform/com/unknown.h"

struct IObjectCollection;

struct IDlgBarItem : IUnknown {
    TAV_INTERFACE(IDlgBarItem, IUnknown, "064739D1-2539-4600-927B-B4C5C53DC8D5")
    // The bar's translated title; the text stays valid while the item lives.
    virtual HRESULT get_Name(const char16_t** out) = 0;
    virtual HRESULT show(BOOL flag) = 0;
    virtual HRESULT is_Visible(BYTE* out) = 0;
};

struct IDlgBarHost : IUnknown {
    TAV_INTERFACE(IDlgBarHost, IUnknown, "360A3813-7FE2-4474-910B-18462BD75F82")
    virtual HRESULT enum_DlgBars(IObjectCollection** out) = 0;
    virtual HRESULT get_DlgBarItem(IDlgBarItem** out, LONG index) = 0;
};

inline constexpr const IID& IID_IDlgBarItem = IDlgBarItem::tav_iid;
inline constexpr const IID& IID_IDlgBarHost = IDlgBarHost::tav_iid;
