#include "Quivet/frame/CPanelnubBar.h"

#include <wx/panel.h>
#include <wx/sizer.h>

#include <functional>

#include "Quivet/RegisteredMessages.h"
#include "Quivet/app/QuivetModule.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "model/IDialogSite.h"
#include "platform/gdi/scopes.h"
#include "platform/gdi/syscolor.h"
#include "platform/text/text.h"
#include "platform/ui/ControlRequests.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/dialogs/Layout.h"

namespace quivet {

namespace {

constexpr int kBarHelpId = 8845;

}  // namespace

CPanelnubBar::CPanelnubBar(int kind, int titleId, IUnknown* services)
    : AddFaces(8877), kind_(kind), titleId_(titleId), services_(services) {}

CPanelnubBar::~CPanelnubBar() = default;

bool CPanelnubBar::create_Bar(HWND parent) {
    wxWindow* host = ui::window_Of(parent);
    if (!host || pane_) return false;
    pane_ = new wxScrolledWindow(host, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxHSCROLL | wxVSCROLL | wxTAB_TRAVERSAL);
    pane_->SetScrollRate(8, 8);
    if (!Create(8877, ui::hwnd_Of(pane_))) {
        pane_->Destroy();
        pane_.Release();
        return false;
    }
    // The bar fills the pane and never gets less than it wants: the pane scrolls it instead.
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(wx(), 1, wxEXPAND);
    pane_->SetSizer(sizer);
    // The pane never erases itself; what a hosted dialog asks for its background is the face colour.
    on_registered(u"CPanelnub::WM_ERASE_TOP_BACKGROUND", [this](WPARAM, LPARAM l) -> LRESULT {
        const auto* request = reinterpret_cast<const ui::BackgroundRequest*>(l);
        if (!request) return FALSE;
        return SUCCEEDED(erase(request->dc, request->window, request->region));
    });
    return true;
}

bool CPanelnubBar::OnInitDialog() {
    HWND host = control();
    if (!host) return false;
    // A kind without a dialog leaves the control empty: the result is not checked.
    if (kind_ >= 0) init_Hosted(kind_, services_.Get());
    // The hosted dialog is the part's sub-dialog; an empty control gives none.
    hosted_ = query_Hosted();
    OnInit({hosted_.Get()});
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) { on_Size(event); });
    if (wxWindow* panel = ui::window_Of(host)) panel->SetSize(wxRect(wxPoint(0, 0), wx()->GetClientSize()));
    return true;
}

void CPanelnubBar::on_Size(wxSizeEvent& event) {
    // The control gets its new size from the bar's layout, which keeps the template's border around it.
    // Given the whole client area here first, it moved the hosted dialog twice for every size event, and
    // the docks are laid out many times while a file opens.
    event.Skip();
    if (!titled_) set_Title();
}

void CPanelnubBar::set_Title() {
    titled_ = true;
    // An empty control has nothing to name the bar after.
    if (!hosted_) return;
    int id = kind_;
    ComPtr<IDialogSite> site;
    UINT dialogId = 0;
    if (hosted_ && SUCCEEDED(hosted_.As(&site)) && SUCCEEDED(site->get_DialogID(&dialogId)))
        id = static_cast<int>(dialogId);
    if (id != 0) {
        const char16_t* text = load_String(static_cast<UINT>(id));
        if (text && *text) {
            title_ = wxString::FromUTF8(text::to_Utf8(text));
            wx()->SetLabel(title_);
        }
    }
    if (CAppContext* context = get_AppContext()) {
        ComPtr<IBabel> language;
        if (SUCCEEDED(context->get_Babel(&language)) && language) language->translate_Dialog(hwnd());
    }
}

wxWindow* CPanelnubBar::hosted_Window() const {
    wxWindow* panel = ui::window_Of(control());
    if (!panel || !hosted_ || panel->GetChildren().empty()) return nullptr;
    return panel->GetChildren().front();
}

bool CPanelnubBar::wants_Fitting() const {
    // The toolkit forgets a window's measured size when its contents change, up to the bar: a dialog asked
    // again without that answers what it answered when last fitted.
    const wxWindow* dialog = hosted_Window();
    return dialog && dialog->IsShown() && dialog->GetBestSize() != measured_;
}

wxSize CPanelnubBar::fit_Dialog() {
    wxWindow* panel = ui::window_Of(control());
    if (!panel) return wxDefaultSize;
    wxWindow* dialog = hosted_Window();
    if (!dialog) {
        // An empty control shows nothing: the size its template gives it is the bar's first size, not a
        // least. The bar wants its own border only.
        panel->SetMinSize(wxSize(0, 0));
        wxSizer* layout = wx()->GetSizer();
        return layout ? layout->GetMinSize() : wxDefaultSize;
    }
    // The hosted dialog lays itself out in a sizer; the control places it by hand.
    // Every level is asked again, from the controls up. A least size taken when the dialog was laid out
    // (a template's size, a sizer's minimum then) must not hold a control below what it wants now that its
    // contents grew: the layout's rule is applied again to what each window was given.
    std::function<void(wxWindow*)> remeasure = [&remeasure](wxWindow* window) {
        for (wxWindow* child : window->GetChildren())
            remeasure(child);
        const wxSize least = window->GetMinSize();
        if (least != wxDefaultSize)
            ui::keep_AtLeast(window, least);
        else
            window->InvalidateBestSize();
    };
    remeasure(dialog);
    // Its sizer may hold it above its best size (the list of the progress pane grows with its lines).
    measured_ = dialog->GetBestSize();
    // Laid out again with what its controls want now, though its own size may stay.
    dialog->Layout();
    wxSize best = measured_;
    best.IncTo(dialog->GetMinSize());
    panel->SetMinSize(best);
    // The bar's own layout puts its border around the control.
    wx()->InvalidateBestSize();
    return wx()->GetBestSize();
}

void CPanelnubBar::set_Face(const wxColour& face) {
    face_ = face;
    if (IsWindow()) {
        wx()->SetBackgroundColour(face);
        wx()->Refresh();
    }
    if (pane_) pane_->SetBackgroundColour(face);
}

HRESULT CPanelnubBar::erase(HDC dc, HWND, HRGN region) {
    if (!IsWindow()) return S_OK;
    const COLORREF face =
        face_.IsOk() ? RGB(face_.Red(), face_.Green(), face_.Blue()) : GetSysColor(COLOR_BTNFACE);
    const CGdiObject<HBRUSH> brush(CreateSolidBrush(face));
    if (dc && region && brush) FillRgn(dc, region, brush.get());
    return S_OK;
}

HRESULT CPanelnubBar::get_DialogId(int* out) {
    if (!out) return E_POINTER;
    *out = kBarHelpId;
    return S_OK;
}

void CPanelnubBar::OnDestroy() {
    hosted_.Reset();
    CEditDlgBase::OnDestroy();
    ui::Dialog::OnDestroy();
}

}  // namespace quivet
