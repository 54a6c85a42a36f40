/*
 * Edits the six parts of a name by moving their values between three places: the edited name, one
 * state per part in parts_, and the hosted fields. set_Objects builds the states from the name,
 * and load_Name then fills the fields. The shared field shows one part at a time, so show_Part
 * stores its content in the state of the part in chosen_ before it binds the next one. Reads
 * through nameFace_ take the field that shows a part, else the part's state. get_Object and
 * apply_All carry the values back into the edited name.
 */
#include "TavDlgX/namedlg/CNameDlg.h"

#include <array>

#include <wx/choice.h>
#include <wx/window.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "model/IFeatureList.h"
#include "model/IFeatureSource.h"
#include "platform/com/ListenerRelays.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/Layout.h"

namespace {

constexpr int kFieldKind = 0;

// The combo's label text of each part; 0 for the parts with fields of their own.
constexpr std::array<UINT, CNameDlg::kPartCount> kPartTexts = {0, 4124, 0, 4126, 4127, 4128};

// The labels, loaded once for the life of the process.
const char16_t* part_Text(LONG index) {
    // The array is filled on the first call and never changed again, so the pointers handed out
    // stay valid. The index isn't checked here; the caller passes one that is_SharedPart has
    // accepted.
    static const std::array<std::u16string, CNameDlg::kPartCount> texts = [] {
        std::array<std::u16string, CNameDlg::kPartCount> loaded;
        for (std::size_t i = 0; i < loaded.size(); ++i)
            if (kPartTexts[i]) loaded[i] = load_String(kPartTexts[i]);
        return loaded;
    }();
    return texts[static_cast<std::size_t>(index)].c_str();
}

// The range is tested before the array is read, so kNoPart (6, equal to kPartCount) gives false.
// Parts 0 and 2 give false because their text id is 0.
bool is_SharedPart(LONG index) {
    return index >= 0 && index < CNameDlg::kPartCount && kPartTexts[static_cast<std::size_t>(index)] != 0;
}

// Gives an empty string for a null object, for one without IStringable and for one whose text is
// null or can't be read, so callers can't tell these cases from an empty text.
std::u16string string_Of(IUnknown* object) {
    ComPtr<IStringable> named;
    const char16_t* text = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&named))) || !named ||
        FAILED(named->get_String(&text)) || !text)
        return {};
    return text;
}

}  // namespace

CNameDlg::CNameDlg(IUnknown* context) : CEditDlg(kNameTemplate, context, nullptr) {}

CNameDlg::~CNameDlg() {
    clear_Parts();
    connection_ = nullptr;
}

// The base class is asked first, so an interface it answers itself is never taken over by the
// three member faces.
void* CNameDlg::query_Face(REFIID iid) {
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<IName>) return static_cast<IName*>(&nameFace_);
    if (iid == com::iid_of<IFieldEvents>) return static_cast<IFieldEvents*>(&listener_);
    if (iid == com::iid_of<IFieldNotify>) return static_cast<IFieldNotify*>(&notify_);
    return nullptr;
}

// ---- window

