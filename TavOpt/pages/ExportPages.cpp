/*
 * Fills the wizard pages for persons, event types and encoding from the COM objects given to their
 * constructors, and puts the user's choices back into those objects. load_Values fills the
 * controls and store_Values takes them back. The event type page keeps in current_ the key of the
 * type whose mode the buttons show; moving to another type stores the old mode first and then
 * shows the new one. The encoding page also stores when it is left, so its choice does not wait
 * for the end of the wizard.
 */
#include "TavOpt/pages/ExportPages.h"

#include <wx/ctrlsub.h>

#include "TavCore/foundation/settings/ProductSettings.h"
#include "TavOpt/pages/PageControls.h"
#include "model/IConfigurable.h"
#include "model/IEditDialog.h"
#include "model/IEventType.h"
#include "model/IEventTypeCollection.h"
#include "model/IEventTypeMap.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "streams/streams.h"
#include "streams/stringable.h"

namespace opt {

namespace {

constexpr const char16_t* kExportLiving = u"ExportLivingPersons";

// The event type kept as an item's data; the list holds one reference of each.
IEventType* type_At(wxControlWithItems* list, int index) {
    // An index of -1, which wx returns for no selection, ends here too, so callers may pass
    // GetSelection() unchecked. The pointer is borrowed from the list and must not be released by
    // the caller.
    if (!list || index < 0 || index >= static_cast<int>(list->GetCount())) return nullptr;
    return static_cast<IEventType*>(list->GetClientData(static_cast<unsigned>(index)));
}

// Gives the key under which the selection looks up a type's mode. It is empty for a null type, a
// failed get_Definition or a missing tag, and callers take empty as nothing to read or store.
std::u16string key_Of(IEventType* type) {
    const char16_t* tag = nullptr;
    if (!type || FAILED(type->get_Definition(&tag, nullptr, nullptr, nullptr)) || !tag) return {};
    return tag;
}

// An object without IStringable gives an empty text, so its list entry is blank but still there.
std::u16string text_Of(IUnknown* object) {
    ComPtr<IStringable> text;
    const char16_t* string = nullptr;
    if (object && SUCCEEDED(object->QueryInterface(text.GetAddressOf())) &&
        SUCCEEDED(text->get_String(&string)) && string)
        return string;
    return {};
}

}  // namespace

// ---- persons

CPersonListPage::CPersonListPage(IPersonManager* persons, IUnknown* tree, IUnknown* owner)
    : COptionPage(kTemplate, owner), persons_(persons), tree_(tree) {
    show_Picture(kExportPicture);
    commands().on(kChoose, [this] {
        ComPtr<IConfigurable> choose;
        if (persons_ && SUCCEEDED(persons_.As(&choose)))
            choose->Configure(hwnd(), tree_.Get(), reinterpret_cast<LONG_PTR>(get_Owner()));
        show_Persons();
    });
}

void CPersonListPage::load_Values() {
    // Embeds the list without its persons; show_Persons finds it again by the same kList id and
    // fills it.
    host_Dialog(*this, kList, kPersonListKind, persons_.Get());
}

bool CPersonListPage::OnSetActive() {
    // Refills on each activation, so changes made to the person set meanwhile show up when the
    // user comes back.
    show_Persons();
    return COptionPage::OnSetActive();
}

void CPersonListPage::show_Persons() {
    // A list that refuses the persons stays empty until the page is shown again; the choice is the manager's.
    if (ComPtr<IEditDialog> list = hosted<IEditDialog>(*this, kList))
        (void)list->set_Objects(persons_.Get(), tree_.Get());
}

// ---- field selection

CFieldSelectionPage::CFieldSelectionPage(IExportSelection* selection, IUnknown* owner)
    : COptionPage(kTemplate, owner), selection_(selection) {
    show_Picture(kExportPicture);
    // Both buttons write one mode to the listed types at once and leave the kIgnoreLiving box
    // alone.
    commands().on(kAllData, [this] { set_AllModes(ExportAlways); });
    commands().on(kPrivacy, [this] { set_AllModes(ExportIfDeceased); });
}

void CFieldSelectionPage::load_Values() {
    bool exportLiving = true;
    get_BoolSetting(kExportLiving, &exportLiving);
    // The box is the opposite of the setting: ExportLivingPersons true shows as unchecked, and
    // store_Values inverts it back.
    set_Checked(*this, kIgnoreLiving, !exportLiving);
    wxControlWithItems* list = items_Of(*this, kEventTypes);
    ComPtr<IEventTypeMap> map;
    ComPtr<IEventTypeCollection> types;
    LONG count = 0;
    if (list && selection_ && SUCCEEDED(selection_->get_EventTypeMap(&map)) && map &&
        SUCCEEDED(map->enumerate(&types)) && types && SUCCEEDED(types->get_Count(&count))) {
        for (LONG i = 0; i < count; ++i) {
            ComPtr<IUnknown> item;
            ComPtr<IEventType> type;
            // Skipped items make list positions differ from collection indexes: if item 1 of 0 to
            // 2 fails, item 2 lands at position 1. The type itself is therefore kept with its
            // entry.
            if (FAILED(types->get_Item(i, &item)) || !item || FAILED(item.As(&type))) continue;
            const int at = list->Append(ui::to_Wx(text_Of(type.Get())));
            // Detach hands this reference over to the list without releasing it, and the destroy
            // handler below gives it back. The position must come from Append, as a sorted list
            // may insert anywhere.
            list->SetClientData(static_cast<unsigned>(at), type.Detach());
        }
        // The list lets go of its types with the page.
        list->Bind(wxEVT_DESTROY, [list](wxWindowDestroyEvent& event) {
            event.Skip();
            // Destroy events travel up from child windows, and one of those must not release the
            // types while the list still lives.
            if (event.GetWindow() != list) return;
            for (unsigned i = 0; i < list->GetCount(); ++i)
                if (auto* type = static_cast<IEventType*>(list->GetClientData(i))) type->Release();
        });
        if (list->GetCount() > 0) list->SetSelection(0);
    }
    // SetSelection raises no event in wx, so the first type is made current by hand. With no
    // entries the key is empty and the buttons stay untouched.
    current_ = key_Of(type_At(list, list ? list->GetSelection() : -1));
    show_CurrentMode();
    Bind(
        wxEVT_LISTBOX, [this](wxCommandEvent&) { select_Type(); }, kEventTypes);
    Bind(
        wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& event) { configure_Type(event.GetSelection()); },
        kEventTypes);
    Bind(
        wxEVT_CHECKBOX,
        [this](wxCommandEvent&) {
            SetModified(true);
            enable_Modes();
        },
        kIgnoreLiving);
    mark_Changes({kAlways, kIfDeceased, kNever});
    enable_Modes();
}

