/*
 * Runs a combo box whose text stands for one feature of a feature list. set_Objects supplies the
 * list together with a feature or a plain text, and attach_List subscribes to the list's change
 * events. Typing runs through complete_Text and opening the drop-down through fill_List; neither
 * changes feature_, which follows the text only when commit_Text resolves it, called from
 * get_Object and apply_All. The embedded faces hold no values of their own: they work on the
 * owner's feature_, list_ and field text. Listeners must be disconnected before the dialog goes,
 * because the list calls back into a member of it.
 */
#include "TavDlgX/fields/CAutoComplDlg.h"

#include <wx/arrstr.h>
#include <wx/combobox.h>
#include <wx/utils.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/features/FeatureDialogs.h"
#include "model/IEnumFeatures.h"
#include "model/IFamilyTree.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureCollection.h"
#include "model/IMessageEvents.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/ListenerRelays.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"

namespace {

// The menu button's images; the text of a failed commit.
constexpr int kAutoComplIcon = 8952, kAutoComplIconAway = 8953;
constexpr UINT kTextCommitFailed = 4583;
constexpr UINT kTextMenuHint = 4584;

// The change-feature dialog, with the field's edit part following its busy state.
HRESULT run_ChangeFeature(const FeatureChange& change, IFeature** chosen) {
    // Any result other than 0 becomes E_FAIL, which commit_Text passes on while the field keeps
    // its old feature.
    return CChangeFeatureDlg::Execute(change.text, change.feature, change.list, chosen, change.field,
                                      change.context, change.owner) == 0
               ? S_OK
               : E_FAIL;
}

// One dialog function serves all fields. It is built on first use, so it does not depend on the
// initialisation order of other statics.
ChangeFeatureDialog& change_Dialog() {
    static ChangeFeatureDialog dialog = run_ChangeFeature;
    return dialog;
}

// Copies the text into a string of its own, so the result does not depend on how long the feature
// keeps its buffer. A null feature or a null text gives an empty string.
std::u16string text_Of(IFeature* feature) {
    const char16_t* text = nullptr;
    if (feature) feature->get_Text(&text);
    return text ? text : u"";
}

// Strips only space, tab, carriage return and line feed at both ends: " New York\t" becomes "New
// York". For three blanks first stops at 3, last stays at 3, and substr(3, 0) gives an empty
// string.
std::u16string trimmed(std::u16string text) {
    const auto blank = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

}  // namespace

// Replaces the shared dialog function and returns the previous one, so a caller can put it back
// later. An empty argument restores run_ChangeFeature instead of leaving no dialog.
ChangeFeatureDialog set_ChangeFeatureDialog(ChangeFeatureDialog dialog) {
    ChangeFeatureDialog old = std::move(change_Dialog());
    change_Dialog() = dialog ? std::move(dialog) : ChangeFeatureDialog(run_ChangeFeature);
    return old;
}

CAutoComplDlg::CAutoComplDlg(IUnknown* context) : CEditDlg(kAutoComplTemplate, context, nullptr) {}

CAutoComplDlg::~CAutoComplDlg() {
    // OnDestroy disconnects as well, but it belongs to the window; a field that was given its
    // objects without ever getting a window is disconnected here.
    if (connector_) connector_->clear();
}

void* CAutoComplDlg::query_Face(REFIID iid) {
    // The base answers first, so the interfaces it knows keep their meaning. The faces below are
    // members of this object and live only as long as it does.
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<IFeatureEvents>) return static_cast<IFeatureEvents*>(&featureEvents_);
    if (iid == com::iid_of<IFeatureSource>) return static_cast<IFeatureSource*>(&featureSource_);
    if (iid == com::iid_of<IText>) return static_cast<IText*>(&text_);
    if (iid == com::iid_of<IEditField>) return static_cast<IEditField*>(&editField_);
    if (iid == com::iid_of<IFeature>) return static_cast<IFeature*>(&featureFace_);
    if (iid == com::iid_of<IFieldNotify>) return static_cast<IFieldNotify*>(&fieldNotify_);
    return nullptr;
}

HRESULT CAutoComplDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

// ---- objects

