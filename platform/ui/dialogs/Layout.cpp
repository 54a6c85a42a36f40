#include "platform/ui/dialogs/Layout.h"

#include <wx/anybutton.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinbutt.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/window.h>

#include <memory>

#include "platform/ui/Hwnd.h"
#include "platform/ui/dialogs/DialogUnits.h"

namespace ui {
namespace {

wxWindow* child(wxWindow* into, int id) {
    return window_Of(GetDlgItem(hwnd_Of(into), id));
}

}  // namespace

namespace {

// Controls whose height is the platform's: one line of text or a bar.
bool is_OneLine(wxWindow* window) {
    if (auto* text = dynamic_cast<wxTextCtrl*>(window)) return !text->IsMultiLine();
    return dynamic_cast<wxAnyButton*>(window) || dynamic_cast<wxCheckBox*>(window) ||
           dynamic_cast<wxRadioButton*>(window) || dynamic_cast<wxComboBox*>(window) ||
           dynamic_cast<wxChoice*>(window) || dynamic_cast<wxSpinCtrl*>(window) ||
           dynamic_cast<wxSpinButton*>(window) || dynamic_cast<wxSlider*>(window) ||
           dynamic_cast<wxGauge*>(window) || dynamic_cast<wxStaticText*>(window);
}

}  // namespace

void keep_AtLeast(wxWindow* window, const wxSize& wanted) {
    window->SetMinSize(wxDefaultSize);
    window->InvalidateBestSize();
    const wxSize best = window->GetBestSize();
    // Only a side larger than the best one is asked for, so the best size keeps counting when the control
    // measures itself anew once shown. One-line controls keep the platform's height: GTK reports a larger
    // best size for a widget asked for a height than it gives it.
    const bool oneLine = is_OneLine(window);
    window->SetMinSize(
        wxSize(wanted.x > best.x ? wanted.x : -1, !oneLine && wanted.y > best.y ? wanted.y : -1));
}

Pane& Pane::operator<<(const PaneItem& item) & {
    children_.emplace_back(item);
    return *this;
}

Pane& Pane::operator<<(const Pane& pane) & {
    children_.emplace_back(pane);
    return *this;
}

bool Pane::grows(bool horizontally) const {
    const unsigned axis = horizontally ? grow_h : grow_v;
    for (const auto& entry : children_) {
        if (const auto* item = std::get_if<PaneItem>(&entry)) {
            if (item->mode & axis) return true;
        } else if (std::get<Pane>(entry).grows(horizontally)) {
            return true;
        }
    }
    return false;
}

wxSizer* Pane::make(wxWindow* into) const {
    auto sizer = std::make_unique<wxBoxSizer>(horizontal_ ? wxHORIZONTAL : wxVERTICAL);
    const unsigned along = horizontal_ ? grow_h : grow_v;
    const unsigned across = horizontal_ ? grow_v : grow_h;
    bool first = true;
    for (const auto& entry : children_) {
        if (!first) sizer->AddSpacer(gap_);
        first = false;
        if (const auto* item = std::get_if<PaneItem>(&entry)) {
            if (item->id == 0) {
                sizer->AddStretchSpacer(item->mode & along ? 1 : 0);
                continue;
            }
            wxWindow* window = child(into, item->id);
            if (!window) return nullptr;
            // The size it has now, but at least its best size.
            keep_AtLeast(window, window->GetSize());
            int flags = 0;
            if (item->mode & across) {
                flags = wxEXPAND;
            } else if (item->mode & (top | left)) {
                flags = horizontal_ ? wxALIGN_TOP : wxALIGN_LEFT;
            } else if (item->mode & (bottom | right)) {
                flags = horizontal_ ? wxALIGN_BOTTOM : wxALIGN_RIGHT;
            } else if (item->mode & centre || horizontal_) {
                flags = horizontal_ ? wxALIGN_CENTER_VERTICAL : wxALIGN_CENTER_HORIZONTAL;
            }
            sizer->Add(window, item->mode & along ? 1 : 0, flags);
        } else {
            const Pane& pane = std::get<Pane>(entry);
            wxSizer* inner = pane.make(into);
            if (!inner) return nullptr;
            sizer->Add(inner, pane.grows(horizontal_) ? 1 : 0, pane.grows(!horizontal_) ? wxEXPAND : 0);
        }
    }
    return sizer.release();
}

bool Pane::complete(wxWindow* into) const {
    for (const auto& entry : children_) {
        if (const auto* item = std::get_if<PaneItem>(&entry)) {
            if (item->id != 0 && !child(into, item->id)) return false;
        } else if (!std::get<Pane>(entry).complete(into)) {
            return false;
        }
    }
    return true;
}

bool apply_Panes(wxWindow* into, const Pane& root, int border) {
    if (!root.complete(into)) return false;
    // The controls leave the old layout first: a window belongs to one sizer at a time.
    into->SetSizer(nullptr, true);
    wxSizer* panes = root.make(into);
    if (!panes) return false;
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(panes, 1, wxEXPAND | wxALL, border);
    into->SetSizer(outer, true);
    outer->SetSizeHints(into);
    into->Layout();
    return true;
}

BOOL MoveWindow(HWND handle, int x, int y, int width, int height, BOOL repaint) {
    wxWindow* window = window_Of(handle);
    if (!window) return FALSE;
    if (window->GetContainingSizer()) {
        keep_AtLeast(window, wxSize(width, height));
        if (wxWindow* parent = window->GetParent()) parent->Layout();
    } else {
        window->SetSize(x, y, width, height);
    }
    if (repaint) window->Refresh();
    return TRUE;
}

}  // namespace ui
