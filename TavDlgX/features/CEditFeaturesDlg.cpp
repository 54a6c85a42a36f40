/*
 * Shows the feature lists in a choice and the texts of the chosen list in a box, and renames the
 * selected text. current_ is the list being shown and selected_ the feature being edited; an edit
 * is committed by the kChange command, and also before another text or list is taken. commit_Text
 * only asks the list for the rename. The list then reports the change through listener_, and
 * on_ListChanged fills the box again, so the dialog must stay subscribed to current_ while it is
 * open.
 */
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/wupdlock.h>

#include "TavDlgX/edit/CEditImpl.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/features/FeatureDialogs.h"
#include "model/IEnumFeatureLists.h"
#include "model/IEnumFeatures.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureCollection.h"
#include "platform/com/ComObject.h"
#include "platform/com/EnumCursor.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"

namespace {

// An object kept as a list entry's data, with a reference for the entry's life.
class CEntryObject final : public wxClientData {
public:
    explicit CEntryObject(IUnknown* object) : object_(object) {}
    IUnknown* object() const { return object_.Get(); }

private:
    // The list control owns its client data and deletes it with the entry, which releases this
    // reference.
    ComPtr<IUnknown> object_;
};

// The lists of a feature list that has no holder: exactly that one.
class COneList final : public com::ComObject<IFeatureListCollection> {
public:
    explicit COneList(IFeatureList* list) : list_(list) {}
    HRESULT get_Count(LONG* count) override { return count ? (*count = 1, S_OK) : E_POINTER; }
    // Positions count from one: index 1 gives the list, while 0 or 2 fails with a null item.
    HRESULT get_Item(LONG index, IFeatureList** item) override {
        if (!item) return E_POINTER;
        *item = nullptr;
        if (index != 1) return E_FAIL;
        *item = list_.Get();
        (*item)->AddRef();
        return S_OK;
    }
    HRESULT get_Enum(IEnumFeatureLists** out) override;

private:
    ComPtr<IFeatureList> list_;
};

// An enumerator over a single list, where done_ is the whole position. A first Next asking for 3
// gives one item and S_FALSE; a first Next asking for 1 gives S_OK, and the one after it gives
// none and S_FALSE.
class COneListEnum final : public com::ComObject<IEnumFeatureLists> {
public:
    COneListEnum(IFeatureList* list, bool done) : list_(list), done_(done) {}
    HRESULT Next(ULONG count, IFeatureList** items, ULONG* fetched) override {
        ULONG given = 0;
        if (count > 0 && !done_) {
            items[0] = list_.Get();
            items[0]->AddRef();
            given = 1;
            done_ = true;
        }
        if (fetched) *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        if (count > 0) done_ = true;
        return S_OK;
    }
    HRESULT Reset() override {
        done_ = false;
        return S_OK;
    }
    // The copy takes over done_, so it continues from the same position instead of starting again.
    HRESULT Clone(IEnumFeatureLists** out) override {
        if (!out) return E_POINTER;
        *out = com::make_object<COneListEnum>(list_.Get(), done_).Detach();
        return S_OK;
    }

private:
    ComPtr<IFeatureList> list_;
    bool done_;
};

// Defined out here because it needs the complete COneListEnum, which is declared after COneList.
HRESULT COneList::get_Enum(IEnumFeatureLists** out) {
    if (!out) return E_POINTER;
    *out = com::make_object<COneListEnum>(list_.Get(), false).Detach();
    return S_OK;
}

template <class I>
ComPtr<I> query(IUnknown* object) {
    ComPtr<I> face;
    if (object) object->QueryInterface(IID_PPV_ARGS(&face));
    return face;
}

// Turns a null object and a missing interface alike into E_FAIL with a null result, so callers
// have one case to test.
template <class I>
HRESULT entry_Object(IUnknown* object, I** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!object) return E_FAIL;
    return SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(out))) && *out ? S_OK : E_FAIL;
}

}  // namespace