bool CNameDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    IUnknown* context = nullptr;
    ComPtr<IUnknown> held;
    if (SUCCEEDED(get_Context(&held))) context = held.Get();
    // The fields need their hosted dialogs before anything below queries them: bind_Events advises
    // at two of these dialogs. The held reference keeps the context alive during the loop, and
    // without a context null is passed.
    for (int field : {kGivenName, kSurname, kPartField, kScratchField})
        host_Dialog(*this, field, kFieldKind, context);
    // The scratch field is never shown and has no place in the layout below. It only lends a field
    // to parts that are not on screen.
    if (wxWindow* scratch = ui::window_Of(GetDlgItem(kScratchField))) scratch->Hide();
    fill_PartChoice();
    ui::apply_Panes(wx(),
                    ui::vpane(4) << (ui::hpane(6) << (ui::vpane(2) << ui::item(kGivenLabel, ui::grow_h)
                                                                   << ui::item(kGivenName, ui::grow_h))
                                                  << (ui::vpane(2) << ui::item(kSurnameLabel, ui::grow_h)
                                                                   << ui::item(kSurname, ui::grow_h)))
                                 << (ui::hpane(6) << (ui::vpane(2) << ui::item(kPartChoiceLabel, ui::grow_h)
                                                                   << ui::item(kPartChoice, ui::grow_h))
                                                  << (ui::vpane(2) << ui::item(kPartLabel, ui::grow_h)
                                                                   << ui::item(kPartField, ui::grow_h))),
                    0);
    // When this runs the combo already stands on the new item while chosen_ still names the old
    // part. show_Part relies on that to store the old text under the right part.
    Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent&) {
            auto* choice = ui::control_Of<wxChoice>(GetDlgItem(kPartChoice));
            const int selected = choice ? choice->GetSelection() : wxNOT_FOUND;
            if (selected == wxNOT_FOUND) return;
            show_Part(static_cast<LONG>(reinterpret_cast<intptr_t>(choice->GetClientData(selected))));
            report_Modified();
        },
        kPartChoice);
    OnInit_Ids({kGivenName, kSurname, kPartField, kScratchField, 0});
    bind_Events();
    enable_Controls();
    return true;
}

// Each item carries its part index as client data, because positions and indexes differ: the items
// are added for parts 1, 3, 4 and 5, so the second one added stands for part 3. Code that reads
// the selection must go through the client data.
void CNameDlg::fill_PartChoice() {
    auto* choice = ui::control_Of<wxChoice>(GetDlgItem(kPartChoice));
    if (!choice) return;
    choice->Clear();
    for (LONG index = 0; index < kPartCount; ++index) {
        if (!is_SharedPart(index)) continue;
        const int at = choice->Append(ui::to_Wx(part_Text(index)));
        choice->SetClientData(static_cast<unsigned>(at),
                              reinterpret_cast<void*>(static_cast<intptr_t>(index)));
    }
}

// The given-name and surname fields tell the dialog of their changes.
void CNameDlg::bind_Events() {
    connection_ = nullptr;
    // Without an advise list the dialog still works, but changes in the two fields are not
    // relayed.
    if (FAILED(common::CreateAdviseList(&connection_)) || !connection_) return;
    for (int field : {kGivenName, kSurname}) {
        ComPtr<IUnknown> source;
        if (SUCCEEDED(query_Control(GetDlgItem(field), com::iid_of<IUnknown>, com::void_pp(&source))) &&
            source)
            connection_->advise(source.Get(), static_cast<IFieldEvents*>(&listener_),
                                com::iid_of<IFieldEvents>);
    }
}

void CNameDlg::OnDestroy() {
    clear_Parts();
    // The connections to the fields are cleared before the base class's OnDestroy runs.
    if (connection_) connection_->clear();
    connection_ = nullptr;
    CEditDlg::OnDestroy();
}

bool CNameDlg::PreTranslateMessage(ui::KeyMsg& key) {
    if (translate_Keys(key)) return true;
    return CEditDlg::PreTranslateMessage(key);
}

void CNameDlg::enable_Controls() {
    enable_Controls(name_ != nullptr,
                    {kPartChoice, kGivenLabel, kSurnameLabel, kPartChoiceLabel, kPartLabel, 0});
}

// ---- objects

HRESULT CNameDlg::set_Objects(IUnknown* object, IUnknown* other) {
    clear_Parts();
    // With no chosen part, the show_Part calls below won't store the shared field's old content in
    // a state of the new name.
    chosen_ = kNoPart;
    name_ = nullptr;
    // Attach takes over the reference that the query returns, without adding another.
    name_.Attach(static_cast<IName*>(query_ObjectOrOther(com::iid_of<IName>, object, other)));
    if (!name_) {
        if (IsWindow()) enable_Controls();
        return E_INVALIDARG;
    }
    reset_Parts();
    const HRESULT hr = CEditDlg::set_Objects(object, other);
    // Only a plain S_OK from the base leads on to the controls. Otherwise the name and its part
    // states stay in place and the caller gets S_OK.
    if (hr != S_OK) return S_OK;
    enable_Controls();
    return load_Name(name_.Get());
}

