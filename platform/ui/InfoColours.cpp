#include "platform/ui/InfoColours.h"

#include <wx/settings.h>
#include <wx/window.h>

namespace ui {

namespace {

bool is_DarkColour(const wxColour& colour) {
    return colour.GetLuminance() < 0.5;
}

// Desktops that draw their tool tips as dark overlays on light windows (GTK's default theme) would turn
// every information field into a dark bar: there the fields keep the classic light tip colours.
bool use_ClassicInfoColours() {
    return is_DarkColour(wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK)) &&
           !is_DarkColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
}

}  // namespace

wxColour info_Face() {
    return use_ClassicInfoColours() ? wxColour(255, 255, 225)
                                    : wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK);
}

wxColour info_Text() {
    return use_ClassicInfoColours() ? wxColour(0, 0, 0) : wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT);
}

void show_AsInfo(wxWindow* window, bool info) {
    if (!window) return;
    window->SetBackgroundColour(info ? info_Face() : wxNullColour);
    window->SetForegroundColour(info ? info_Text() : wxNullColour);
    window->Refresh();
}

}  // namespace ui