// With no button checked the answer is ExportAlways, so a usable mode comes back in any state of
// the buttons.
LONG CFieldSelectionPage::shown_Mode() const {
    if (is_Checked(*this, kNever)) return ExportNever;
    if (is_Checked(*this, kIfDeceased)) return ExportIfDeceased;
    return ExportAlways;
}

void CFieldSelectionPage::show_Mode(LONG mode) {
    set_Checked(*this, kAlways, mode == ExportAlways);
    set_Checked(*this, kIfDeceased, mode == ExportIfDeceased);
    set_Checked(*this, kNever, mode == ExportNever);
}

void CFieldSelectionPage::show_CurrentMode() {
    LONG mode = 0;
    // A type the selection cannot answer for leaves the buttons as they are.
    if (selection_ && !current_.empty() && SUCCEEDED(selection_->get_EventState(current_.c_str(), &mode)))
        show_Mode(mode);
}

void CFieldSelectionPage::store_CurrentMode() {
    // A type the selection cannot take keeps its mode, and get_EventState shows that one when it is chosen
    // again.
    if (selection_ && !current_.empty()) (void)selection_->put_EventState(current_.c_str(), shown_Mode());
}

void CFieldSelectionPage::select_Type() {
    // This must come first: the buttons and current_ still belong to the previous type. Once
    // current_ has moved on, the old type's mode would be written under the new type's key.
    store_CurrentMode();
    wxControlWithItems* list = items_Of(*this, kEventTypes);
    current_ = key_Of(type_At(list, list ? list->GetSelection() : -1));
    show_CurrentMode();
}