HRESULT CNameDlg::reset_Parts() {
    clear_Parts();
    if (!name_) return E_FAIL;
    for (LONG index = 0; index < kPartCount; ++index) {
        ComPtr<IFeature> feature;
        if (FAILED(name_->get_PartValue(index, &feature, nullptr)) || !feature) continue;
        // The name's feature serves as both the text and the feature of the state, where show_Part
        // and take_Values pass those two from a field. A part without a feature gets no state
        // here; get_PartState makes one when it is asked for.
        ComPtr<CNamePartState> state;
        if (SUCCEEDED(get_PartState(index, &state))) state->set_Objects(feature.Get(), feature.Get());
    }
    return S_OK;
}

void CNameDlg::clear_Parts() {
    parts_.clear();
}

HRESULT CNameDlg::get_PartState(LONG index, CNamePartState** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The check comes before the map is indexed, since operator[] would add an entry for any
    // index.
    if (index < 0 || index >= kPartCount) return E_INVALIDARG;
    ComPtr<CNamePartState>& state = parts_[index];
    if (!state) state = com::make_object<CNamePartState>();
    *out = ComPtr<CNamePartState>(state).Detach();
    return S_OK;
}

HRESULT CNameDlg::get_PartControl(LONG index, IEditDialog** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    int field = 0;
    if (index == kGivenNamePart) {
        field = kGivenName;
    } else if (index == kSurnamePart) {
        field = kSurname;
    } else if (is_SharedPart(index) && IsWindow()) {
        // The combo's selection decides, not chosen_. With the prefix selected, index 3 gives the
        // shared field, while index 4 ends in E_FAIL and the callers turn to the state or the
        // scratch field.
        auto* choice = ui::control_Of<wxChoice>(GetDlgItem(kPartChoice));
        const int selected = choice ? choice->GetSelection() : wxNOT_FOUND;
        if (selected != wxNOT_FOUND &&
            reinterpret_cast<intptr_t>(choice->GetClientData(static_cast<unsigned>(selected))) == index)
            field = kPartField;
    }
    if (field == 0 || !IsWindow()) return E_FAIL;
    return query_Control(GetDlgItem(field), com::iid_of<IEditDialog>, com::void_pp(out));
}

// Every call binds the same hidden field again, so a caller must be done with one part before it
// asks for the next. The out pointer must not be null.
HRESULT CNameDlg::scratch_Control(LONG index, IEditDialog** out) {
    *out = nullptr;
    if (!IsWindow()) return E_FAIL;
    // The scratch field shows the part as its state holds it.
    HRESULT hr = bind_Part(index, kScratchField);
    if (FAILED(hr)) return hr;
    hr = query_Control(GetDlgItem(kScratchField), com::iid_of<IEditDialog>, com::void_pp(out));
    return FAILED(hr) || *out ? hr : E_FAIL;
}

// The feature and the text come from the part's state, the list from the edited name. The text is
// put last, so that the field ends up with the state's text after its objects are set.
HRESULT CNameDlg::bind_Part(LONG index, int controlId) {
    ComPtr<IEditDialog> field;
    HRESULT hr = query_Control(GetDlgItem(controlId), com::iid_of<IEditDialog>, com::void_pp(&field));
    if (FAILED(hr) || !field) return FAILED(hr) ? hr : E_FAIL;
    ComPtr<CNamePartState> state;
    if (FAILED(hr = get_PartState(index, &state))) return hr;
    ComPtr<IFeature> feature;
    ComPtr<IFeatureList> pool;
    if (name_ && FAILED(hr = name_->get_PartValue(index, &feature, &pool))) return hr;
    if (FAILED(hr = field->set_Objects(state->feature(), pool.Get()))) return hr;
    ComPtr<IText> text;
    if (FAILED(hr = field->QueryInterface(IID_PPV_ARGS(&text)))) return hr;
    return text->put_Text(state->current_Text().c_str());
}

