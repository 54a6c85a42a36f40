// Edit dialogs inside the dialog-hosting controls of another dialog.
#pragma once

#include "platform/com/hresult.h"
#include "platform/win/types.h"

class CEditDlg;
struct IUnknown;

// Creates the dialog of the kind in the control and lets it fill the control: the control measures itself
// by the hosted dialog's least size, not by its current one. E_FAIL without the control.
HRESULT host_Dialog(CEditDlg& dialog, int control, int kind, IUnknown* context);
