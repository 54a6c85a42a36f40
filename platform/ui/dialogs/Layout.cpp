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

#include <algorithm>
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

// The sizers of pane layouts, told apart from others when a window is laid out anew.
class PaneSizer : public wxBoxSizer {
public:
    using wxBoxSizer::wxBoxSizer;
    // On a window's outer sizer: the controls its pane layouts have placed so far. Their size hints are
    // the sizes the layouts were made from; the sizes they have are what the layouts gave them.
    std::set<int> placed;
};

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

template <class Visit>
bool Pane::all_Items(Visit visit) const {
    for (const auto& entry : children_) {
        if (const auto* item = std::get_if<PaneItem>(&entry)) {
            if (!visit(*item)) return false;
        } else if (!std::get<Pane>(entry).all_Items(visit)) {
            return false;
        }
    }
    return true;
}

bool Pane::grows(bool horizontally) const {
    const unsigned axis = horizontally ? grow_h : grow_v;
    return !all_Items([axis](const PaneItem& item) { return !(item.mode & axis); });
}

wxSizer* Pane::make(wxWindow* into, const std::set<int>& placed) const {
    auto sizer = std::make_unique<PaneSizer>(horizontal_ ? wxHORIZONTAL : wxVERTICAL);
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
            // A control laid out before keeps the size that layout was made from, not the one it was given,
            // so changing a layout back and forth never grows it; a new one keeps the size it has now. Both
            // at least the best size.
            keep_AtLeast(window, placed.count(item->id) ? window->GetMinSize() : window->GetSize());
            if (wxSizer* earlier = window->GetContainingSizer()) earlier->Detach(window);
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
            wxSizer* inner = pane.make(into, placed);
            if (!inner) return nullptr;
            sizer->Add(inner, pane.grows(horizontal_) ? 1 : 0, pane.grows(!horizontal_) ? wxEXPAND : 0);
        }
    }
    return sizer.release();
}

void Pane::add_Ids(std::set<int>& ids) const {
    all_Items([&ids](const PaneItem& item) {
        if (item.id != 0) ids.insert(item.id);
        return true;
    });
}

bool Pane::complete(wxWindow* into) const {
    return all_Items([into](const PaneItem& item) { return item.id == 0 || child(into, item.id); });
}

bool apply_Panes(wxWindow* into, const Pane& root, int border) {
    if (!root.complete(into)) return false;
    const auto* earlier = dynamic_cast<PaneSizer*>(into->GetSizer());
    // Read now: setting the new sizer deletes the earlier one.
    const bool laidOut = earlier != nullptr;
    std::set<int> placed = laidOut ? earlier->placed : std::set<int>{};
    const wxSize before = into->GetClientSize();
    // The controls the panes name leave the old layout as they join the new one; the rest leave with it.
    wxSizer* panes = root.make(into, placed);
    if (!panes) return false;
    root.add_Ids(placed);
    auto* outer = new PaneSizer(wxVERTICAL);
    outer->placed = std::move(placed);
    outer->Add(panes, 1, wxEXPAND | wxALL, border);
    into->SetSizer(outer, true);
    if (laidOut) {
        // A window whose panes change keeps its size unless the new panes need more.
        const wxSize fitting = outer->ComputeFittingClientSize(into);
        into->SetMinClientSize(fitting);
        into->SetClientSize(wxSize(std::max(before.x, fitting.x), std::max(before.y, fitting.y)));
    } else {
        outer->SetSizeHints(into);
    }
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
