/*
 * Edits a person's places, occupation, sources, note and reference number on one page. The number
 * is a plain edit box, while the other four are edit dialogs hosted in controls and reached
 * through query_Control. set_Objects finds the person, keeps it in person_ and hands its parts to
 * the hosted dialogs; apply_All reads the number, occupation and places back and writes them to
 * the same person. OnInitDialog must have hosted the dialogs before values can be shown in them,
 * and without a window or a person the page writes nothing of its own.
 */
#include "TavDlgX/miscpage/CPersonMiscPage.h"

#include <wx/window.h>

#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/IEditDialog.h"
#include "model/IFeature.h"
#include "model/IFeatureList.h"
#include "model/INote.h"
#include "model/ISourceable.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

constexpr int kPersonMiscIcon = 8961, kPersonMiscIconAway = 8962;
// Shown by the validation command when nothing was found.
constexpr int kValidText = 4601;

// The range from tab to carriage return also takes in line feed, vertical tab and form feed; the
// no-break space and the ideographic space are added by hand.
bool is_Blank(char16_t c) {
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\u00a0' || c == u'\u3000';
}

// Blanks inside the text stay: " 12 a " ends with first 1 and last 5 and gives "12 a". For a text
// of blanks alone the two meet and the result is empty.
std::u16string trimmed(std::u16string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && is_Blank(text[first]))
        ++first;
    while (last > first && is_Blank(text[last - 1]))
        --last;
    return std::u16string(text.substr(first, last - first));
}

}  // namespace

CPersonMiscPage::CPersonMiscPage(IUnknown* context) : CEditDlg(kMiscPageTemplate, context, nullptr) {}

CPersonMiscPage::~CPersonMiscPage() = default;

HRESULT CPersonMiscPage::get_MenuId(int* out) {
    if (out) *out = -1;
    return S_OK;
}

IUnknown* CPersonMiscPage::context_Object() {
    // The member is emptied first so that an earlier context is not handed out again. The returned
    // pointer is borrowed: context_ holds the reference, and the next call replaces it.
    context_ = nullptr;
    get_Context(&context_);
    return context_.Get();
}

// ---- window

void CPersonMiscPage::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // OnInitDialog casts this control to CHoverButton to give it its icons and its click handler;
    // built as an ordinary button it would get neither.
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CPersonMiscPage::OnInitDialog() {
    CEditDlg::OnInitDialog();
    IUnknown* context = context_Object();
    host_Dialog(*this, kPlaces, kFieldKind, context);
    host_Dialog(*this, kOccupation, kFieldKind, context);
    host_Dialog(*this, kSources, kSourcesKind, context);
    host_Dialog(*this, kNote, kNoteKind, context);
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kPersonMiscIcon, kPersonMiscIconAway);
        button->Bind(wxEVT_BUTTON, [this, button](wxCommandEvent&) {
            // The lower left corner of the button in screen coordinates, so the menu opens
            // directly beneath it.
            const wxPoint corner = button->ClientToScreen(wxPoint(0, button->GetSize().GetHeight()));
            show_Menu(POINT{corner.x, corner.y});
        });
    }
    if (wxWindow* title = ui::window_Of(GetDlgItem(kTitle))) title->Hide();
    if (wxWindow* edit = ui::window_Of(GetDlgItem(kRefNumber)))
        edit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
            // Without Skip the edit box's own focus handling would not run.
            event.Skip();
            mark_Modified(is_RefNumberChanged());
        });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu asked for from the keyboard carries no position; it then opens at the
        // mouse pointer.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        show_Menu(POINT{at.x, at.y});
    });
    add_Commands();
    // The hosted dialogs join the page's validate, apply and reset; a control whose kind has no dialog is
    // left out rather than ending the list, so the ones after it still join.
    OnInit({});
    for (int id : {kPlaces, kSources, kNote, kOccupation}) {
        // An empty control answers for itself, not with an edit dialog.
        ComPtr<IEditDialog> hosted;
        if (SUCCEEDED(query_Control(GetDlgItem(id), com::iid_of<IEditDialog>, com::void_pp(&hosted))) &&
            hosted)
            OnInitSubItem(hosted.Get());
    }
    ui::apply_Panes(
        wx(),
        ui::vpane(5) << (ui::hpane(5)
                         << (ui::vpane(2)
                             << ui::item(kPlacesLabel, ui::grow_h) << ui::item(kPlaces, ui::grow_h)
                             << ui::item(kSourcesLabel, ui::grow_h) << ui::item(kSources, ui::grow_h))
                         << (ui::vpane(2)
                             << ui::item(kRefNumberLabel, ui::grow_h) << ui::item(kRefNumber, ui::grow_h)
                             << ui::item(kOccupationLabel, ui::grow_h) << ui::item(kOccupation, ui::grow_h))
                         << ui::item(kMenuButton, ui::top))
                     << ui::item(kNoteLabel, ui::grow_h) << ui::item(kNote, ui::grow),
        5);
    // The fields measure themselves anew once they show.
    defer([this] { fit_Hosts(); });
    update_Enable();
    return true;
}

