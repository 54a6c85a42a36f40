// A dialog that a dialog-hosting control shows as its child: its window (made on the first call), its key
// pre-translation, the host's site and the dialog's template number.
#pragma once

#include "platform/com/unknown.h"
#include "platform/ui/messages.h"
#include "platform/win/types.h"

struct IDialogSite;

struct IEmbeddedDialog : IUnknown {
    TAV_INTERFACE(IEmbeddedDialog, IUnknown, "788AAB72-E114-4164-A2EB-DF47DF6622F4")
    // The dialog's window as a child of `parent`, made on the first call; E_FAIL when it cannot be made.
    virtual HRESULT create_Window(HWND* out, HWND parent) = 0;
    // S_OK when the dialog consumed the message.
    virtual HRESULT translate_Message(MSG* message) = 0;
    [[nodiscard]] virtual HRESULT set_Site(IDialogSite* site) = 0;
    virtual HRESULT get_ID(UINT* out) = 0;
};

inline constexpr const IID& IID_IEmbeddedDialog = IEmbeddedDialog::tav_iid;