HRESULT CAutoComplDlg::set_Objects(IUnknown* object, IUnknown* other) {
    // The base keeps the pair only so that objects given before the window existed are shown with it.
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    ComPtr<IFeature> feature;
    // Attach takes over the reference that the query returned; a plain assignment would add a
    // second one and leak the object.
    feature.Attach(static_cast<IFeature*>(query_ObjectOrOther(com::iid_of<IFeature>, object, other)));
    ComPtr<IStringable> textObject;
    if (!feature && object) object->QueryInterface(IID_PPV_ARGS(&textObject));
    ComPtr<IFeatureList> list;
    if (other) other->QueryInterface(IID_PPV_ARGS(&list));
    // A feature may come with a holder instead of a list; the holder is then asked for the list
    // that contains this feature.
    if (feature && !list && other) {
        ComPtr<IFeatureHolder> holder;
        if (SUCCEEDED(other->QueryInterface(IID_PPV_ARGS(&holder))) && holder)
            holder->find_ListOf(feature.Get(), &list);
    }
    // The field needs a list and something to show. With either missing, it drops its former
    // contents too, rather than keep values of the previous objects.
    if ((feature || textObject) && list) {
        list_ = list;
        // Kept only when there is no feature; update_Enabling then leaves the controls usable even
        // if the text matches no feature in the list.
        textObject_ = feature ? nullptr : textObject;
        hr = attach_List();
        if (SUCCEEDED(hr)) hr = feature ? show_Feature(feature.Get()) : show_Text(textObject.Get());
    } else {
        clear();
        hr = E_INVALIDARG;
    }
    update_Enabling();
    // Before the window exists the objects wait for it (the edit base gives them again then).
    return SUCCEEDED(hr) && !is_Initialised() ? S_FALSE : hr;
}

// Asking for IStringable returns the current trimmed text as a new object and commits nothing.
// Asking for anything else commits first, which may open the change-feature dialog. The result is
// then that of the commit, not of the interface query, so out must be checked for null even on
// success.
HRESULT CAutoComplDlg::get_Object(REFIID iid, void** out) {
    if (iid == com::iid_of<IStringable>) {
        if (!out) return E_POINTER;
        *out = nullptr;
        return com::create_object<core::CStringItem>(reinterpret_cast<IStringable**>(out), field_Text());
    }
    const HRESULT hr = commit_Text();
    if (out) {
        *out = nullptr;
        if (feature_) feature_->QueryInterface(iid, out);
    }
    return hr;
}

// Both answers are success codes, so callers have to compare with S_OK; SUCCEEDED would take
// S_FALSE for modified. Without a feature the answer is S_FALSE, whatever the text.
HRESULT CAutoComplDlg::is_Modified() {
    return feature_ && text_Of(feature_.Get()) != field_Text() ? S_OK : S_FALSE;
}

HRESULT CAutoComplDlg::is_Empty() {
    return field_Text().empty() ? S_OK : S_FALSE;
}

// Empties the text but keeps feature_ and list_, unlike clear. The feature is replaced only by the
// next commit.
HRESULT CAutoComplDlg::reset() {
    set_FieldText(u"");
    report_State();
    return S_OK;
}

// Returns the field to the state without objects. The connector is cleared before list_ is
// released, and listDirty_ makes the next list fill the drop-down afresh.
HRESULT CAutoComplDlg::clear() {
    if (wxComboBox* box = combo()) box->Clear();
    if (connector_) connector_->clear();
    connector_ = nullptr;
    list_ = nullptr;
    feature_ = nullptr;
    textObject_ = nullptr;
    completing_ = false;
    lastLength_ = 0;
    listDirty_ = true;
    return S_OK;
}

HRESULT CAutoComplDlg::apply_All(IUnknown* report) {
    // The text is resolved before the base applies the rest. A result of S_FALSE skips both the
    // message and the base step.
    HRESULT hr = commit_Text();
    if (FAILED(hr)) {
        ComPtr<IMessageEvents> sink;
        // The dialog and the list travel as plain integers with no reference added, so a receiver
        // that wants to keep them must add its own.
        if (report && SUCCEEDED(report->QueryInterface(IID_PPV_ARGS(&sink))) && sink)
            sink->OnMessage(-1, load_String(kTextCommitFailed),
                            reinterpret_cast<LONG_PTR>(static_cast<IEditDialog*>(this)),
                            reinterpret_cast<LONG_PTR>(list_.Get()));
    } else if (hr == S_OK) {
        // A disposed field, or a sub-dialog that refuses, stops the commit: its failure is the answer.
        hr = CEditDlg::apply_All(report);
        // Resolves the text once more after the base step; if it still equals the feature's text,
        // this returns at once.
        if (SUCCEEDED(hr)) hr = commit_Text();
    }
    // A failed apply leaves the field marked as modified, a successful one removes the mark.
    mark_Modified(FAILED(hr));
    return hr;
}

