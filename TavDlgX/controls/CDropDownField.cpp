/*
 * Draws the closed field of a drop-down as one line of text and passes clicks on to the button
 * beside it. The field keeps no state of its own for the highlight: each paint asks where the
 * focus is, and focus events on the field only trigger a repaint.
 */
#include "TavDlgX/controls/CDropDownField.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/metrics.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/messages.h"
#include "platform/ui/paint/PaintDC.h"

CDropDownField::CDropDownField(wxWindow* dropDown, int id, int button, const wxPoint& pos, const wxSize& size)
    : ui::ThemeAttributes<wxControl>(dropDown, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS),
      button_(button) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CDropDownField::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { on_Click(); });
    // Typing, the context menu, mouse moves and double-clicks do nothing here.
    Bind(wxEVT_CHAR, [](wxKeyEvent&) {});
    // Handled without Skip, so the event ends here and doesn't travel up to the parent as
    // unhandled context menu events do.
    Bind(wxEVT_CONTEXT_MENU, [](wxContextMenuEvent&) {});
    Bind(wxEVT_MOTION, [](wxMouseEvent&) {});
    Bind(wxEVT_LEFT_DCLICK, [](wxMouseEvent&) {});
    for (auto type : {wxEVT_SET_FOCUS, wxEVT_KILL_FOCUS})
        Bind(type, [this](wxFocusEvent& event) {
            Refresh();
            event.Skip();
        });
}

bool CDropDownField::is_Highlighted() const {
    const wxWindow* focus = wxWindow::FindFocus();
    // FindFocus gives null when no window of this application has the focus, and the field is then
    // drawn in the plain window colours.
    if (!focus) return false;
    const wxWindow* dropDown = GetParent();
    const wxWindow* button =
        ui::window_Of(ui::GetDlgItem(ui::hwnd_Of(const_cast<wxWindow*>(dropDown)), button_));
    return focus == this || focus == dropDown || (button && focus == button);
}

void CDropDownField::on_Click() {
    const HWND dropDown = ui::hwnd_Of(GetParent());
    const HWND button = ui::GetDlgItem(dropDown, button_);
    // The high word of the WPARAM is 0, which is BN_CLICKED, so the parent sees an ordinary click
    // on the button. Being posted, the message is handled only after this mouse event has
    // returned.
    ui::PostMessage(dropDown, WM_COMMAND, static_cast<WPARAM>(button_), reinterpret_cast<LPARAM>(button));
}

wxSize CDropDownField::DoGetBestSize() const {
    // The width includes the edge that OnPaint leaves free to the left of the text.
    return GetTextExtent(GetLabel()) + wxSize(GetSystemMetrics(SM_CXEDGE) + 4, 4);
}

void CDropDownField::OnPaint(wxPaintEvent&) {
    ui::PaintDC dc(this);
    if (!dc.IsOk()) return;
    const wxSize client = GetClientSize();
    RECT rect{0, 0, client.x, client.y};
    const bool highlighted = is_Highlighted();
    FillRect(dc, &rect, GetSysColorBrush(highlighted ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // Moved only after the fill, so the background also covers the strip left of the text.
    rect.left += GetSystemMetrics(SM_CXEDGE);
    const COLORREF oldColour =
        SetTextColor(dc, GetSysColor(highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const std::u16string text = ui::from_Wx(GetLabel());
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    TextOutW(dc, rect.left, (client.y - size.cy) / 2, text.c_str(), static_cast<int>(text.size()));
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
}