// Finds the current list in object, then in other. The collection comes from other itself, else
// from a holder: object, then other, then the parent of the current list. A list without a holder
// is wrapped in COneList, so the choice still has its one entry. If nothing fits, both stay null
// and the dialog opens empty.
CEditFeaturesDlg::CEditFeaturesDlg(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent)
    : CFaderDlg(kEditFeaturesTemplate, context, parent) {
    current_ = query<IFeatureList>(object);
    if (!current_) current_ = query<IFeatureList>(other);
    lists_ = query<IFeatureListCollection>(other);
    if (!lists_) {
        ComPtr<IFeatureHolder> holder = query<IFeatureHolder>(object);
        if (!holder) holder = query<IFeatureHolder>(other);
        if (!holder && current_) current_->get_Parent(&holder);
        if (holder) holder->get_Lists(&lists_);
    }
    if (!lists_ && current_) lists_ = com::make_object<COneList>(current_.Get());
}

// Ends the subscription if OnDestroy has not done so already; listener_ is a member and must not
// be notified once it is gone.
CEditFeaturesDlg::~CEditFeaturesDlg() {
    if (subscription_) subscription_->clear();
}

// Cancel gives E_FAIL, but that does not mean that nothing changed: renames go to the list as they
// are committed, and Cancel does not take them back.
HRESULT CEditFeaturesDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    CEditFeaturesDlg dialog(object, other, context, parent);
    return dialog.DoModal() == IDOK ? S_OK : E_FAIL;
}

// The event interface is served by listener_, the same object that subscribe_List registers with
// the list.
void* CEditFeaturesDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IFeatureEvents>) return static_cast<IFeatureEvents*>(&listener_);
    return CFaderDlg::query_Face(iid);
}

HRESULT CEditFeaturesDlg::get_DialogId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kEditFeaturesTemplate);
    return S_OK;
}

wxChoice* CEditFeaturesDlg::lists() const {
    return IsWindow() ? ui::control_Of<wxChoice>(GetDlgItem(kLists)) : nullptr;
}

wxListBox* CEditFeaturesDlg::texts() const {
    return IsWindow() ? ui::control_Of<wxListBox>(GetDlgItem(kTexts)) : nullptr;
}

bool CEditFeaturesDlg::OnInitDialog() {
    CFaderDlg::OnInitDialog();
    OnInit({});
    translate_Dialog(static_cast<int>(kEditFeaturesTemplate));
    ui::apply_Panes(
        wx(),
        ui::hpane(5) << (ui::vpane(4) << ui::item(kListsLabel, ui::grow_h) << ui::item(kLists, ui::grow_h)
                                      << ui::item(kTextsLabel, ui::grow_h) << ui::item(kTexts, ui::grow))
                     << (ui::vpane(4) << ui::item(IDOK, ui::right) << ui::item_growing()
                                      << ui::item(kOldLabel, ui::grow_h) << ui::item(kOldText, ui::grow_h)
                                      << ui::item(kNewLabel, ui::grow_h) << ui::item(kNewText, ui::grow_h)
                                      << (ui::hpane(5) << ui::item(kChange) << ui::item_growing()
                                                       << ui::item(kReferencesButton))),
        5);
    OnSizeInit();
    if (wxChoice* choice = lists())
        choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { on_ListSelected(); });
    if (wxListBox* box = texts()) {
        box->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { on_TextSelected(); });
        box->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) {
            ComPtr<IFeature> selected;
            get_SelectedText(&selected);
            show_References(selected.Get());
        });
    }
    ui::CommandMap& map = commands();
    map.on(kChange, [this] { commit_Text(); });
    for (UINT id : {static_cast<UINT>(kReferencesButton), kReferences})
        map.on(id, [this] {
            ComPtr<IFeature> selected;
            get_SelectedText(&selected);
            show_References(selected.Get());
        });
    map.on_update(kReferences, [this](ui::CmdUI& state) { state.Enable(selected_ != nullptr); });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    // The subscription comes first because fill_Texts, called from fill_Lists, does not subscribe
    // when it is given the list that is already current.
    subscribe_List(current_.Get());
    fill_Lists(lists_.Get());
    return true;
}

void CEditFeaturesDlg::OnDestroy() {
    if (subscription_) subscription_->clear();
    subscription_ = nullptr;
    CFaderDlg::OnDestroy();
}

