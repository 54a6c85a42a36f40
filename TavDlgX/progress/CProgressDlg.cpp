#include "TavDlgX/progress/CProgressDlg.h"

#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>

#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/progress/DialogProgress.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/images/Icons.h"

namespace {

constexpr int kGap = 5;
constexpr int kBorder = 7;
constexpr int kIconSize = 32;

}  // namespace

// The log list: a report view without header whose items are the log's lines.
class CProgressDlg::CLogView final : public wxListCtrl {
public:
    CLogView(wxWindow* parent, int id, const CProgressLog& log)
        : wxListCtrl(parent, id, wxDefaultPosition, wxDefaultSize,
                     wxLC_REPORT | wxLC_VIRTUAL | wxLC_NO_HEADER | wxLC_SINGLE_SEL),
          log_(log) {
        InsertColumn(0, wxString(), wxLIST_FORMAT_LEFT);
        // The one column always spans the list.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            SetColumnWidth(0, GetClientSize().GetWidth());
            event.Skip();
        });
    }

    // The list shows the log as it is now, its last line in view.
    void show_Log() {
        SetItemCount(static_cast<long>(log_.size()));
        if (log_.size()) EnsureVisible(static_cast<long>(log_.size()) - 1);
        // A scroll bar that came with the new lines narrows the list without a size event of its own.
        SetColumnWidth(0, GetClientSize().GetWidth());
        Refresh();
    }

    wxString OnGetItemText(long item, long) const override {
        return ui::to_Wx(log_.line(static_cast<std::size_t>(item)));
    }

private:
    const CProgressLog& log_;
};

CProgressDlg::CProgressDlg(IUnknown* context) : CEditDlg(kProgressTemplate, context, nullptr) {}

CProgressDlg::~CProgressDlg() = default;

void* CProgressDlg::query_Face(REFIID iid) {
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<IProgressEvents>) return static_cast<IProgressEvents*>(&events_);
    return nullptr;
}

HRESULT CProgressDlg::begin() {
    if (nesting_ == 0) {
        running_ = true;
        enable_Controls(true);
    }
    ++nesting_;
    return S_OK;
}

HRESULT CProgressDlg::end() {
    // More ends than begins would leave the count below 0, and the next begin would enable nothing.
    if (nesting_ == 0) return S_OK;
    if (--nesting_ == 0) enable_Controls(false);
    return S_OK;
}

HRESULT CProgressDlg::set_Action(const char16_t* text) {
    show_Text(kAction, text);
    tavdlgx::pump_Messages();
    return S_OK;
}

HRESULT CProgressDlg::set_Message(const char16_t* text) {
    show_Text(kMessage, text);
    tavdlgx::pump_Messages();
    return S_OK;
}

HRESULT CProgressDlg::add_Range(LONG id, LONG minimum, LONG maximum, const char16_t* caption) {
    if (!IsWindow()) return E_FAIL;
    ComPtr<CProgressBarRange> range = com::make_object<CProgressBarRange>();
    const HRESULT hr = range->create(wx(), wx()->GetFont(), minimum, maximum, caption);
    if (FAILED(hr)) return hr;
    ranges_[id] = std::move(range);
    rebuild_Layout();
    tavdlgx::pump_Messages();
    return S_OK;
}

HRESULT CProgressDlg::end_Range(LONG id) {
    // A range never added, or ended before, leaves the pane as it is.
    if (ranges_.erase(id) == 0) return S_OK;
    rebuild_Layout();
    tavdlgx::pump_Messages();
    return S_OK;
}

HRESULT CProgressDlg::set_Pos(LONG id, LONG position) {
    if (auto found = ranges_.find(id); found != ranges_.end()) found->second->set_Pos(position);
    tavdlgx::pump_Messages();
    return S_OK;
}

HRESULT CProgressDlg::is_Canceled() {
    tavdlgx::pump_Messages();
    return running_ ? S_OK : E_FAIL;
}

