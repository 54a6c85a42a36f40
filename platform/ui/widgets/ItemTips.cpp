#include "platform/ui/widgets/ItemTips.h"

#include <wx/listctrl.h>
#include <wx/tooltip.h>
#include <wx/window.h>

namespace ui {

ItemTips::ItemTips(wxWindow* window, HitTest hit, TipText text)
    : window_(window), hit_(std::move(hit)), text_(std::move(text)) {
    window_->Bind(wxEVT_MOTION, &ItemTips::on_Motion, this);
    window_->Bind(wxEVT_LEAVE_WINDOW, &ItemTips::on_Leave, this);
}

// The list's rows lie in an inner window, which gets the mouse and shows the tip.
ItemTips::ItemTips(wxListCtrl* list, TipText text)
    : ItemTips(
          ui::ItemTips::rows_Window(list),
          [list](const wxPoint& point) {
              int flags = 0;
              const long row = list->HitTest(point, flags);
              return (flags & wxLIST_HITTEST_ONITEM) ? row : -1L;
          },
          std::move(text)) {}

wxWindow* ItemTips::rows_Window(wxListCtrl* list) {
    // The toolkit's list scrolls an inner window, which it names as its scroll target.
    wxWindow* rows = list->GetTargetWindow();
    return rows ? rows : list;
}

ItemTips::~ItemTips() {
    window_->Unbind(wxEVT_MOTION, &ItemTips::on_Motion, this);
    window_->Unbind(wxEVT_LEAVE_WINDOW, &ItemTips::on_Leave, this);
}

wxString ItemTips::track(const wxPoint& point) {
    const long part = hit_(point);
    const wxString text = part >= 0 ? text_(part) : wxString();
    part_ = text.empty() ? -1 : part;
    show(text);
    return text;
}

void ItemTips::show(const wxString& text) {
    const wxToolTip* shown = window_->GetToolTip();
    if (text.empty()) {
        if (shown) window_->UnsetToolTip();
    } else if (!shown || shown->GetTip() != text) {
        window_->SetToolTip(text);
    }
}

void ItemTips::on_Motion(wxMouseEvent& event) {
    // The text is asked again only when the mouse reaches another part.
    if (hit_(event.GetPosition()) != part_ || part_ < 0) track(event.GetPosition());
    event.Skip();
}

void ItemTips::on_Leave(wxMouseEvent& event) {
    part_ = -1;
    show(wxString());
    event.Skip();
}

}  // namespace ui