void CEditFeaturesDlg::on_ListSelected() {
    // Must run first: the choice already shows the new list, but current_ and selected_ still
    // belong to the old one, where the pending edit has to go. Its result is ignored, so a failed
    // commit does not hold up the change of list.
    commit_Text();
    current_ = nullptr;
    get_SelectedList(&current_);
    subscribe_List(current_.Get());
    fill_Texts(current_.Get());
    clear_Selection();
}

void CEditFeaturesDlg::on_TextSelected() {
    // Committing can rename a feature and so refill the box while the newly clicked entry is
    // selected. on_ListChanged then looks for that entry again by its text, and the selection is
    // read only afterwards, because the refill has replaced the entry objects.
    commit_Text();
    ComPtr<IFeature> selected;
    if (SUCCEEDED(get_SelectedText(&selected))) select_Text(selected.Get());
}

HRESULT CEditFeaturesDlg::get_SelectedList(IFeatureList** out) {
    wxChoice* choice = lists();
    const int at = choice ? choice->GetSelection() : wxNOT_FOUND;
    auto* data = at == wxNOT_FOUND ? nullptr : dynamic_cast<CEntryObject*>(choice->GetClientObject(at));
    return entry_Object(data ? data->object() : nullptr, out);
}

HRESULT CEditFeaturesDlg::get_SelectedText(IFeature** out) {
    wxListBox* box = texts();
    const int at = box ? box->GetSelection() : wxNOT_FOUND;
    auto* data = at == wxNOT_FOUND ? nullptr : dynamic_cast<CEntryObject*>(box->GetClientObject(at));
    return entry_Object(data ? data->object() : nullptr, out);
}

// Makes the feature the one being edited and puts its text in both boxes. Only kNewText is read
// back by commit_Text; ChangeValue sets the text without sending a change event.
HRESULT CEditFeaturesDlg::select_Text(IFeature* feature) {
    if (!feature) return E_INVALIDARG;
    selected_ = feature;
    const wxString text = ui::to_Wx(stringable_Text(feature));
    for (int id : {kOldText, kNewText})
        if (auto* edit = ui::control_Of<wxTextCtrl>(GetDlgItem(id))) edit->ChangeValue(text);
    if (auto* edit = ui::control_Of<wxTextCtrl>(GetDlgItem(kNewText))) {
        edit->SelectAll();
        edit->ShowPosition(edit->GetLastPosition());
    }
    return S_OK;
}

HRESULT CEditFeaturesDlg::fill_Texts(IFeatureList* list) {
    if (!list) return E_INVALIDARG;
    wxListBox* box = texts();
    if (!box) return E_FAIL;
    wxBusyCursor wait;
    {
        wxWindowUpdateLocker frozen(box);
        box->Clear();
        ComPtr<IFeatureCollection> features;
        if (SUCCEEDED(list->get_Features(&features)) && features)
            for (com::CursorOf<IFeatureCollection> at(features.Get()); !at.at_End(); at.advance())
                box->Append(ui::to_Wx(stringable_Text(at.get())), new CEntryObject(at.get()));
    }
    // Keeps the existing subscription when the list is the current one. That is the case when
    // on_ListChanged refills the box, so the subscription is not replaced in the middle of a
    // notification.
    if (!current_ || !com::is_SameObject(list, current_.Get())) subscribe_List(list);
    return S_OK;
}

HRESULT CEditFeaturesDlg::fill_Lists(IFeatureListCollection* collection) {
    if (!collection) return E_INVALIDARG;
    wxChoice* choice = lists();
    if (!choice) return E_FAIL;
    choice->Clear();
    for (com::CursorOf<IFeatureListCollection> at(collection); !at.at_End(); at.advance()) {
        IFeatureList* list = at.get();
        const int added = choice->Append(ui::to_Wx(stringable_Text(list)), new CEntryObject(list));
        // Compares objects, since one COM object can be reached through different interface
        // pointers. SetSelection sends no event, so the texts are filled here directly. If no list
        // matches, nothing is selected and no texts are loaded.
        if (current_ && com::is_SameObject(list, current_.Get())) {
            choice->SetSelection(added);
            fill_Texts(list);
        }
    }
    return S_OK;
}