void CPersonMiscPage::fit_Hosts() {
    // A slot of the template may be lower than the dialog it hosts wants (a one-line field is taller here
    // than on the template's system): the slot grows to it.
    bool grown = false;
    // The note is not measured: its pane grows into the height that is left.
    for (int id : {kPlaces, kSources, kOccupation}) {
        wxWindow* host = ui::window_Of(GetDlgItem(id));
        if (!host || host->GetChildren().empty()) continue;
        wxWindow* hosted = host->GetChildren().front();
        // wxWidgets caches best sizes. The caches of the controls are dropped before that of the
        // dialog, so its new best size is worked out from fresh values.
        for (wxWindow* control : hosted->GetChildren())
            control->InvalidateBestSize();
        hosted->InvalidateBestSize();
        const int wanted = hosted->GetBestSize().y;
        // A slot only gets taller: if 24 is wanted in a slot 20 high, its minimum becomes 24,
        // while a wish for 18 changes nothing. The new minimum takes effect with the Layout call
        // after the loop.
        if (wanted <= host->GetSize().y) continue;
        host->SetMinSize(wxSize(host->GetMinSize().x, wanted));
        grown = true;
    }
    if (grown) wx()->Layout();
}

void CPersonMiscPage::OnDestroy() {
    // The person is let go before the base class takes the dialog down.
    person_ = nullptr;
    CEditDlg::OnDestroy();
}

void CPersonMiscPage::show_Menu(POINT at) {
    track_MenuResource(kMenu, &at);
}

void CPersonMiscPage::add_Commands() {
    ui::CommandMap& map = commands();
    // Looks at person_ each time the state is updated, so the apply and validate commands follow
    // the person as it is set or dropped. Clearing needs no person and stays enabled.
    const auto has_Person = [this](ui::CmdUI& state) { state.Enable(person_ != nullptr); };
    map.on(kClear, [this] { clear_Objects(); });
    map.on_update(kClear, [](ui::CmdUI& state) { state.Enable(true); });
    map.on(kApply, [this] {
        if (const HRESULT hr = apply_Self(); FAILED(hr)) log_EditFailure("CPersonMiscPage::OnApply", hr);
    });
    map.on_update(kApply, has_Person);
    map.on(kValidate, [this] { check_Input(kRefNumber, kValidText); });
    map.on_update(kValidate, has_Person);
}

// Covers the labels and the number box; the hosted dialogs are not switched here.
void CPersonMiscPage::enable_Fields(bool enable) {
    enable_Controls(enable,
                    {kPlacesLabel, kRefNumberLabel, kRefNumber, kSourcesLabel, kNoteLabel, kOccupationLabel});
}

// ---- objects

HRESULT CPersonMiscPage::set_HostedObjects(int control, IUnknown* object, IUnknown* other) {
    // S_FALSE means that there was nothing to fill, no window yet or no dialog in the control. It
    // is not a failure code, so FAILED does not catch it.
    if (!IsWindow()) return S_FALSE;
    ComPtr<IEditDialog> hosted;
    if (FAILED(query_Control(GetDlgItem(control), com::iid_of<IEditDialog>, com::void_pp(&hosted))) ||
        !hosted)
        return S_FALSE;
    return hosted->set_Objects(object, other);
}

