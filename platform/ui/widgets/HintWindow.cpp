#include "platform/ui/widgets/HintWindow.h"

#include <algorithm>

#include <wx/display.h>
#include <wx/settings.h>

#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/syscolor.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/Notify.h"
#include "platform/ui/WxText.h"
#include "platform/ui/paint/PaintDC.h"

namespace ui {

namespace {
constexpr int kMargin = 3;
// The hint sits this far below and right of the mouse.
constexpr int kOffsetX = 12, kOffsetY = 20;
}  // namespace

HintWindow::HintWindow() : font_(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT)) {}

HintWindow::~HintWindow() {
    if (popup_) popup_->Destroy();
}

bool HintWindow::create_Window(wxWindow* owner) {
    if (!owner) return false;
    if (popup_) popup_->Destroy();
    owner_ = owner;
    popup_ = new wxPopupWindow(owner, wxBORDER_SIMPLE);
    popup_->SetFont(font_);
    popup_->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        PaintDC dc(popup_.get());
        const wxSize size = popup_->GetClientSize();
        paint(dc, RECT{0, 0, size.x, size.y});
    });
    return true;
}

void HintWindow::add_Tool(wxWindow* owner, const char16_t* text) {
    if (owner) owner_ = owner;
    hasTool_ = true;
    callback_ = text == kCallbackText;
    text_ = callback_ || !text ? std::u16string() : std::u16string(text);
}

bool HintWindow::is_Shown() const {
    return popup_ && popup_->IsShown();
}

void HintWindow::hide() {
    if (popup_) popup_->Hide();
}

void HintWindow::relay_Event(wxEventType type, wxPoint screen) {
    if (type == wxEVT_MOTION) {
        show_At(screen);
    } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
               type == wxEVT_LEFT_UP || type == wxEVT_KEY_DOWN || type == wxEVT_LEAVE_WINDOW) {
        hide();
    }
}

void HintWindow::show_At(wxPoint screen) {
    if (!popup_ || !hasTool_) return;
    const RECT rect = hint_Rect();
    if (rect.right <= rect.left || rect.bottom <= rect.top) {
        hide();
        return;
    }
    const wxRect placed = place_Rect(wxRect(0, 0, rect.right - rect.left, rect.bottom - rect.top), screen);
    popup_->SetSize(placed);
    if (!popup_->IsShown()) popup_->Show();
    popup_->Refresh();
}

wxRect HintWindow::place_Rect(wxRect hint, wxPoint screen) {
    hint.SetPosition(screen + wxPoint(kOffsetX, kOffsetY));
    const int index = wxDisplay::GetFromPoint(screen);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetGeometry();
    if (hint.GetBottom() > area.GetBottom()) {
        // Above the owner rather than off the screen.
        const int ownerTop = owner_ ? owner_->GetScreenRect().GetTop() : screen.y;
        hint.SetY(std::min(ownerTop, screen.y) - hint.GetHeight());
    }
    hint.SetX(
        std::clamp(hint.GetX(), area.GetLeft(), std::max(area.GetLeft(), area.GetRight() - hint.GetWidth())));
    hint.SetY(std::max(hint.GetY(), area.GetTop()));
    return hint;
}

RECT HintWindow::hint_Rect() {
    const std::u16string text = tool_Text();
    if (text.empty() || !popup_) return RECT{};
    const wxSize extent = popup_->GetTextExtent(to_Wx(text));
    return RECT{0, 0, extent.x + 2 * kMargin + 2, extent.y + 2 * kMargin + 2};
}

void HintWindow::set_Font(const wxFont& font) {
    font_ = font;
    if (popup_) popup_->SetFont(font);
}

void HintWindow::paint(HDC dc, const RECT& client) {
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    const std::u16string text = tool_Text();
    RECT inner{client.left + kMargin, client.top + kMargin, client.right - kMargin, client.bottom - kMargin};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &inner, DT_LEFT | DT_NOPREFIX);
}

std::u16string HintWindow::tool_Text() {
    if (!callback_) return text_;
    if (!owner_) return {};
    if (!popup_) return {};
    // From the popup to its owner.
    ToolTextRequest request{};
    request.hdr.code = TTN_NEEDTEXTW;
    send_NotifyTo(hwnd_Of(owner_), hwnd_Of(popup_.get()), request.hdr);
    return request.text ? std::u16string(request.text) : std::u16string(request.buffer);
}

}  // namespace ui