HRESULT CAutoComplDlg::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = ring_Text();
    return S_OK;
}

HRESULT CAutoComplDlg::get_Tree(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The list is asked for the tree first, then the root of its parent catalog. Only if neither
    // gives one does the base answer.
    if (list_) {
        ComPtr<IFamilyTree> tree;
        ComPtr<IFeatureCatalog> catalog;
        if (FAILED(list_->QueryInterface(IID_PPV_ARGS(&tree))) && SUCCEEDED(list_->get_Parent(&catalog)) &&
            catalog)
            catalog->get_Root(&tree);
        if (tree) return tree->QueryInterface(IID_PPV_ARGS(out));
    }
    return CEditDlg::get_Tree(out);
}

HRESULT CAutoComplDlg::set_Focus(HWND* out) {
    wxComboBox* box = combo();
    if (out) *out = box ? ui::hwnd_Of(box) : nullptr;
    if (!box) return E_FAIL;
    box->SetFocus();
    box->SelectAll();
    return S_OK;
}

// ---- the field's steps

HRESULT CAutoComplDlg::attach_List() {
    // The old connection goes first, so a field that is given a second list no longer hears the
    // first one. list_ must already hold the new list here.
    if (connector_) connector_->clear();
    connector_ = nullptr;
    HRESULT hr = common::CreateAdviseList(&connector_);
    if (FAILED(hr)) return log_EditFailure("CAutoComplDlg::attach_List", hr);
    // A list that takes no listeners still serves the field; its drop-down is then filled once.
    connector_->advise(list_.Get(), static_cast<IFeatureEvents*>(&featureEvents_),
                       com::iid_of<IFeatureEvents>);
    return S_OK;
}

HRESULT CAutoComplDlg::show_Feature(IFeature* feature) {
    // A null feature empties the text but leaves feature_ as it was.
    if (feature) feature_ = feature;
    set_FieldText(feature ? text_Of(feature) : u"");
    // Text set by the program raises no text event, so the length is set by hand. Typing "B" over
    // a shown "Berlin" gives length 1, not above 4, so nothing is completed and 1 is recorded;
    // "Be" is then looked up.
    lastLength_ = 4;
    report_State();
    return S_OK;
}

HRESULT CAutoComplDlg::show_Text(IStringable* text) {
    const char16_t* value = nullptr;
    if (text) text->get_String(&value);
    const std::u16string shown = value ? value : u"";
    feature_ = nullptr;
    ComPtr<IFeature> found;
    // A text that the list knows exactly is shown as that feature, so feature_ is set without a
    // commit.
    if (list_ && list_->find_Feature(shown.c_str(), &found) == S_OK && found)
        return show_Feature(found.Get());
    set_FieldText(shown);
    lastLength_ = 4;
    report_State();
    return S_OK;
}

void CAutoComplDlg::complete_Text() {
    wxComboBox* box = combo();
    // completing_ keeps text events raised by the completion itself from starting another one.
    if (completing_ || !list_ || !box) return;
    const std::u16string typed = ui::from_Wx(box->GetValue());
    const int length = static_cast<int>(typed.size());
    // Completes only when the text has grown. After "Ber" was completed to "Berlin", deleting the
    // selected "lin" gives length 3 against a recorded 3, so the ending is not put straight back.
    if (length > lastLength_) {
        ComPtr<IFeature> found;
        const HRESULT hr = list_->find_Feature(typed.c_str(), &found);
        if ((hr == S_OK || hr == S_FALSE) && found) {
            const std::u16string text = text_Of(found.Get());
            completing_ = true;
            // The found text is used only if it begins with exactly what was typed, case included:
            // for "ber" a found "Berlin" leaves the field alone.
            if (text.compare(0, typed.size(), typed) == 0) {
                set_FieldText(text);
                // Selects the added part, so the next key overwrites it: typed "Ber" and found
                // "Berlin" selects from 3 to 6.
                box->SetSelection(length, static_cast<long>(text.size()));
            }
            completing_ = false;
        }
    }
    // Records the typed length, not the completed one; otherwise the next character typed would
    // not count as growth.
    lastLength_ = length;
    report_State();
}

