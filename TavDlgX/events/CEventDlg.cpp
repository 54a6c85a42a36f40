/*
 * Edits one event through five hosted panes for date, place, pictures, note and sources, which are
 * looked up by control id whenever they are needed. set_Objects takes the event and its owner and
 * spreads the event's parts over the panes; apply_All lets the base class apply and then writes
 * the place back as text. Two views of the event are offered: the selection face returns the
 * stored event itself, while the event face answers from the panes and falls back on the stored
 * event for what no pane holds.
 */
#include "TavDlgX/events/CEventDlg.h"

#include <wx/sizer.h>
#include <wx/window.h>

#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/events/EventChanges.h"
#include "model/IDate.h"
#include "model/IEventType.h"
#include "model/IFeature.h"
#include "model/IFeatureCatalog.h"
#include "model/IFeatureList.h"
#include "model/IImageEvents.h"
#include "model/IImageManager.h"
#include "model/INote.h"
#include "model/ISourceable.h"
#include "model/IText.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/dialogs/Layout.h"
#include "streams/stringable.h"

namespace {

// The text of an object: its IStringable text, else its own text as a feature or date.
std::u16string text_Of(IUnknown* object) {
    // The first interface found decides: an object with IStringable is not asked as a feature or
    // date, even if its string stays empty. The text is copied before the interface pointers are
    // released.
    const char16_t* text = nullptr;
    ComPtr<IStringable> stringable;
    ComPtr<IFeature> feature;
    ComPtr<IDate> date;
    if (!object) return {};
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&stringable))) && stringable)
        stringable->get_String(&text);
    else if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&feature))) && feature)
        feature->get_Text(&text);
    else if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&date))) && date)
        date->get_Text(&text);
    return std::u16string(text::view(text));
}

}  // namespace

CEventDlg::CEventDlg(IUnknown* context) : CEditDlg(kEventTemplate, context, nullptr) {}

CEventDlg::~CEventDlg() = default;

void* CEventDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IEvent>) return static_cast<IEvent*>(&eventFace_);
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&selection_);
    return CEditDlg::query_Face(iid);
}

bool CEventDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    ComPtr<IUnknown> context;
    get_Context(&context);
    for (auto [control, kind] : {std::pair{kDate, kDateKind},
                                 {kPlace, kPlaceKind},
                                 {kImages, kImagesKind},
                                 {kNote, kNoteKind},
                                 {kSources, kSourcesKind}})
        host_Dialog(*this, control, kind, context.Get());
    // The pictures take 30 percent of the width on the right; only the note grows in height.
    const ui::Pane column = ui::vpane(4)
                            << (ui::hpane(5)
                                << (ui::vpane(2) << ui::item(kDateLabel) << ui::item(kDate, ui::grow_h))
                                << (ui::vpane(2) << ui::item(kPlaceLabel) << ui::item(kPlace, ui::grow_h)))
                            << ui::item(kNoteLabel) << ui::item(kNote, ui::grow) << ui::item(kSourcesLabel)
                            << ui::item(kSources, ui::grow_h);
    wxWindow* images = ui::window_Of(GetDlgItem(kImages));
    // The template's own layout lets go of the controls first.
    wx()->SetSizer(nullptr);
    if (wxSizer* left = column.make(wx()); left && images) {
        auto* root = new wxBoxSizer(wxHORIZONTAL);
        // The proportions 7 and 3 share the width, so of 1000 pixels about 700 go to the left
        // column and 300 to the pictures. The pictures have no left border because the column's
        // own border of 4 already makes the gap.
        root->Add(left, 7, wxEXPAND | wxALL, 4);
        root->Add(images, 3, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 4);
        wx()->SetSizer(root, true);
    }
    OnInit_Ids({kDate, kPlace, kImages, kNote, kSources, 0});
    enable_Labels();
    return true;
}

bool CEventDlg::PreTranslateMessage(ui::KeyMsg& key) {
    return translate_Keys(key) || CEditDlg::PreTranslateMessage(key);
}

void CEventDlg::OnDestroy() {
    // Released ahead of the base class's teardown, since the connection was made from the picture
    // control.
    connector_ = nullptr;
    CEditDlg::OnDestroy();
}

HRESULT CEventDlg::query_Sub(int control, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!IsWindow()) return E_FAIL;
    const HRESULT hr = query_Control(GetDlgItem(control), iid, out);
    // A success code without a pointer becomes E_NOINTERFACE, so callers may use the result after
    // checking the code alone.
    if (SUCCEEDED(hr) && !*out) return E_NOINTERFACE;
    return hr;
}

