// The base of the library's stand-alone dialogs: the template from the library's resources, the caption
// from the text with the template's number, the texts translated at initialisation, a resizable frame.
#pragma once

#include "platform/ui/dialogs/Dialog.h"

namespace opt {

class CLayoutDialog : public ui::Dialog {
public:
    explicit CLayoutDialog(UINT id);

    bool OnInitDialog() override;

protected:
    // The control fills the dialog above a row with OK and Cancel; the template's own layout goes.
    void lay_OutAboveButtons(wxWindow* control);
    // The dialog's size as percentages of the work area (the desktop without the task bar), centred in it.
    void place_InWorkArea(int widthPercent, int heightPercent);
};

// The library's dialogs' texts: the translated text, else the library's own, else "".
const char16_t* dialog_Text(UINT id);

// The parent of an options operation: the window given, else the focused one's top-level window.
HWND parent_Or_Focus(HWND parent);
// The window given, else the main window of the program.
HWND parent_Or_Main(HWND parent);

}  // namespace opt