// Fills the drop-down only when it is opened and the list has changed since the last filling. The
// list's events set listDirty_, so a change costs nothing until then.
void CAutoComplDlg::fill_List() {
    wxComboBox* box = combo();
    if (!list_ || !listDirty_ || !box) return;
    // Clearing the box also removes the text being edited, so it is saved here and put back below
    // with ChangeValue, which raises no text event.
    const wxString remembered = box->GetValue();
    wxBusyCursor wait;
    busy_Notify()->begin_Busy(u"Generiere die Auto-Complete Liste");
    ComPtr<IFeatureCollection> features;
    wxArrayString texts;
    if (SUCCEEDED(list_->get_Features(&features)) && features) {
        LONG count = 0;
        features->get_Count(&count);
        texts.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
        for (com::CursorOf<IFeatureCollection> cursor(features.Get()); !cursor.at_End(); cursor.advance()) {
            ComPtr<IStringable> named;
            const char16_t* text = nullptr;
            if (cursor.get() && SUCCEEDED(cursor.get()->QueryInterface(IID_PPV_ARGS(&named))))
                named->get_String(&text);
            texts.push_back(ui::to_Wx(text ? text : u""));
        }
    }
    box->Clear();
    box->Append(texts);
    busy_Notify()->end_Busy();
    box->ChangeValue(remembered);
    listDirty_ = false;
    report_State();
}

// Makes feature_ match the field text. The order is: unchanged text, an existing feature with that
// text, the change dialog for an edited feature, and last a feature requested from the list by
// text. Without a list there is nothing to resolve and the answer is S_OK.
HRESULT CAutoComplDlg::commit_Text() {
    const std::u16string text = field_Text();
    const std::u16string shown = text_Of(feature_.Get());
    if (feature_ && shown == text) return S_OK;
    if (!list_) return S_OK;
    ComPtr<IFeature> found;
    // Only S_OK with a feature counts as a match here, whereas complete_Text also accepts S_FALSE;
    // a mere suggestion must not replace the feature.
    if (list_->find_Feature(text.c_str(), &found) == S_OK && found) {
        feature_ = found;
        return S_OK;
    }
    // Applies only if both texts are non-empty. Changing "Berlin" to "Bern" asks the user if the
    // list has no "Bern"; emptying the field goes on to get_Feature below.
    if (feature_ && !shown.empty() && !text.empty()) {
        // The user changed the text of an existing feature: the change-feature dialog decides.
        ComPtr<IUnknown> context;
        get_Context(&context);
        const FeatureChange change{text.c_str(),  feature_.Get(),
                                   list_.Get(),   static_cast<IEditDialog*>(this),
                                   context.Get(), hwnd()};
        ComPtr<IFeature> chosen;
        const HRESULT hr = change_Dialog() ? change_Dialog()(change, &chosen) : E_NOTIMPL;
        // feature_ changes only on S_OK with a chosen feature. After a cancelled dialog the old
        // feature stays while the field still shows the new text.
        if (hr == S_OK && chosen) feature_ = chosen;
        return hr;
    }
    feature_ = nullptr;
    ComPtr<IFeature> made;
    const HRESULT hr = list_->get_Feature(text.c_str(), &made);
    // Assigned whatever the result, so a failed request leaves the field without a feature rather
    // than with an outdated one.
    feature_ = made;
    return hr;
}

HRESULT CAutoComplDlg::update_Enabling() {
    // Either a feature or a text object is enough, but the list is required in both cases.
    const bool enable = (feature_ || textObject_) && list_;
    for (int id : {kCombo, kMenuButton})
        if (wxWindow* control = ui::window_Of(GetDlgItem(id))) control->Enable(enable);
    return S_OK;
}

HRESULT CAutoComplDlg::notify_FieldDone() {
    return fieldNotify_.changed(static_cast<IEditDialog*>(this));
}

