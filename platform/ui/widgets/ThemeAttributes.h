// A window whose default font and colours are looked up in the theme once, and again only when the theme
// changes. For a window without a font or colour of its own the toolkit looks them up each time they are
// asked for, through a widget's style, and every paint event asks for all three: a window that draws often
// (the main frame, which draws under every child; the dialogs' own controls) paid for it at each draw.
#pragma once

#include <wx/event.h>
#include <wx/window.h>

#include <utility>

namespace ui {

template <class Base>
class ThemeAttributes : public Base {
public:
    template <class... Args>
    explicit ThemeAttributes(Args&&... args) : Base(std::forward<Args>(args)...) {
        // The toolkit passes a theme's change on to every window below the top-level ones.
        this->wxEvtHandler::Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
            known_ = false;
            event.Skip();
        });
    }

    wxVisualAttributes GetDefaultAttributes() const override {
        if (known_) return attributes_;
        // The style depends on the window's place among the widgets: it is final once the window shows.
        wxVisualAttributes attributes = Base::GetDefaultAttributes();
        if (this->IsShownOnScreen()) {
            attributes_ = attributes;
            known_ = true;
        }
        return attributes;
    }

private:
    mutable wxVisualAttributes attributes_;
    mutable bool known_ = false;
};

}  // namespace ui
