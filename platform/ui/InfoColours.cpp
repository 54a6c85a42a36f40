#include "platform/ui/InfoColours.h"

#include <wx/settings.h>
#include <wx/window.h>

namespace ui {

wxColour info_Face() {
    return wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
}

wxColour info_Text() {
    return wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT);
}

void show_AsInfo(wxWindow* window, bool info) {
    if (!window) return;
    window->SetBackgroundColour(info ? info_Face() : wxNullColour);
    window->SetForegroundColour(info ? info_Text() : wxNullColour);
    window->Refresh();
}

}  // namespace ui