HRESULT CEditFeaturesDlg::show_References(IFeature* feature) {
    if (!feature) return E_NOTIMPL;
    const HRESULT hr = check_References(feature);
    if (FAILED(hr)) return hr;
    ComPtr<IUnknown> references, context;
    new_ReferenceList(&references);
    get_Context(&context);
    return CFeatureUsage::Execute(feature, current_.Get(), references.Get(), static_cast<IEditDialog*>(this),
                                  context.Get(), hwnd());
}

HRESULT CEditFeaturesDlg::check_References(IFeature*) {
    return E_NOTIMPL;
}

// Drops the old subscription before making a new one, so the dialog listens to one list at a time.
// A null list just ends the subscription and gives S_FALSE.
HRESULT CEditFeaturesDlg::subscribe_List(IFeatureList* list) {
    if (subscription_) subscription_->clear();
    subscription_ = nullptr;
    if (!list) return S_FALSE;
    HRESULT hr = common::CreateAdviseList(&subscription_);
    if (FAILED(hr)) return log_EditFailure("CEditFeaturesDlg::subscribe_List", hr);
    return subscription_->advise(list, static_cast<IFeatureEvents*>(&listener_), com::iid_of<IFeatureEvents>);
}

HRESULT CEditFeaturesDlg::on_ListChanged(IUnknown* list) {
    if (!list || !current_ || !com::is_SameObject(list, current_.Get())) return S_OK;
    wxListBox* box = texts();
    // Read before the refill, which clears the box and its selection. If "Bon" was selected and
    // became "Bonn", the search by beginning can still find it; if no entry begins with the old
    // text, the box is left without a selection.
    const wxString remembered =
        box && box->GetSelection() != wxNOT_FOUND ? box->GetString(box->GetSelection()) : wxString();
    const HRESULT hr = fill_Texts(current_.Get());
    if (FAILED(hr)) return hr;
    // The first entry that begins with the remembered text, in any letter case; no selection notice.
    if (box && !remembered.empty())
        for (unsigned at = 0; at < box->GetCount(); ++at)
            if (box->GetString(at).Lower().StartsWith(remembered.Lower())) {
                box->SetSelection(static_cast<int>(at));
                break;
            }
    return S_OK;
}

// With selected_ null, commit_Text returns before touching the list, so the emptied box cannot be
// taken for an edit.
HRESULT CEditFeaturesDlg::clear_Selection() {
    for (int id : {kOldText, kNewText})
        if (auto* edit = ui::control_Of<wxTextCtrl>(GetDlgItem(id))) edit->ChangeValue(wxString());
    selected_ = nullptr;
    return S_OK;
}

HRESULT CEditFeaturesDlg::merge_Texts(IFeature*, IFeature*, IFeatureList*) {
    return E_NOTIMPL;
}

// Needs a current list and a selected feature. An empty new text is refused with E_FAIL and the
// feature keeps its old one; an unchanged text gives S_OK without a rename, so no listener is
// disturbed.
HRESULT CEditFeaturesDlg::commit_Text() {
    if (!current_ || !selected_) return E_FAIL;
    auto* edit = ui::control_Of<wxTextCtrl>(GetDlgItem(kNewText));
    const std::u16string text = edit ? ui::from_Wx(edit->GetValue()) : std::u16string();
    if (text.empty()) return E_FAIL;
    const char16_t* old = nullptr;
    selected_->get_Text(&old);
    if (old && text == old) return S_OK;
    ComPtr<IFeature> found;
    const char16_t* foundText = nullptr;
    // The found text is compared again for an exact match. Should the list return "bonn" for
    // "Bonn", that is not a clash, and a change of letter case alone goes on to the rename.
    if (SUCCEEDED(current_->find_Feature(text.c_str(), &found)) && found &&
        SUCCEEDED(found->get_Text(&foundText)) && foundText && text == foundText) {
        // Another feature has the text already: the two would have to be merged.
        const HRESULT hr = merge_Texts(selected_.Get(), found.Get(), current_.Get());
        selected_ = nullptr;
        return hr;
    }
    // The list reports the rename to its listeners, this dialog among them, which fills the texts again.
    ComPtr<IFeature> renamed = selected_;
    // The local reference keeps the feature alive during the call, while the refill deletes the
    // entries and releases theirs.
    return current_->rename_Feature(text.c_str(), renamed.Get());
}