// The given name and the surname are loaded straight from the edited name. A shared part goes
// through its state: going from part 3 to part 5 stores the field's content in state 3, binds the
// field to state 5 and sets chosen_ to 5.
HRESULT CNameDlg::show_Part(LONG index) {
    HRESULT hr = S_OK;
    if (index == kGivenNamePart || index == kSurnamePart) {
        ComPtr<IEditDialog> field;
        ComPtr<IFeature> feature;
        ComPtr<IFeatureList> pool;
        if (!name_) {
            hr = E_FAIL;
        } else if (SUCCEEDED(hr = name_->get_PartValue(index, &feature, &pool)) &&
                   SUCCEEDED(hr = query_Control(GetDlgItem(index == kGivenNamePart ? kGivenName : kSurname),
                                                com::iid_of<IEditDialog>, com::void_pp(&field)))) {
            hr = field ? field->set_Objects(feature.Get(), pool.Get()) : E_FAIL;
        }
        if (FAILED(hr)) chosen_ = kNoPart;
        return hr;
    }
    if (!is_SharedPart(index)) return E_INVALIDARG;
    // What was typed into the shared field stays with the part it showed.
    if (chosen_ != kNoPart) {
        ComPtr<IUnknown> field;
        ComPtr<IFeatureSource> source;
        ComPtr<IUnknown> feature;
        ComPtr<CNamePartState> state;
        if (SUCCEEDED(query_Control(GetDlgItem(kPartField), com::iid_of<IUnknown>, com::void_pp(&field))) &&
            field && SUCCEEDED(get_PartState(chosen_, &state))) {
            if (SUCCEEDED(field->QueryInterface(IID_PPV_ARGS(&source)))) source->get_Feature(&feature);
            ComPtr<IStringable> text;
            field->QueryInterface(IID_PPV_ARGS(&text));
            state->set_Objects(text.Get(), feature.Get());
        }
    }
    chosen_ = index;
    const char16_t* label = nullptr;
    // The label comes from the edited name, so a shared part can't be shown without one. After a
    // failure no part is chosen, and the next call won't store the field's content under a part it
    // may not hold.
    if (FAILED(hr = bind_Part(index, kPartField)) || FAILED(hr = nameFace_.get_PartLabel(index, &label))) {
        chosen_ = kNoPart;
        return hr;
    }
    ui::SetWindowText(GetDlgItem(kPartLabel), label ? label : u"");
    // Brings the combo in line when the call came from load_Name. After a choice by the user the
    // item is already selected. SetSelection sends no wxEVT_CHOICE, so the handler isn't entered
    // again.
    if (auto* choice = ui::control_Of<wxChoice>(GetDlgItem(kPartChoice))) {
        for (unsigned item = 0; item < choice->GetCount(); ++item)
            if (reinterpret_cast<intptr_t>(choice->GetClientData(item)) == index &&
                choice->GetSelection() != static_cast<int>(item))
                choice->SetSelection(static_cast<int>(item));
    }
    return S_OK;
}

HRESULT CNameDlg::load_Name(IName* name) {
    if (!name) return E_INVALIDARG;
    name_ = name;
    HRESULT hr = show_Part(kGivenNamePart);
    if (FAILED(hr) || FAILED(hr = show_Part(kSurnamePart))) return hr;
    // The shared field opens on the first of these parts that has text, else on the title. A name
    // with only a suffix opens on part 4, since parts 1 and 3 are empty.
    for (LONG index : {kNicknamePart, kPrefixPart, kSuffixPart, kTitlePart}) {
        ComPtr<IFeature> feature;
        if (FAILED(hr = name->get_PartValue(index, &feature, nullptr))) return hr;
        if (feature && feature->has_Text() == S_OK) return show_Part(index);
    }
    return show_Part(kTitlePart);
}

