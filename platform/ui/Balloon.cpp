#include "platform/ui/Balloon.h"

#include <wx/gdicmn.h>
#include <wx/richtooltip.h>
#include <wx/settings.h>
#include <wx/window.h>

#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"

namespace ui {

namespace {

Balloon::Recorder*& current_Recorder() {
    static Balloon::Recorder* recorder = nullptr;
    return recorder;
}

int wx_Icon(Balloon::Icon icon) {
    switch (icon) {
        case Balloon::Icon::error:
            return wxICON_ERROR;
        case Balloon::Icon::question:
            return wxICON_QUESTION;
        case Balloon::Icon::warning:
            return wxICON_WARNING;
        case Balloon::Icon::information:
            return wxICON_INFORMATION;
        default:
            return wxICON_NONE;
    }
}

}  // namespace

Balloon::Recorder::Recorder() : previous_(current_Recorder()) {
    current_Recorder() = this;
}

Balloon::Recorder::~Recorder() {
    current_Recorder() = previous_;
}

bool Balloon::show() const {
    wxWindow* window = window_Of(owner);
    if (!window) return false;
    if (Recorder* recorder = current_Recorder()) {
        recorder->balloons_.push_back(*this);
        return true;
    }
    wxRichToolTip tip(to_Wx(title), to_Wx(text));
    tip.SetIcon(wx_Icon(icon));
    tip.SetTimeout(timeoutMs);
    tip.SetTipKind(wxTipKind_Auto);
    // The tip's labels take the window text colour, so its face must be a window face: the toolkit's own
    // tool tip face is dark in common themes and hid the text.
    tip.SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW),
                            wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    const wxRect at(static_cast<int>(anchor.x), static_cast<int>(anchor.y), 1, 1);
    tip.ShowFor(window, &at);
    return true;
}

}  // namespace ui