HRESULT CEventDlg::pass_Objects(int control, IUnknown* object, IUnknown* other) {
    ComPtr<IEditDialog> sub;
    const HRESULT hr = query_Sub(control, sub);
    return FAILED(hr) ? hr : sub->set_Objects(object, other);
}

void CEventDlg::enable_Labels() {
    enable_Controls(event_ != nullptr, {kDateLabel, kPlaceLabel, kNoteLabel, kSourcesLabel, 0});
}

// Passing null for both objects empties a pane. The loop ends at the first pane that fails, and
// the ones after it are not reached.
HRESULT CEventDlg::clear() {
    for (int control : {kDate, kPlace, kImages, kNote, kSources}) {
        const HRESULT hr = pass_Objects(control, nullptr, nullptr);
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

HRESULT CEventDlg::set_Objects(IUnknown* object, IUnknown* other) {
    tree_ = nullptr;
    const HRESULT stored = CEditDlg::set_Objects(object, other);
    if (FAILED(stored)) {
        event_ = nullptr;
        return stored;
    }
    event_ = nullptr;
    // Attach takes over the reference that the query returns, so none is added here. The event may
    // come from either argument.
    event_.Attach(static_cast<IEvent*>(query_ObjectOrOther(com::iid_of<IEvent>, object, other)));
    // Before the window exists the objects wait for the dialog's initialisation.
    if (!IsWindow()) return stored;
    ComPtr<IFeatureHolder> owner;
    // The owner is only tested for here: an event is shown only if the other object is a feature
    // holder. The panes get that object later through get_OtherPtr.
    if (event_ && other && SUCCEEDED(other->QueryInterface(IID_PPV_ARGS(&owner))) && owner) {
        if (HRESULT hr = display_Event(); FAILED(hr)) {
            event_ = nullptr;
            enable_Labels();
            return hr;
        }
        // Picture changes reach the tree; without a tree there is nobody to tell.
        if (SUCCEEDED(get_Tree(&tree_)) && tree_) {
            // The old list goes before a new one is made, so the pictures are not reported twice
            // after a change of event.
            connector_ = nullptr;
            HRESULT hr = common::CreateAdviseList(&connector_);
            if (SUCCEEDED(hr))
                hr =
                    add_ConnectionFromCtrl(connector_.Get(), kImages, tree_.Get(), com::iid_of<IImageEvents>);
            if (FAILED(hr)) {
                event_ = nullptr;
                enable_Labels();
                return hr;
            }
        }
        enable_Labels();
        return S_OK;
    }
    // Reached when the event or its owner is lacking. The panes are emptied and the caller still
    // gets E_INVALIDARG, so a call with two nulls clears the display but does not report success.
    event_ = nullptr;
    enable_Labels();
    clear();
    return E_INVALIDARG;
}

// Fills the panes in a fixed order and stops at the first failure, with the earlier panes already
// filled. Each block releases its part before the next one is fetched.
HRESULT CEventDlg::display_Event() {
    if (!event_) {
        clear();
        return E_FAIL;
    }
    IUnknown* other = get_OtherPtr();
    HRESULT hr;
    {
        ComPtr<IDate> date;
        if (FAILED(hr = event_->get_Date(&date)) || FAILED(hr = pass_Objects(kDate, date.Get(), other)))
            return hr;
    }
    {
        ComPtr<IFeature> place;
        ComPtr<IFeatureList> places;
        // The place pane gets the list of places as its second object, where the other panes get
        // the owner.
        if (FAILED(hr = event_->get_Place(&place, &places)) ||
            FAILED(hr = pass_Objects(kPlace, place.Get(), places.Get())))
            return hr;
    }
    {
        ComPtr<IImageManager> images;
        if (FAILED(hr = event_->get_Images(&images)) ||
            FAILED(hr = pass_Objects(kImages, images.Get(), other)))
            return hr;
    }
    {
        ComPtr<INote> note;
        if (FAILED(hr = event_->get_Note(&note)) || FAILED(hr = pass_Objects(kNote, note.Get(), other)))
            return hr;
    }
    ComPtr<ISourceable> sources;
    if (FAILED(hr = event_->get_Sources(&sources)) ||
        FAILED(hr = pass_Objects(kSources, sources.Get(), other)))
        return hr;
    return S_OK;
}

HRESULT CEventDlg::apply_All(IUnknown* report) {
    HRESULT hr = CEditDlg::apply_All(report);
    if (SUCCEEDED(hr) && event_) {
        ComPtr<IStringable> place;
        const char16_t* text = nullptr;
        // The text belongs to the pane's object, so the pointer `place` has to stay alive until
        // set_Place has returned.
        if (SUCCEEDED(hr = query_Sub(kPlace, place)) && SUCCEEDED(hr = place->get_String(&text)))
            hr = event_->set_Place(text);
    }
    // The notice goes out whether or not applying succeeded. The dialog stays modified after a
    // failure, for instance when the base class succeeds but set_Place does not, so the input can
    // be applied again.
    notify_EventChange(*this, EventChange::Renamed, event_.Get());
    mark_Modified(FAILED(hr));
    return hr;
}

HRESULT CEventDlg::set_Focus(HWND* out) {
    ComPtr<IDialogId> date;
    const HRESULT hr = query_Sub(kDate, date);
    if (FAILED(hr)) {
        if (out) *out = nullptr;
        return hr;
    }
    return date->set_Focus(out);
}

// The string is kept in the event face, so the pointer holds until the text is next built there.
HRESULT CEventDlg::get_String(const char16_t** text) {
    return eventFace_.get_Text(text);
}

// Answers for IEvent alone and hands out the stored event with a reference of its own, not the
// face that reflects unsaved input.
HRESULT CEventDlg::CSelectionFace::get_Selected(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (iid != com::iid_of<IEvent>) return E_NOINTERFACE;
    if (!owner_->event_) return E_INVALIDARG;
    *out = ComPtr<IEvent>(owner_->event_).Detach();
    return S_OK;
}

// Joins the type's label with the date and place as the panes hold them; empty parts drop out with
// their separators. Label "Birth", date "1900" and place "Bonn" give "Birth, 1900 in Bonn
// (Dialog)", and without a date "Birth in Bonn (Dialog)".
HRESULT CEventDlg::CEventFace::get_Text(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    const char16_t* label = nullptr;
    ComPtr<IEventType> type;
    if (owner_->event_ && SUCCEEDED(owner_->event_->get_Type(&type)) && type)
        type->get_Definition(nullptr, nullptr, &label, nullptr);
    std::u16string built(text::view(label));
    ComPtr<IDate> date;
    if (SUCCEEDED(get_Date(&date)))
        if (const std::u16string shown = text_Of(date.Get()); !shown.empty()) built += u", " + shown;
    ComPtr<IFeature> place;
    // Only this code is returned. The text is set even when it is a failure, and a missing date
    // does not count as one.
    const HRESULT hr = get_Place(&place, nullptr);
    if (const std::u16string shown = text_Of(place.Get()); !shown.empty()) built += u" in " + shown;
    text_ = built + u" (Dialog)";
    *text = text_.c_str();
    return hr;
}

// No pane edits the type, so both overloads ask the stored event and fail without one.
HRESULT CEventDlg::CEventFace::get_Type(IEventType** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    return owner_->event_ ? owner_->event_->get_Type(out) : E_FAIL;
}

HRESULT CEventDlg::CEventFace::get_Type(const char16_t** tag) {
    if (!tag) return E_POINTER;
    *tag = nullptr;
    return owner_->event_ ? owner_->event_->get_Type(tag) : E_FAIL;
}

// The pane itself supplies the object, so a reader sees the date as it stands in the dialog.
HRESULT CEventDlg::CEventFace::get_Date(IDate** out) {
    return owner_->query_Sub(kDate, out);
}

// Two sources are combined: the place comes from its pane, the list of places from the stored
// event. Either pointer may be null if the caller does not want that part.
HRESULT CEventDlg::CEventFace::get_Place(IFeature** place, IFeatureList** places) {
    if (place) {
        const HRESULT hr = owner_->query_Sub(kPlace, place);
        if (FAILED(hr)) return hr;
    }
    if (places) *places = nullptr;
    if (!owner_->event_) return E_FAIL;
    return owner_->event_->get_Place(nullptr, places);
}

HRESULT CEventDlg::CEventFace::get_Images(IImageManager** out) {
    return owner_->query_Sub(kImages, out);
}

HRESULT CEventDlg::CEventFace::get_Note(INote** out) {
    return owner_->query_Sub(kNote, out);
}

HRESULT CEventDlg::CEventFace::get_Sources(ISourceable** out) {
    return owner_->query_Sub(kSources, out);
}

HRESULT CEventDlg::CEventFace::get_Cause(IFeature**, IFeatureList** causes) {
    if (causes) {
        *causes = nullptr;
        if (owner_->event_) owner_->event_->get_Cause(nullptr, causes);
    }
    return E_NOTIMPL;
}

// Changes the pane only; the stored event receives the text when apply_All reads it back.
HRESULT CEventDlg::CEventFace::set_Place(const char16_t* text) {
    ComPtr<IText> place;
    const HRESULT hr = owner_->query_Sub(kPlace, place);
    return FAILED(hr) ? hr : place->put_Text(text);
}
