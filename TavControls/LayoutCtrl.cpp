#include "TavControls/LayoutCtrl.h"

#include <wx/app.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <cstdlib>

#include "platform/resources/dialogs.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Notify.h"
#include "platform/ui/WxIds.h"

TAV_IMPLEMENT_DYNAMIC(CLayoutCtrl, CTavWnd)
TAV_IMPLEMENT_DYNAMIC(CHeapLayoutCtrl, CLayoutCtrl)

namespace controls {

void apply_MinMax(MINMAXINFO& info, SIZE rootMin, SIZE rootMax, SIZE nonClient, SIZE border) {
    info.ptMinTrackSize.x = rootMin.cx + nonClient.cx + 2 * border.cx;
    info.ptMinTrackSize.y = rootMin.cy + nonClient.cy + 2 * border.cy;
    if (rootMax.cx != -1) {
        info.ptMaxTrackSize.x = info.ptMaxSize.x = rootMax.cx + 2 * border.cx + nonClient.cx;
    }
    if (rootMax.cy != -1) {
        info.ptMaxTrackSize.y = info.ptMaxSize.y = rootMax.cy + 2 * border.cy + nonClient.cy;
    }
}

}  // namespace controls

CLayoutCtrl::CLayoutCtrl() = default;
CLayoutCtrl::~CLayoutCtrl() = default;

bool CLayoutCtrl::CreateControl(wxWindow* parent, int id, const RECT& rect, DWORD style) {
    auto* panel = new wxPanel();
    const bool made = panel->Create(parent, ui::WxIds::to_Wx(id), wxPoint(rect.left, rect.top),
                                    wxSize(rect.right - rect.left, rect.bottom - rect.top),
                                    wxTAB_TRAVERSAL | wxBORDER_NONE);
    ui::WindowInfo info;
    info.id = id;
    info.className = u"CLayoutCtrl";
    info.style = style;
    if (!take(panel, made, info)) return false;
    if (!(style & WS_VISIBLE)) panel->Hide();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        on_Size(event.GetSize().x, event.GetSize().y);
        event.Skip();
    });
    on_registered(u"Panelnub:ControlQI", [this](WPARAM w, LPARAM l) { return OnControlQI(w, l); });
    return true;
}

bool CLayoutCtrl::set_Layout(const ui::Pane& root) {
    wxWindow* window = wx();
    if (!window || !ui::apply_Panes(window, root, controls::kLayoutBorder)) return false;
    root_ = root;
    // Layout passes are ours (none for a minimized window); the size event goes on to the toolkit, which
    // needs it to place the window.
    window->SetAutoLayout(false);
    on_Size(window->GetClientSize().x, window->GetClientSize().y);
    return true;
}

void CLayoutCtrl::on_Size(int width, int height) {
    wxWindow* window = wx();
    // A minimized window is not laid out.
    if (!window || std::abs(width) + std::abs(height) <= 0 || !root_) return;
    // GTK measures a control anew once it is shown: every pass asks the children again.
    for (wxWindow* child : window->GetChildren())
        child->InvalidateBestSize();
    window->Layout();
    ++layouts_;
}

void CLayoutCtrl::GetMinMaxInfo(MINMAXINFO& info) const {
    wxWindow* window = wx();
    if (!window || !root_ || !window->GetSizer()) return;
    const wxSize client = window->GetClientSize();
    if (client.x <= 0 && client.y <= 0) return;
    const wxSize whole = window->GetSize();
    // The sizer's minimum holds the border already; the root pane's own minimum is without it.
    const wxSize min = window->GetSizer()->GetMinSize() - wxSize(2, 2) * controls::kLayoutBorder;
    const SIZE rootMax{root_->grows(true) ? -1 : min.x, root_->grows(false) ? -1 : min.y};
    controls::apply_MinMax(info, SIZE{min.x, min.y}, rootMax, SIZE{whole.x - client.x, whole.y - client.y},
                           SIZE{controls::kLayoutBorder, controls::kLayoutBorder});
}

LRESULT CLayoutCtrl::OnControlQI(WPARAM, LPARAM l) {
    ui::ControlQIRequest* request = ui::as_ControlQI(l);
    if (!request) return 0;
    IUnknown* identity = GetTavUnknown();
    request->result = identity ? identity->QueryInterface(*request->iid, request->out) : E_FAIL;
    return 0;
}

LRESULT CLayoutCtrl::SendMessageToParent(int code, NMHDR& header) const {
    wxWindow* window = wx();
    if (!window) return 0;
    header.hwndFrom = hwnd();
    header.idFrom = static_cast<UINT_PTR>(ui::WxIds::to_Control(window->GetId()));
    header.code = static_cast<UINT>(code);
    if (owner_) {
        if (!ui::window_Of(owner_)) return 0;
        return ui::SendMessage(owner_, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }
    return ui::send_Notify(hwnd(), header);
}

void CLayoutCtrl::OnDestroy() {
    // The layout holds no child any more.
    root_.reset();
    if (wxWindow* window = wx()) window->SetSizer(nullptr);
}

void CHeapLayoutCtrl::OnDestroy() {
    CLayoutCtrl::OnDestroy();
    // The window is gone; nobody else deletes this object. Later, so the window's destroy event ends first.
    wxTheApp->CallAfter([this] { delete this; });
}
