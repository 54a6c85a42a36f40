/*
 * Shows a feature's text beside a tree of the objects that use it, and opens the configuration
 * dialog of the selected one. OnInitDialog sets up the controls and commands, subscribes to the
 * list and then fills the tree. A list event comes back through listener_ to refresh_If, which
 * fills again when the event names the held list. The tree items own the used objects, and the
 * selection handler and show_Information both read the object from the selected item. The
 * subscription has to be cleared before the dialog goes, because listener_ is part of it.
 */
#include <wx/stattext.h>
#include <wx/treectrl.h>

#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/features/FeatureDialogs.h"
#include "TavDlgX/services/ReferenceList.h"
#include "model/IBusyEvents.h"
#include "model/IConfigurable.h"
#include "model/IFeatureCatalog.h"
#include "platform/com/guid.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"

namespace {

// The tree item's object, kept with a reference for the item's life.
class CUsageItem final : public wxTreeItemData {
public:
    explicit CUsageItem(IUnknown* object) : object_(object) {}
    // The pointer is borrowed: it holds as long as the tree item does, so a caller that keeps it
    // longer needs its own reference.
    IUnknown* object() const { return object_.Get(); }

private:
    ComPtr<IUnknown> object_;
};

}  // namespace

HRESULT new_ReferenceList(IUnknown** out) {
    return create_ReferenceList(out);
}

CFeatureUsage::CFeatureUsage(IFeature* feature, IFeatureList* list, IUnknown* third, IUnknown* context,
                             HWND parent)
    : CEditDlg(kFeatureUsageTemplate, context, parent, true), feature_(feature), list_(list), third_(third) {}

// Covers a dialog that ends without OnDestroy. After OnDestroy the subscription is already null
// and nothing happens here.
CFeatureUsage::~CFeatureUsage() {
    if (subscription_) subscription_->clear();
}

HRESULT CFeatureUsage::Execute(IFeature* feature, IFeatureList* list, IUnknown* third, IUnknown* listener,
                               IUnknown* context, HWND parent) {
    // The dialog lives on this stack frame and is the source of the busy subscription, so busy is
    // cleared before the function returns.
    CFeatureUsage dialog(feature, list, third, context, parent);
    // The caller follows the dialog's busy state for as long as it is open.
    ComPtr<common::IAdviseList> busy;
    if (listener && SUCCEEDED(common::CreateAdviseList(&busy)))
        busy->advise(static_cast<IEditDialog*>(&dialog), listener, com::iid_of<IBusyEvents>);
    const INT_PTR ended = dialog.DoModal();
    if (busy) busy->clear();
    // An end code other than IDOK counts as failure, so a cancelled dialog also gives E_FAIL.
    return ended == IDOK ? S_OK : E_FAIL;
}

void* CFeatureUsage::query_Face(REFIID iid) {
    if (iid == com::iid_of<IFeatureEvents>) return static_cast<IFeatureEvents*>(&listener_);
    return CEditDlg::query_Face(iid);
}

HRESULT CFeatureUsage::get_DialogId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kFeatureUsageTemplate);
    return S_OK;
}

// Null while there is no window, which lets fill_Usage, add_Place and get_SelectedConfigurable be
// called at that time; callers have to test for it.
wxTreeCtrl* CFeatureUsage::tree() const {
    return IsWindow() ? ui::control_Of<wxTreeCtrl>(GetDlgItem(kUsage)) : nullptr;
}

bool CFeatureUsage::OnInitDialog() {
    CEditDlg::OnInitDialog();
    translate_Dialog(static_cast<int>(kFeatureUsageTemplate));
    if (wxWindow* label = ui::window_Of(GetDlgItem(kFeature))) {
        // The ratio 1 to 1 keeps the label's height and adds bold alone. If no font can be
        // derived, the label keeps its own.
        if (create_DerivedFont(bold_, GetDlgItem(kFeature), true, false, false, 1, 1)) label->SetFont(bold_);
        const char16_t* text = nullptr;
        // SetLabelText shows an ampersand in the feature's text as it stands, where SetLabel would
        // take it for a mnemonic.
        if (feature_ && SUCCEEDED(feature_->get_Text(&text)) && text)
            if (auto* shown = dynamic_cast<wxStaticText*>(label)) shown->SetLabelText(ui::to_Wx(text));
    }
    // The left column takes the extra width and the tree the extra height; the growing gap on the
    // right keeps the cancel button at the bottom.
    ui::apply_Panes(wx(), ui::hpane(7)
                              << (ui::vpane(4)
                                  << ui::item(kFeatureLabel, ui::grow_h) << ui::item(kFeature, ui::grow_h)
                                  << ui::item(kUsageLabel, ui::grow_h) << ui::item(kUsage, ui::grow))
                              << (ui::vpane(4) << ui::item(IDOK) << ui::item(kInformation)
                                               << ui::item_growing() << ui::item(IDCANCEL)));
    OnSizeInit();
    if (wxTreeCtrl* view = tree())
        view->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
            auto* data = dynamic_cast<CUsageItem*>(tree()->GetItemData(event.GetItem()));
            // An item without a CUsageItem, such as the root, reports null. The feature travels as
            // a plain number with no reference added for it.
            busy_Notify()->set_Progress(data ? data->object() : nullptr,
                                        reinterpret_cast<LONG_PTR>(static_cast<IUnknown*>(feature_.Get())));
        });
    ui::CommandMap& map = commands();
    // Button, command and context menu entry share one handler and one rule: enabled while the
    // selected object answers IConfigurable.
    for (UINT id : {static_cast<UINT>(kInformation), kInformationCommand, kInfo}) {
        map.on(id, [this] { show_Information(); });
        map.on_update(id, [this](ui::CmdUI& state) {
            ComPtr<IConfigurable> selected;
            state.Enable(SUCCEEDED(get_SelectedConfigurable(&selected)));
        });
    }
    map.on(kReferences, [] {});
    map.on_update(kReferences, [](ui::CmdUI&) {});
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu asked for by keyboard carries no position, so the mouse position stands
        // in.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    // Subscribed before the fill, so a list change from here on leads to a refill. The results are
    // not tested: the dialog opens even when fill_Usage answers E_NOTIMPL.
    subscribe_List();
    fill_Usage(feature_.Get(), list_.Get());
    after_Fill();
    return true;
}