std::u16string CAutoComplDlg::field_Text() const {
    wxComboBox* box = combo();
    return box ? trimmed(ui::from_Wx(box->GetValue())) : std::u16string();
}

// The pointer stays valid only until the next call, since one buffer serves get_String, the text
// face and the feature face. Callers that need the text longer must copy it.
const char16_t* CAutoComplDlg::ring_Text() {
    ring_ = field_Text();
    return ring_.c_str();
}

// ---- window

wxComboBox* CAutoComplDlg::combo() const {
    return IsWindow() ? ui::control_Of<wxComboBox>(GetDlgItem(kCombo)) : nullptr;
}

void CAutoComplDlg::set_FieldText(const std::u16string& text) {
    if (wxComboBox* box = combo()) box->ChangeValue(ui::to_Wx(text));
}

void CAutoComplDlg::report_State() {
    // The checks below read the controls, so before the window exists the state is left alone.
    if (!IsWindow()) return;
    // The findings show at the control; the state below is the field's own.
    (void)CEditDlg::Validate(kCombo);
    // The edit base's second state is the empty flag of its children.
    mark_Valid(is_Empty() == S_OK);
    mark_Modified(is_Modified() == S_OK);
}

void CAutoComplDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // The button's class is registered before the controls are created; OnInitDialog relies on it
    // when it casts the control to CHoverButton.
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CAutoComplDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kAutoComplIcon, kAutoComplIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    ui::apply_Panes(wx(), ui::hpane(2) << ui::item(kCombo, ui::grow_h) << ui::item(kMenuButton), 0);
    add_Commands();
    bind_Combo();
    OnInit({});
    // A dialog that has received no objects starts with both controls disabled.
    update_Enabling();
    return true;
}

void CAutoComplDlg::OnDestroy() {
    // Disconnects before the base tears the window down, so no list event reaches a field that is
    // closing.
    if (connector_) connector_->clear();
    connector_ = nullptr;
    CEditDlg::OnDestroy();
}

void CAutoComplDlg::bind_Combo() {
    Bind(
        wxEVT_TEXT, [this](wxCommandEvent&) { complete_Text(); }, kCombo);
    Bind(
        wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { fill_List(); }, kCombo);
    Bind(
        wxEVT_COMBOBOX,
        [this](wxCommandEvent& event) {
            // Takes the chosen entry from the event and compares it with the feature. Choosing
            // only marks the field; feature_ changes at the next commit.
            mark_Modified(feature_ && ui::from_Wx(event.GetString()) != text_Of(feature_.Get()));
        },
        kCombo);
    if (wxComboBox* box = combo()) {
        // Focus events do not travel up to the parent window, so they are bound to the box itself.
        // Skip lets the control do its own focus handling as well.
        box->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
            busy_Notify()->set_Progress(feature_.Get(), reinterpret_cast<LONG_PTR>(list_.Get()));
            ShowHint(kMenuButton, static_cast<int>(kTextMenuHint), get_ClassKey().c_str());
            FireOnMenu(static_cast<int>(kMenu));
            event.Skip();
        });
        box->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            // Leaving the box only tells the container's listeners; it does not commit the text.
            notify_FieldDone();
            event.Skip();
        });
    }
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A menu opened from the keyboard carries no position, so the mouse position is used
        // instead.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
}

void CAutoComplDlg::add_Commands() {
    commands().on(kEditList, [this] { edit_List(); });
    commands().on_update(kEditList, [this](ui::CmdUI& ui) { ui.Enable(list_ && feature_); });
    commands().on(kReset, [this] { reset(); });
    commands().on_update(kReset, [this](ui::CmdUI& ui) { ui.Enable(feature_ != nullptr); });
    commands().on(kReferences, [this] { show_References(); });
    commands().on_update(kReferences, [this](ui::CmdUI& ui) { ui.Enable(list_ && feature_); });
}