std::vector<CProgressBarRange*> CProgressDlg::get_Ranges() const {
    std::vector<CProgressBarRange*> shown;
    for (const auto& [id, range] : ranges_)
        shown.push_back(range.Get());
    // By creation time; the map's order (the ids) among equal times.
    std::stable_sort(shown.begin(), shown.end(), [](CProgressBarRange* a, CProgressBarRange* b) {
        return a->get_Created() < b->get_Created();
    });
    return shown;
}

void CProgressDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kLog, [this](wxWindow* parent, int id, const ui::Item&) -> wxWindow* {
        logView_ = new CLogView(parent, id, log_);
        return logView_;
    });
}

bool CProgressDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (wxWindow* action = ui::window_Of(GetDlgItem(kAction))) {
        if (create_DerivedFont(actionFont_, hwnd(), true, false, false, 1, 1)) action->SetFont(actionFont_);
    }
    if (auto* icon = ui::control_Of<wxStaticBitmap>(GetDlgItem(kIcon)))
        icon->SetBitmap(ui::LoadIcon(template_Module(), static_cast<int>(kIconId), kIconSize));
    build_Layout();
    enable_Controls(false);
    OnInit({});
    return true;
}

void CProgressDlg::OnDestroy() {
    // The ranges' windows go before the pane's.
    ranges_.clear();
    logView_ = nullptr;
    rangeRows_ = nullptr;
    CEditDlg::OnDestroy();
}

void CProgressDlg::OnCancel() {
    if (running_) wxBell();
    running_ = false;
    if (wxWindow* cancel = ui::window_Of(GetDlgItem(kCancel))) cancel->Enable(false);
}

void CProgressDlg::enable_Controls(bool enable) {
    for (int id : {kCancel, kAction, kMessage, kIcon, kLog})
        if (wxWindow* control = ui::window_Of(GetDlgItem(id))) control->Enable(enable);
}

void CProgressDlg::show_Text(int id, const char16_t* text) {
    const std::u16string_view shown = text ? std::u16string_view(text) : std::u16string_view();
    // Shown as given: an "&" is no mnemonic here.
    if (auto* line = ui::control_Of<wxControl>(GetDlgItem(id))) line->SetLabelText(ui::to_Wx(shown));
    log_.add(shown);
    if (logView_) logView_->show_Log();
}

void CProgressDlg::build_Layout() {
    wxWindow* pane = wx();
    const ui::Pane top = ui::hpane(kGap) << ui::item(kIcon, ui::top)
                                         << (ui::vpane(kGap) << ui::item(kAction, ui::grow_h)
                                                             << ui::item(kMessage, ui::grow_h))
                                         << ui::item(kCancel, ui::top);
    if (!pane || !logView_ || !top.complete(pane)) return;
    // The template's layout goes first: a window belongs to one sizer at a time.
    pane->SetSizer(nullptr, true);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(top.make(pane), 0, wxEXPAND);
    rangeRows_ = new wxBoxSizer(wxVERTICAL);
    column->Add(rangeRows_, 0, wxEXPAND);
    column->Add(logView_, 1, wxEXPAND | wxTOP, kGap);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, kBorder);
    pane->SetSizer(outer, true);
    rebuild_Layout();
}

void CProgressDlg::rebuild_Layout() {
    if (!rangeRows_ || !IsWindow()) return;
    // The rows' sizers go; the windows of the ranges stay with their ranges.
    rangeRows_->Clear(false);
    for (CProgressBarRange* range : get_Ranges()) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(range->get_Bar(), 1, wxALIGN_CENTER_VERTICAL);
        auto* texts = new wxBoxSizer(wxVERTICAL);
        texts->Add(range->get_Caption());
        texts->Add(range->get_Time());
        row->Add(texts, 0, wxLEFT, kGap);
        rangeRows_->Add(row, 0, wxEXPAND | wxTOP, kGap);
    }
    wx()->Layout();
}
