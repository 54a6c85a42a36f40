// The place a dialog-hosting control gives its dialog: attaching the dialog, messages and commands to the
// dialog's window, and the dialog's template number. Its lifetime is the control's (it does not count).
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IEmbeddedDialog;

struct IDialogSite : IUnknown {
    TAV_INTERFACE(IDialogSite, IUnknown, "22789835-7BD3-4164-BA5D-FBC3A63714DC")
    // Attaches the dialog (null: none); S_OK.
    [[nodiscard]] virtual HRESULT set_Dialog(IEmbeddedDialog* dialog) = 0;
    // Sends the message to the dialog's window and stores its answer; S_OK (nothing stored without one).
    virtual HRESULT send_Message(LRESULT* result, UINT message, WPARAM w, LPARAM l) = 0;
    // WM_COMMAND with the low 16 bits of the id.
    virtual HRESULT send_Command(UINT id) = 0;
    // The dialog's template number; E_INVALIDARG without a dialog.
    virtual HRESULT get_DialogID(UINT* out) = 0;
};

inline constexpr const IID& IID_IDialogSite = IDialogSite::tav_iid;
