// The read-only display field of a drop-down control: it shows the control's current text beside the
// control's drop-down button, cannot be typed into, and a click on it opens the drop-down as the button
// would.
#pragma once

#include <wx/control.h>

#include "platform/ui/widgets/ThemeAttributes.h"
#include "platform/win/types.h"

class CDropDownField : public ui::ThemeAttributes<wxControl> {
public:
    // button: the control id of the drop-down button, a sibling of the field inside the drop-down control.
    CDropDownField(wxWindow* dropDown, int id, int button, const wxPoint& pos = {}, const wxSize& size = {});

    // Highlighted while the drop-down control, the field or the button has the focus.
    bool is_Highlighted() const;
    // A click: posts the button's command (code 0, the button's window) to the drop-down control.
    void on_Click();

protected:
    wxSize DoGetBestSize() const override;

private:
    void OnPaint(wxPaintEvent& event);
    int button_;
};
