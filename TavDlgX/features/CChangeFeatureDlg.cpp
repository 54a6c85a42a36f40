/*
 * Lets the user decide what a changed text means: a feature for this record alone, or a new text
 * for the existing feature and so for its other holders too. Execute runs the dialog modally. The
 * kNew and kGlobal commands call make_New and make_Global, which work on the feature list and fill
 * result_; a command ends the dialog with IDOK only when its call succeeds. Execute then fetches
 * result_ through get_Result, before the dialog object goes.
 */
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/stattext.h>

#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "TavDlgX/edit/CEditImpl.h"
#include "TavDlgX/features/FeatureDialogs.h"
#include "model/IBusyEvents.h"
#include "model/IEnumFeatures.h"
#include "model/IFeatureCollection.h"
#include "model/IFeatureNotify.h"
#include "platform/com/EnumCursor.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/InfoColours.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"

namespace {

constexpr UINT kGlobalQuestion = 4690;
// Yes and No, question icon, No the default.
constexpr DWORD kAskGlobal = 0x124;

}  // namespace

// A null text becomes an empty string. A missing list makes both make_New and make_Global fail, a
// missing feature only make_Global.
CChangeFeatureDlg::CChangeFeatureDlg(const char16_t* text, IFeature* feature, IFeatureList* list,
                                     IUnknown* context, HWND parent)
    : CEditDlg(kChangeFeatureTemplate, context, parent, true),
      text_(text ? text : u""),
      feature_(feature),
      list_(list) {}

CChangeFeatureDlg::~CChangeFeatureDlg() = default;

// Returns 0 when a choice was made and handed over, and 1 for everything else. That includes a
// null chosen, even though the list may have been changed by then.
int CChangeFeatureDlg::Execute(const char16_t* text, IFeature* feature, IFeatureList* list, IFeature** chosen,
                               IUnknown* listener, IUnknown* context, HWND parent) {
    CChangeFeatureDlg dialog(text, feature, list, context, parent);
    // The caller sees the dialog's busy state.
    ComPtr<common::IAdviseList> busy;
    if (listener && SUCCEEDED(common::CreateAdviseList(&busy)))
        busy->advise(static_cast<IEditDialog*>(&dialog), listener, com::iid_of<IBusyEvents>);
    int answer = 1;
    if (dialog.DoModal() == IDOK && chosen) {
        dialog.get_Result(chosen);
        answer = 0;
    }
    // The dialog lives on this stack frame, so the listener is disconnected before the dialog is
    // destroyed.
    if (busy) busy->clear();
    return answer;
}

HRESULT CChangeFeatureDlg::get_DialogId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kChangeFeatureTemplate);
    return S_OK;
}

wxListCtrl* CChangeFeatureDlg::list() const {
    return IsWindow() ? dynamic_cast<wxListCtrl*>(ui::window_Of(GetDlgItem(kList))) : nullptr;
}

bool CChangeFeatureDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    translate_Dialog(static_cast<int>(kChangeFeatureTemplate));
    emphasize_Labels(hwnd(), {kFeaturesLabel, kListLabel});
    // The values at twice the dialog font's height, a quarter taller than that font needs.
    const struct {
        int id;
        wxFont& font;
        bool bold;
        wxSystemColour background;
    } values[] = {{kOldValue, valueFont_, false, wxSYS_COLOUR_INFOBK},
                  {kNewValue, valueBoldFont_, true, wxSYS_COLOUR_WINDOW}};
    for (const auto& value : values) {
        wxWindow* control = ui::window_Of(GetDlgItem(value.id));
        if (!control) continue;
        // The font has to be set before GetBestSize below, which measures the control with it.
        if (create_DerivedFont(value.font, hwnd(), value.bold, false, false, 2, 1))
            control->SetFont(value.font);
        if (value.background == wxSYS_COLOUR_INFOBK)
            ui::show_AsInfo(control);
        else
            control->SetBackgroundColour(wxSystemSettings::GetColour(value.background));
        // Without this style a static text resizes itself to each new label, and show_Values sets
        // the labels later.
        control->SetWindowStyleFlag(control->GetWindowStyleFlag() | wxST_NO_AUTORESIZE);
        const wxSize size = control->GetBestSize();
        // Whole-number arithmetic: a best height of 32 gives a minimum of 40, one of 30 gives 37.
        control->SetMinSize(wxSize(size.x, size.y * 5 / 4));
    }
    ui::show_AsInfo(ui::window_Of(GetDlgItem(kExplanation)));
    ui::apply_Panes(
        wx(),
        ui::hpane(5) << (ui::vpane(4) << ui::item(kListLabel, ui::grow_h) << ui::item(kList, ui::grow))
                     << (ui::vpane(4)
                         << ui::item(kExplanation, ui::grow) << ui::item(kFeaturesLabel, ui::grow_h)
                         << ui::item(kOldLabel, ui::grow_h) << ui::item(kOldValue, ui::grow_h)
                         << ui::item(kNewLabel, ui::grow_h) << ui::item(kNewValue, ui::grow_h))
                     << (ui::vpane(4)
                         << ui::item(kGlobal) << ui::item(kNew) << ui::item_growing()
                         << ui::item(kReferencesButton) << ui::item_growing() << ui::item(IDCANCEL)),
        5);
    OnSizeInit();
    ui::CommandMap& map = commands();
    map.on(kNew, [this] {
        result_ = nullptr;
        if (SUCCEEDED(make_New(&result_))) EndDialog(IDOK);
    });
    map.on(kGlobal, [this] {
        if (!confirm_Global()) return;
        // make_Global fills its out argument before the rename, so a failed attempt can leave a
        // feature in result_; each attempt starts from null. After a failure the dialog stays
        // open.
        result_ = nullptr;
        if (SUCCEEDED(make_Global(&result_))) EndDialog(IDOK);
    });
    // The references have no action here.
    for (UINT id : {static_cast<UINT>(kReferencesButton), kReferences})
        map.on(id, [] {});
    map.on_update(kReferences, [this](ui::CmdUI& state) { state.Enable(feature_ != nullptr); });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    show_List(list_.Get());
    show_Values(feature_.Get());
    // Enter takes the choice that changes only this record, never the rename of every holder.
    if (wxWindow* only = ui::window_Of(GetDlgItem(kNew))) only->SetFocus();
    return true;
}

