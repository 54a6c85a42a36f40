// Modal dialogs that leave a fading snapshot behind when they close with OK or Cancel.
#pragma once

#include "TavDlgX/edit/CEditDlg.h"

class wxWindow;

class CFaderDlg : public CEditDlg {
public:
    // The dialog base with its size gripper.
    CFaderDlg(UINT templateId, IUnknown* context, HWND parent)
        : CEditDlg(templateId, context, parent, true) {}

protected:
    // Start the fade, then the ordinary handling, which ends the modal loop.
    void OnOK() override;
    void OnCancel() override;
};

// Leaves a snapshot of the window fading out over half a second; nothing where the display cannot.
bool fade_Window(wxWindow* window);