HRESULT CNameDlg::take_Values() {
    for (LONG index = 0; index < kPartCount; ++index) {
        ComPtr<IEditDialog> field;
        // Only parts on screen are taken, and only those that have a state. The count test also
        // keeps parts_[index] below from adding an empty entry and calling through it.
        if (FAILED(get_PartControl(index, &field)) || !field || !parts_.count(index)) continue;
        ComPtr<IStringable> text;
        ComPtr<IFeatureSource> source;
        ComPtr<IUnknown> feature;
        field->QueryInterface(IID_PPV_ARGS(&text));
        if (SUCCEEDED(field->QueryInterface(IID_PPV_ARGS(&source)))) source->get_Feature(&feature);
        parts_[index]->set_Objects(text.Get(), feature.Get());
    }
    return S_OK;
}

HRESULT CNameDlg::is_Modified() {
    // The states are asked, not the fields, so what was typed must reach them first. A part
    // without a state counts as unmodified.
    take_Values();
    for (LONG index = 0; index < kPartCount; ++index) {
        auto found = parts_.find(index);
        if (found != parts_.end() && found->second->is_Modified() == S_OK) return S_OK;
    }
    return S_FALSE;
}

HRESULT CNameDlg::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!name_) return E_FAIL;
    if (is_Modified() == S_OK) {
        // Once one part is modified, all six are written. A part off screen is put into the
        // scratch field first, because the value handed to the name is the field itself. A failure
        // ends the loop with the earlier parts already written.
        for (LONG index = 0; index < kPartCount; ++index) {
            ComPtr<IEditDialog> field;
            HRESULT hr = get_PartControl(index, &field);
            if (FAILED(hr) || !field) hr = scratch_Control(index, &field);
            if (FAILED(hr)) return hr;
            ComPtr<IFeature> value;
            if (FAILED(hr = field->QueryInterface(IID_PPV_ARGS(&value)))) return hr;
            if (FAILED(hr = name_->set_PartFrom(index, value.Get()))) return hr;
        }
    }
    return name_->QueryInterface(iid, out);
}

// The hosted fields apply first, so the values copied afterwards are the applied ones. Without an
// edited name copy_Name fails, and so does this call.
HRESULT CNameDlg::apply_All(IUnknown* report) {
    const HRESULT hr = CEditDlg::apply_All(report);
    if (FAILED(hr)) return hr;
    const HRESULT copied = copy_Name(name_.Get());
    return FAILED(copied) ? copied : hr;
}

HRESULT CNameDlg::copy_Name(IName* target) {
    if (!target) return E_FAIL;
    // The values as they stand: read them all before the first is written.
    std::array<std::u16string, kPartCount> values;
    for (LONG index = 0; index < kPartCount; ++index) {
        const char16_t* text = nullptr;
        const HRESULT hr = nameFace_.get_Part(index, &text);
        if (FAILED(hr)) return hr;
        values[static_cast<std::size_t>(index)] = text ? text : u"";
    }
    for (LONG index = 0; index < kPartCount; ++index) {
        const HRESULT hr = target->set_Part(index, values[static_cast<std::size_t>(index)].c_str());
        if (FAILED(hr)) return hr;
    }
    clear_Parts();
    // The states start over from the edited name before report_Modified asks them.
    reset_Parts();
    return report_Modified();
}

HRESULT CNameDlg::report_Modified() {
    return mark_Modified(is_Modified() == S_OK);
}