HRESULT CAutoComplDlg::show_References() {
    if (!list_ || !feature_ || text_Of(feature_.Get()).empty()) return S_FALSE;
    busy_Notify()->begin_Busy(u"Erzeuge Referenzliste");
    ComPtr<IUnknown> references;
    const HRESULT made = new_ReferenceList(&references);
    // Ends the busy state before the failure check and before the dialog opens, so neither path
    // leaves it running.
    busy_Notify()->end_Busy();
    if (FAILED(made)) return made;
    ComPtr<IUnknown> context;
    get_Context(&context);
    return CFeatureUsage::Execute(feature_.Get(), list_.Get(), references.Get(),
                                  static_cast<IEditDialog*>(this), context.Get(), hwnd());
}

void CAutoComplDlg::edit_List() {
    ComPtr<IConfigurable> settings;
    if (!list_ || FAILED(list_->QueryInterface(IID_PPV_ARGS(&settings))) || !settings) return;
    busy_Notify()->begin_Busy(u"Konfiguration der Eigenschaftsliste");
    // The list's own busy notifications reach the dialog's listeners while its dialog is open.
    ComPtr<common::IAdviseList> relay;
    if (SUCCEEDED(common::CreateAdviseList(&relay)))
        relay->advise(list_.Get(), static_cast<IEditDialog*>(this), com::iid_of<IBusyEvents>);
    ComPtr<IUnknown> context;
    get_Context(&context);
    settings->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(context.Get()));
    // Disconnects the relay once the configuration is done; the list would otherwise go on sending
    // its busy events to this dialog.
    if (relay) relay->clear();
    busy_Notify()->end_Busy();
}

// ---- faces

HRESULT CAutoComplDlg::CFeatureEventsFace::OnFeatureChanged(LONG_PTR changed, LONG_PTR replacement,
                                                            IUnknown* list) {
    // Any change in this list makes the drop-down outdated, even if it concerns another feature.
    // Objects are compared by identity, since two interface pointers to one COM object may differ.
    if (list && owner_->list_ && com::is_SameObject(list, owner_->list_.Get())) owner_->listDirty_ = true;
    auto* feature = reinterpret_cast<IFeature*>(changed);
    if (!feature || !owner_->feature_ || !com::is_SameObject(feature, owner_->feature_.Get())) return S_OK;
    owner_->report_State();
    auto* replaced = reinterpret_cast<IFeature*>(replacement);
    // Shows the replacement, or the same feature again if there is none, so its current text takes
    // the place of what stands in the field.
    return owner_->show_Feature(replaced ? replaced : feature);
}

HRESULT CAutoComplDlg::CFeatureEventsFace::OnFeaturesReset(IUnknown* list) {
    if (list && owner_->list_ && com::is_SameObject(list, owner_->list_.Get())) owner_->listDirty_ = true;
    return S_OK;
}

HRESULT CAutoComplDlg::CFeatureSourceFace::get_Feature(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = owner_->feature_.Get();
    if (*out) (*out)->AddRef();
    return S_OK;
}

HRESULT CAutoComplDlg::CTextFace::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = owner_->ring_Text();
    return S_OK;
}

HRESULT CAutoComplDlg::CTextFace::put_Text(const char16_t* text) {
    owner_->set_FieldText(text ? text : u"");
    owner_->report_State();
    return S_OK;
}

HRESULT CAutoComplDlg::CEditFieldFace::set_Selection(LONG first, LONG last) {
    wxComboBox* box = owner_->combo();
    if (!box) return E_FAIL;
    // Focus first: the toolkit selects a whole entry when it gains the focus.
    box->SetFocus();
    box->SetSelection(first, last);
    return S_OK;
}

// Both outputs are optional, and each pointer returned carries a reference for the caller. The
// field is the live feature face, whose text follows the combo box, not the feature_ last
// committed.
HRESULT CAutoComplDlg::CEditFieldFace::get_Field(IUnknown** field, IFeatureList** list) {
    if (field) {
        *field = static_cast<IFeature*>(&owner_->featureFace_);
        (*field)->AddRef();
    }
    if (list) {
        *list = owner_->list_.Get();
        if (*list) (*list)->AddRef();
    }
    return S_OK;
}

HRESULT CAutoComplDlg::CFeatureFace::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = owner_->ring_Text();
    return S_OK;
}

HRESULT CAutoComplDlg::CFieldNotifyFace::changed(IUnknown* sender) {
    // The event goes to the listeners of the container, with the sender telling them which field
    // it came from.
    return com::relay_Event(owner_->get_Container(), &IFieldEvents::changed, sender);
}