HRESULT CPersonMiscPage::get_HostedText(int control, const char16_t** text) {
    *text = nullptr;
    ComPtr<IStringable> hosted;
    HRESULT hr = query_Control(GetDlgItem(control), com::iid_of<IStringable>, com::void_pp(&hosted));
    if (FAILED(hr)) return hr;
    // A query can succeed and still give no object; this keeps the call below off a null pointer.
    if (!hosted) return E_NOINTERFACE;
    return hosted->get_String(text);
}

HRESULT CPersonMiscPage::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    if (SUCCEEDED(hr)) {
        // Reached only when the base class accepted the objects; otherwise the former person
        // stays. Attach takes over the reference that the query returned without adding one. If
        // neither object is a person, person_ ends up null and show_Person clears the page.
        person_ = nullptr;
        person_.Attach(static_cast<IPerson*>(query_ObjectOrOther(com::iid_of<IPerson>, object, other)));
        show_Person(person_.Get());
    }
    // Runs after a failure too, so the controls match whichever person is now held.
    update_Enable();
    return hr;
}

HRESULT CPersonMiscPage::show_Person(IPerson* person) {
    // Each part below is fetched on its own: a getter that fails leaves its control as it was, and
    // the other parts are still shown.
    if (!person) return clear_Objects();
    {
        ComPtr<IFeature> feature;
        ComPtr<IFeatureList> values;
        if (SUCCEEDED(person->get_Occupation(&feature, &values)))
            set_HostedObjects(kOccupation, feature.Get(), values.Get());
    }
    {
        ComPtr<IFeature> feature;
        ComPtr<IFeatureList> values;
        if (SUCCEEDED(person->get_Place(&feature, &values)))
            set_HostedObjects(kPlaces, feature.Get(), values.Get());
    }
    ComPtr<ISourceable> sources;
    if (SUCCEEDED(person->get_Sources(&sources))) set_HostedObjects(kSources, sources.Get(), get_OtherPtr());
    ComPtr<INote> note;
    if (SUCCEEDED(person->get_Note(&note))) set_HostedObjects(kNote, note.Get(), get_OtherPtr());
    if (IsWindow()) {
        const char16_t* number = nullptr;
        person->get_RefNumber(&number);
        ui::SetWindowText(GetDlgItem(kRefNumber), text::view(number));
    }
    return S_OK;
}

// Empties the fields but keeps person_, so applying afterwards writes the emptied number to that
// person.
HRESULT CPersonMiscPage::clear_Objects() {
    if (IsWindow()) ui::SetWindowText(GetDlgItem(kRefNumber), u"");
    return clear_SubObjects();
}

bool CPersonMiscPage::is_RefNumberChanged() {
    if (!IsWindow() || !person_) return false;
    const char16_t* stored = nullptr;
    person_->get_RefNumber(&stored);
    // Letter case does not count: "a12" against a stored "A12" is no change.
    return !text::equals_NoCase(ui::get_WindowText(GetDlgItem(kRefNumber)), text::view(stored));
}

HRESULT CPersonMiscPage::apply_All(IUnknown* report) {
    // The base class goes first, and its failure ends the call before anything is written to the
    // person here. With no window or no person its result is the answer.
    const HRESULT hr = CEditDlg::apply_All(report);
    if (FAILED(hr) || !is_Initialised() || !IsWindow() || !person_) return hr;
    // Every value is written; the first that fails gives the answer and keeps the page modified.
    HRESULT written = person_->put_RefNumber(trimmed(ui::get_WindowText(GetDlgItem(kRefNumber))).c_str());
    const char16_t* occupation = nullptr;
    if (SUCCEEDED(get_HostedText(kOccupation, &occupation)))
        keep_Failure(written, person_->put_Occupation(occupation));
    const char16_t* places = nullptr;
    // The outcome of the read is kept apart from that of the writes. If the number is stored but
    // the places cannot be read, written is S_OK and read holds the error: the page stays modified
    // and the read error is returned. When both failed, the write error is the one returned.
    const HRESULT read = get_HostedText(kPlaces, &places);
    if (SUCCEEDED(read)) keep_Failure(written, person_->put_Place(places));
    mark_Modified(FAILED(read) || FAILED(written));
    return FAILED(written) ? written : read;
}
