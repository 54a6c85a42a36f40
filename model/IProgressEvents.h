// Listener of the progress of long operations: the calls of IProgressSrc, relayed by a document to its
// windows.
#pragma once

#include "platform/com/unknown.h"

struct IProgressEvents : IUnknown {
    TAV_INTERFACE(IProgressEvents, IUnknown, "9C5EE286-1076-42A9-A3FD-5453F1E25C22")
    virtual HRESULT begin(const char16_t* caption) = 0;
    virtual HRESULT end() = 0;
    [[nodiscard]] virtual HRESULT set_Action(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT set_Message(const char16_t* text) = 0;
    [[nodiscard]] virtual HRESULT add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption) = 0;
    virtual HRESULT end_Range(LONG id) = 0;
    [[nodiscard]] virtual HRESULT set_Pos(LONG id, LONG position) = 0;
    virtual HRESULT is_Canceled() = 0;
};

inline constexpr const IID& IID_IProgressEvents = IProgressEvents::tav_iid;