void CFieldSelectionPage::configure_Type(int index) {
    // A double click on a type without IConfigurable does nothing.
    ComPtr<IConfigurable> settings;
    IEventType* type = type_At(items_Of(*this, kEventTypes), index);
    if (type && SUCCEEDED(type->QueryInterface(settings.GetAddressOf())))
        settings->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(get_Owner()));
}

void CFieldSelectionPage::set_AllModes(LONG mode) {
    wxControlWithItems* list = items_Of(*this, kEventTypes);
    for (int i = 0; selection_ && list && i < static_cast<int>(list->GetCount()); ++i) {
        const std::u16string key = key_Of(type_At(list, i));
        // A type the selection cannot take keeps its mode; the others are set all the same.
        if (!key.empty()) (void)selection_->put_EventState(key.c_str(), mode);
    }
    // Clearing the box makes it work as a one-time command instead of a lasting state.
    set_Checked(*this, kAllData, false);
    // The buttons must be read back from the selection here. Otherwise they would keep the old
    // mode, and the next store_CurrentMode would write it over the one just set.
    show_CurrentMode();
    SetModified(true);
}

// Disabling the controls changes no mode: the selection keeps them, and store_Values still writes
// the one shown.
void CFieldSelectionPage::enable_Modes() {
    enable_Controls(*this, {kAllData, kPrivacy, kEventTypes, kIfDeceased, kAlways, kNever},
                    !is_Checked(*this, kIgnoreLiving));
}

void CFieldSelectionPage::store_Values() {
    const bool exportLiving = !is_Checked(*this, kIgnoreLiving);
    put_BoolSetting(kExportLiving, exportLiving);
    // The setting holds the choice for the next export where the selection refuses it.
    if (selection_) (void)selection_->put_ExportLiving(exportLiving ? TRUE : FALSE);
    // The modes of the other types went into the selection when the user moved off them or through
    // set_AllModes, so just the type now shown can have a change pending.
    store_CurrentMode();
}

// ---- encoding

CEncodingPage::CEncodingPage(IFileEncoding* encoding, IUnknown* owner)
    : COptionPage(kTemplate, owner), encoding_(encoding) {
    show_Picture(kEncodingPicture);
    show_Information(kInformation);
}

void CEncodingPage::load_Values() {
    wxControlWithItems* names = items_Of(*this, kEncodings);
    ComPtr<IStringList> list;
    int count = 0;
    if (!names || !encoding_ || FAILED(encoding_->enum_Encodings(&list)) || !list ||
        FAILED(list->get_Count(&count)))
        return;
    // The list counts its items from 1.
    for (int i = 1; i <= count; ++i) {
        ComPtr<IStringable> item;
        const char16_t* name = nullptr;
        if (SUCCEEDED(list->get_Item(i, &item)) && item && SUCCEEDED(item->get_String(&name)) && name)
            names->Append(ui::to_Wx(name));
    }
    const char16_t* current = nullptr;
    if (SUCCEEDED(encoding_->get_Encoding(&current)) && current) {
        // If the list lacks the current name, nothing is selected, and store_Values then leaves
        // the object's encoding alone.
        const int at = names->FindString(ui::to_Wx(current));
        if (at != wxNOT_FOUND) names->SetSelection(at);
        chosen_ = current;
    }
    mark_Changes({kEncodings});
}

bool CEncodingPage::OnKillActive() {
    // The base class decides first; if it refuses to leave, nothing is stored.
    if (!COptionPage::OnKillActive()) return false;
    store_Values();
    return true;
}

void CEncodingPage::store_Values() {
    wxControlWithItems* names = items_Of(*this, kEncodings);
    if (!encoding_ || !names || names->GetSelection() == wxNOT_FOUND) return;
    chosen_ = ui::from_Wx(names->GetString(static_cast<unsigned>(names->GetSelection())));
    // An encoding the object refuses leaves the one it had, and the file is written in that.
    (void)encoding_->put_Encoding(chosen_.c_str());
}

}  // namespace opt