HRESULT CNameDlg::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    wholeName_.clear();
    // The prefix (3) comes before the surname (2), so Anna, von and Berg give "Anna von Berg"; the
    // nickname and the title are left out. Each part is appended at once, because the next
    // get_Part overwrites the text it points to. The result holds until the next call.
    for (LONG index : {kGivenNamePart, kPrefixPart, kSurnamePart, kSuffixPart}) {
        const char16_t* part = nullptr;
        if (FAILED(nameFace_.get_Part(index, &part)) || !part || !*part) continue;
        if (!wholeName_.empty()) wholeName_ += u' ';
        wholeName_ += part;
    }
    *text = wholeName_.c_str();
    return S_OK;
}

// ---- IName over the fields

HRESULT CNameDlg::CNameFace::get_PartLabel(LONG index, const char16_t** label) {
    if (!label) return E_POINTER;
    *label = nullptr;
    if (!owner_->name_) return E_FAIL;
    return owner_->name_->get_PartLabel(index, label);
}

// The text belongs to the face and is replaced by the next call, so a caller that needs several
// parts copies each one, as copy_Name does.
HRESULT CNameDlg::CNameFace::get_Part(LONG index, const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    ComPtr<IFeature> feature;
    HRESULT hr = get_PartValue(index, &feature, nullptr);
    if (FAILED(hr)) return hr;
    if (!feature) return E_FAIL;
    const char16_t* value = nullptr;
    if (FAILED(hr = feature->get_Text(&value))) return hr;
    // A field's text may be a ring text: the face keeps its own copy.
    part_ = value ? value : u"";
    *text = part_.c_str();
    return S_OK;
}

// A part on screen is answered by its field, so the value includes what has just been typed. Any
// other part is answered by its state, which is made if missing. The list is always null here;
// bind_Part gets it from the edited name.
HRESULT CNameDlg::CNameFace::get_PartValue(LONG index, IFeature** value, IFeatureList** pool) {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (pool) *pool = nullptr;
    if (index < 0 || index >= kPartCount) return E_FAIL;
    ComPtr<IEditDialog> field;
    if (SUCCEEDED(owner_->get_PartControl(index, &field)) && field)
        return field->QueryInterface(IID_PPV_ARGS(value));
    ComPtr<CNamePartState> state;
    const HRESULT hr = owner_->get_PartState(index, &state);
    return FAILED(hr) ? hr : state->QueryInterface(IID_PPV_ARGS(value));
}

HRESULT CNameDlg::CNameFace::set_Part(LONG index, const char16_t* text) {
    if (index < 0 || index >= kPartCount) return E_FAIL;
    ComPtr<IEditDialog> field;
    ComPtr<IText> target;
    if (SUCCEEDED(owner_->get_PartControl(index, &field)) && field) {
        // Unlike get_PartValue, this makes no state: a part that is neither on screen nor in
        // parts_ gives E_FAIL.
        field->QueryInterface(IID_PPV_ARGS(&target));
    } else if (auto found = owner_->parts_.find(index); found != owner_->parts_.end()) {
        found->second->QueryInterface(IID_PPV_ARGS(&target));
    }
    return target ? target->put_Text(text) : E_FAIL;
}

HRESULT CNameDlg::CNameFace::set_PartFrom(LONG index, IUnknown* source) {
    if (!source) return E_INVALIDARG;
    // A source without a readable string gives an empty text, which empties the part. Only a null
    // source is refused.
    const std::u16string text = string_Of(source);
    return set_Part(index, text.c_str());
}

// ---- change relay

HRESULT CNameDlg::CFieldListener::changed(IUnknown*) {
    // The field that sent the change is dropped and the dialog named instead, so listeners see one
    // sender for both fields.
    return owner_->notify_.changed(static_cast<IEditDialog*>(owner_));
}

HRESULT CNameDlg::CFieldNotify::changed(IUnknown* sender) {
    return com::relay_Event(owner_->get_Container(), &IFieldEvents::changed, sender);
}