void CFeatureUsage::OnDestroy() {
    if (subscription_) subscription_->clear();
    subscription_ = nullptr;
    CEditDlg::OnDestroy();
}

// The event brings an IUnknown and list_ is an IFeatureList, so the two are compared by COM
// identity and not by pointer value. Another list gives S_FALSE and leaves the tree alone.
HRESULT CFeatureUsage::refresh_If(IUnknown* list) {
    if (!list_ || !list || !com::is_SameObject(list, list_.Get())) return S_FALSE;
    fill_Usage(feature_.Get(), list_.Get());
    return after_Fill();
}

// An override has to empty the tree as well, since refresh_If runs it again after a list change
// and old places would otherwise stay beside the new ones.
HRESULT CFeatureUsage::fill_Usage(IFeature*, IFeatureList*) {
    if (wxTreeCtrl* view = tree()) view->DeleteAllItems();
    return E_NOTIMPL;
}

HRESULT CFeatureUsage::add_Place(const std::u16string& text, IUnknown* object) {
    wxTreeCtrl* view = tree();
    if (!view) return E_FAIL;
    wxTreeItemId root = view->GetRootItem();
    // DeleteAllItems removes the root too, so the first place added after a fill makes a new one.
    if (!root.IsOk()) root = view->AddRoot(wxString());
    // The tree takes ownership of the CUsageItem and deletes it with the item, which releases the
    // object.
    view->AppendItem(root, ui::to_Wx(text), -1, -1, new CUsageItem(object));
    return S_OK;
}

HRESULT CFeatureUsage::subscribe_List() {
    // Dropping the former subscription first keeps a repeated call from registering the listener
    // twice.
    if (subscription_) subscription_->clear();
    subscription_ = nullptr;
    if (!list_) return S_FALSE;
    HRESULT hr = common::CreateAdviseList(&subscription_);
    if (FAILED(hr)) return log_EditFailure("CFeatureUsage::subscribe_List", hr);
    return subscription_->advise(list_.Get(), static_cast<IFeatureEvents*>(&listener_),
                                 com::iid_of<IFeatureEvents>);
}

HRESULT CFeatureUsage::get_SelectedConfigurable(IConfigurable** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    wxTreeCtrl* view = tree();
    if (!view) return E_FAIL;
    const wxTreeItemId selected = view->GetSelection();
    auto* data = selected.IsOk() ? dynamic_cast<CUsageItem*>(view->GetItemData(selected)) : nullptr;
    if (!data || !data->object()) return E_FAIL;
    // On success the caller owns the reference in out. An object without IConfigurable gives the
    // same E_FAIL as an empty selection.
    return SUCCEEDED(data->object()->QueryInterface(IID_PPV_ARGS(out))) && *out ? S_OK : E_FAIL;
}

HRESULT CFeatureUsage::show_Information() {
    ComPtr<IConfigurable> selected;
    if (FAILED(get_SelectedConfigurable(&selected))) return S_FALSE;
    ComPtr<IFeatureCatalog> owner;
    if (list_) list_->get_Parent(&owner);
    // The object's own busy notifications reach this dialog's listeners while its dialog is open.
    ComPtr<common::IAdviseList> busy;
    if (SUCCEEDED(common::CreateAdviseList(&busy)))
        busy->advise(selected.Get(), static_cast<IEditDialog*>(this), com::iid_of<IBusyEvents>);
    ComPtr<IUnknown> context;
    get_Context(&context);
    // The context goes along as a number, so the local ComPtr has to hold it until Configure
    // returns. The owner is null when there is no list.
    const bool confirmed =
        selected->Configure(hwnd(), owner.Get(), reinterpret_cast<LONG_PTR>(context.Get()));
    if (busy) busy->clear();
    return confirmed ? S_OK : S_FALSE;
}
