// A static control of no size that passes the keyboard focus on to another window (the owning dialog
// chooses which): tabbing onto it moves the focus there.
#pragma once

#include <wx/control.h>

#include "platform/ui/widgets/ThemeAttributes.h"
#include "platform/win/types.h"

class CFocusStatic : public ui::ThemeAttributes<wxControl> {
public:
    CFocusStatic(wxWindow* parent, int id);

    void set_Target(HWND target) { target_ = target; }
    HWND get_Target() const { return target_; }

    // The first sizing or focus empties the text and shrinks the control to nothing at (0, 0).
    void first_Use();
    bool is_FirstUse() const { return firstUse_; }

    bool AcceptsFocus() const override { return true; }

private:
    bool firstUse_ = true;
    HWND target_ = nullptr;
};