bool CChangeFeatureDlg::confirm_Global() {
    if (!feature_) return true;  // make_Global refuses
    const char16_t* old = nullptr;
    feature_->get_Text(&old);
    // The use count is what the feature tells when a holder comes and goes.
    const int uses = static_cast<int>(feature_->add_Use());
    // Takes back the use added above, so that asking leaves the count as it was, whatever the
    // answer.
    feature_->remove_Use();
    const int answer =
        TavMessageBoxW(nullptr, hwnd(), kAskGlobal, kGlobalQuestion, old ? old : u"", uses, text_.c_str());
    // Any answer but Yes counts as a refusal, and the dialog stays open for another choice.
    return answer == IDYES;
}

void CChangeFeatureDlg::OnDestroy() {
    CEditDlg::OnDestroy();
}

// S_OK with a null feature means that no choice was made. A feature handed out carries its own
// reference, which the caller must release.
HRESULT CChangeFeatureDlg::get_Result(IFeature** out) {
    if (!out) return E_POINTER;
    *out = result_.Get();
    if (*out) (*out)->AddRef();
    return S_OK;
}

HRESULT CChangeFeatureDlg::show_References() {
    ComPtr<IUnknown> context;
    get_Context(&context);
    return CFeatureUsage::Execute(feature_.Get(), list_.Get(), nullptr, static_cast<IEditDialog*>(this),
                                  context.Get(), hwnd());
}

// Rebuilds the view from scratch. A null list, or one that gives no features, leaves it empty and
// is not an error.
HRESULT CChangeFeatureDlg::show_List(IFeatureList* list) {
    wxListCtrl* view = this->list();
    if (!view) return E_FAIL;
    view->DeleteAllItems();
    // DeleteAllItems removes the rows but keeps the columns, so only the first fill inserts one.
    if (view->GetColumnCount() == 0) view->InsertColumn(0, wxString());
    ComPtr<IFeatureCollection> features;
    if (list && SUCCEEDED(list->get_Features(&features)) && features) {
        long row = 0;
        for (com::CursorOf<IFeatureCollection> at(features.Get()); !at.at_End(); at.advance())
            view->InsertItem(row++, ui::to_Wx(stringable_Text(at.get())));
    }
    view->SetColumnWidth(0, wxLIST_AUTOSIZE_USEHEADER);
    return busy_Notify()->end_Busy();
}

// The new value comes from text_ and the old one from the feature; without a feature the old value
// is shown empty.
HRESULT CChangeFeatureDlg::show_Values(IFeature* feature) {
    const char16_t* old = nullptr;
    if (feature) feature->get_Text(&old);
    for (const auto& [id, text] : {std::pair<int, std::u16string>{kNewValue, text_},
                                   std::pair<int, std::u16string>{kOldValue, old ? old : u""}})
        if (auto* shown = dynamic_cast<wxStaticText*>(ui::window_Of(GetDlgItem(id))))
            shown->SetLabelText(ui::to_Wx(text));
    return S_OK;
}

HRESULT CChangeFeatureDlg::apply_New() {
    ComPtr<IFeature> made;
    return make_New(&made);
}

// Asks the list for the feature of text_. The old feature_ plays no part, so it is not renamed.
HRESULT CChangeFeatureDlg::make_New(IFeature** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!list_) return E_FAIL;
    const HRESULT hr = list_->get_Feature(text_.c_str(), out);
    if (FAILED(hr)) return hr;
    // Every listener of the list hears that it changed.
    ComPtr<IFeatureNotify> notify;
    // The notice is optional: a list without IFeatureNotify still counts as a success, and the
    // result stays that of get_Feature.
    if (SUCCEEDED(list_->QueryInterface(IID_PPV_ARGS(&notify))) && notify)
        notify->OnFeaturesReset(static_cast<IFeatureList*>(list_.Get()));
    return hr;
}

HRESULT CChangeFeatureDlg::apply_Global() {
    ComPtr<IFeature> renamed;
    return make_Global(&renamed);
}

// Renames the existing feature, so the result is the same object that came in. The out argument
// holds a reference even when the rename fails, so callers must go by the return value.
HRESULT CChangeFeatureDlg::make_Global(IFeature** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!feature_) return E_INVALIDARG;
    if (!list_) return E_FAIL;
    *out = feature_.Get();
    (*out)->AddRef();
    return list_->rename_Feature(text_.c_str(), feature_.Get());
}
