/*
 * Edits the addresses of an owner, one at a time. set_Objects finds the owner, fill_Types lists
 * its addresses in the choice and, in the same order, in heldAddresses_, and show_Address copies
 * one into the fields and keeps it as shownAddress_. Edits stay in the controls until apply_All
 * writes them back, which on_TypeChanged brings about before it switches. City and country are
 * dialogs of their own, hosted in OnInitDialog and reached through field_Face. Through two member
 * faces the dialog itself also answers as an address owner and as an address, with city and
 * country read from the fields.
 */
#include "TavDlgX/fields/CAddressDlg.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/textctrl.h>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavDlgX/RegisteredNames.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/DialogHelpers.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/fields/ShellTargets.h"
#include "general/IGeneral.h"
#include "model/IAddressList.h"
#include "model/IEnumAddresses.h"
#include "model/IFeature.h"
#include "model/IFeatureList.h"
#include "model/IText.h"
#include "platform/com/EnumCursor.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/images/Icons.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

constexpr int kAddressIcon = 8949, kAddressIconAway = 8950;
constexpr UINT kTextValid = 4581;

// The text fields with the address's getter and setter of each.
struct FieldValue {
    int id;
    HRESULT (IAddress::*get)(const char16_t**);
    HRESULT (IAddress::*put)(const char16_t*);
};
// show_Address, fields_Differ and apply_All all run over this table, so a new row is shown,
// compared and written without further code. City and country are missing because they are
// features chosen from a list. Clearing and the test for emptiness go by kTextFields instead.
constexpr FieldValue kFieldValues[] = {
    {CAddressDlg::kStreet, &IAddress::get_Street, &IAddress::put_Street},
    {CAddressDlg::kPostCode, &IAddress::get_PostCode, &IAddress::put_PostCode},
    {CAddressDlg::kPhone, &IAddress::get_Phone, &IAddress::put_Phone},
    {CAddressDlg::kMobile, &IAddress::get_Mobile, &IAddress::put_Mobile},
    {CAddressDlg::kFax, &IAddress::get_Fax, &IAddress::put_Fax},
    {CAddressDlg::kEmail, &IAddress::get_Email, &IAddress::put_Email},
    {CAddressDlg::kHomePage, &IAddress::get_HomePage, &IAddress::put_HomePage},
};

// The controls enabled with an owner.
constexpr int kEnableList[] = {8717, 8223, 8221, 8695, 8694, 8742, 8740, 8280, 8314, 8292, 8580, 8578,
                               8334, 8261, 8260, 8335, 8384, 8383, 8510, 8367, 8652, 8453, 8454, 8737};

// The decoration icons and their images.
constexpr std::pair<int, int> kIcons[] = {{8222, 8951}, {8579, 8990}, {8452, 8979}, {8345, 8957},
                                          {8346, 8957}, {8347, 8957}, {8348, 8957}};

// A null address or a null text becomes an empty string, which compares equal to an empty field.
// The text is copied, so the result does not depend on the address's buffer.
std::u16string value_Of(IAddress* address, HRESULT (IAddress::*get)(const char16_t**)) {
    const char16_t* text = nullptr;
    if (address) (address->*get)(&text);
    return text ? text : u"";
}

}  // namespace

CAddressDlg::CAddressDlg(IUnknown* context) : CEditDlg(kAddressTemplate, context, nullptr) {}

CAddressDlg::~CAddressDlg() = default;

void* CAddressDlg::query_Face(REFIID iid) {
    // The base is asked first, so the two member faces answer just for interfaces it does not
    // know.
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<IAddressOwner>) return static_cast<IAddressOwner*>(&ownerFace_);
    if (iid == com::iid_of<IAddress>) return static_cast<IAddress*>(&address_);
    return nullptr;
}

HRESULT CAddressDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

// ---- objects

HRESULT CAddressDlg::set_Objects(IUnknown* object, IUnknown* other) {
    HRESULT hr = CEditDlg::set_Objects(object, other);
    owner_ = nullptr;
    if (SUCCEEDED(hr)) {
        // Attach takes over the reference that the query returns. With neither object being an
        // owner, owner_ stays null, fill_Types answers E_FAIL and the controls are disabled.
        owner_.Attach(
            static_cast<IAddressOwner*>(query_ObjectOrOther(com::iid_of<IAddressOwner>, object, other)));
        hr = fill_Types(owner_.Get());
    }
    update_Enabling();
    return hr;
}

HRESULT CAddressDlg::fill_Types(IAddressOwner* owner) {
    auto* types = ui::control_Of<wxChoice>(GetDlgItem(kTypeList));
    if (types) types->Clear();
    // The entries' addresses stay alive until the new ones are in.
    const std::vector<ComPtr<IAddress>> previous = std::move(heldAddresses_);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    heldAddresses_.clear();
    if (!owner) {
        // Nothing owned, nothing to apply into.
        shownAddress_ = nullptr;
        return E_FAIL;
    }
    // Without the window there is no choice to fill, and heldAddresses_ stays empty along with it.
    if (!types) return S_FALSE;
    ComPtr<IUnknown> collection;
    HRESULT hr = owner->get_Enumerator(&collection);
    if (FAILED(hr)) return hr;
    // An owner hands out its address list, or an enumerator of it.
    ComPtr<IAddressList> list;
    ComPtr<IEnumAddresses> addresses;
    if (collection && SUCCEEDED(collection->QueryInterface(IID_PPV_ARGS(&list))) && list)
        list->get_Enum(&addresses);
    else if (collection)
        collection->QueryInterface(IID_PPV_ARGS(&addresses));
    com::CEnumCursor<IEnumAddresses> cursor;
    if (addresses) cursor.attach(addresses.Get());
    for (; !cursor.at_End(); cursor.advance()) {
        IAddress* address = cursor.get();
        // A null entry is left out of the choice and of heldAddresses_ alike. Position i in one
        // therefore means position i in the other, which on_TypeChanged and get_Enumerator depend
        // on.
        if (!address) continue;
        const char16_t* name = nullptr;
        address->get_KindName(&name);
        types->Append(ui::to_Wx(name ? name : u""));
        heldAddresses_.emplace_back(address);
        // The count is 1 just after the first entry went in: with addresses A and B, A is selected
        // and shown, B is merely listed. SetSelection sends no event, so show_Address is called
        // directly.
        if (types->GetCount() == 1) {
            types->SetSelection(0);
            show_Address(address);
        }
    }
    return S_OK;
}

HRESULT CAddressDlg::show_Address(IAddress* address) {
    if (!address) return E_INVALIDARG;
    // ChangeValue sets the text without sending a text event, so filling the fields does not look
    // like typing.
    for (const FieldValue& field : kFieldValues)
        if (auto* edit = ui::control_Of<wxTextCtrl>(GetDlgItem(field.id)))
            edit->ChangeValue(ui::to_Wx(value_Of(address, field.get)));
    for (auto [id, get] :
         {std::pair{kCity, &IAddress::get_City}, std::pair{kCountry, &IAddress::get_Country}}) {
        // Declared inside the loop, so nothing of the city is left over when the country's turn
        // comes.
        ComPtr<IFeature> value;
        ComPtr<IFeatureList> list;
        (address->*get)(&value, &list);
        // An address without the value still takes one: the field shows the list's empty feature.
        if (!value && list) list->get_Feature(u"", &value);
        // A field that cannot show the value is left empty, and apply writes what the fields show.
        if (auto field = field_Face<IEditDialog>(id)) (void)field->set_Objects(value.Get(), list.Get());
    }
    // From here on apply_All writes into this address and fields_Differ compares against it. If
    // the query fails it stays null, and the menu commands are disabled.
    shownAddress_ = nullptr;
    return address->QueryInterface(IID_PPV_ARGS(&shownAddress_));
}

HRESULT CAddressDlg::is_Modified() {
    // The fields are compared as well, because an edit in the focused field has not been reported
    // yet. That comparison covers the text fields alone; a changed city or country has to show in
    // the base's answer.
    if (CEditDlg::is_Modified() == S_OK) return S_OK;
    return fields_Differ() ? S_OK : S_FALSE;
}

// S_OK means empty. City and country are not asked, and a missing control counts as an empty one.
HRESULT CAddressDlg::is_Empty() {
    for (int id : kTextFields)
        if (!field_String(id).empty()) return E_FAIL;
    return S_OK;
}

// Empties the controls and leaves the address as it is until the next apply. A city field that
// fails to reset does not stop the country from being reset, and the failure is still returned.
HRESULT CAddressDlg::clear() {
    if (!IsWindow()) return E_FAIL;
    for (int id : kTextFields)
        if (auto* edit = ui::control_Of<wxTextCtrl>(GetDlgItem(id))) edit->SetValue(wxString());
    HRESULT result = S_OK;
    for (int id : {kCity, kCountry})
        if (auto field = field_Face<IEditDialog>(id)) {
            const HRESULT hr = field->reset();
            keep_Failure(result, hr);
        }
    return result;
}

HRESULT CAddressDlg::apply_All(IUnknown* report) {
    HRESULT hr = CEditDlg::apply_All(report);
    // When the base refuses, or no address is on display, no field is written.
    if (SUCCEEDED(hr) && shownAddress_) {
        // Every field is written; the first that fails gives the answer.
        for (const FieldValue& field : kFieldValues)
            keep_Failure(hr, (shownAddress_.Get()->*field.put)(field_String(field.id).c_str()));
        // The result of get_FieldText is not needed: it sets an empty text before it asks the
        // field, so put_City gets an empty string and not null when the field cannot answer.
        const char16_t* city = nullptr;
        get_FieldText(kCity, &city);
        keep_Failure(hr, shownAddress_->put_City(city));
        const char16_t* country = nullptr;
        get_FieldText(kCountry, &country);
        keep_Failure(hr, shownAddress_->put_Country(country));
    }
    mark_Modified(false);
    return hr;
}

HRESULT CAddressDlg::update_Enabling() {
    return enable_Controls(owner_ != nullptr);
}

HRESULT CAddressDlg::enable_Controls(bool enable) {
    if (wxWindow* button = ui::window_Of(GetDlgItem(kMenuButton))) button->Enable(enable);
    for (int id : kEnableList)
        if (wxWindow* control = ui::window_Of(GetDlgItem(id))) control->Enable(enable);
    return S_OK;
}

// ---- field operations

std::u16string CAddressDlg::field_String(int id) const {
    // A missing control and an empty one give the same empty string.
    auto* edit = ui::control_Of<wxTextCtrl>(GetDlgItem(id));
    return edit ? ui::from_Wx(edit->GetValue()) : std::u16string();
}

// Lends out a text as a plain pointer without the caller having to free it. The pointer holds for
// ring_.size() - 1 further calls, and the one after that overwrites its slot. After the last slot
// the remainder brings ringNext_ back to 0. A successful get_FieldText uses two slots, so a text
// that is needed for long should be copied.
const char16_t* CAddressDlg::ring_Text(std::u16string text) {
    std::u16string& slot = ring_[ringNext_];
    ringNext_ = (ringNext_ + 1) % ring_.size();
    slot = std::move(text);
    return slot.c_str();
}

HRESULT CAddressDlg::get_FieldString(int id, const char16_t** text) {
    if (!text) return E_POINTER;
    *text = ring_Text(field_String(id));
    return S_OK;
}

// A null text empties the field. SetValue sends a text event, unlike the ChangeValue in
// show_Address.
HRESULT CAddressDlg::set_FieldString(int id, const char16_t* text) {
    auto* edit = ui::control_Of<wxTextCtrl>(GetDlgItem(id));
    if (!edit) return E_FAIL;
    edit->SetValue(ui::to_Wx(text ? text : u""));
    return S_OK;
}

// The text is set to an empty string before the field is asked, so after E_FAIL the caller still
// holds a usable pointer.
HRESULT CAddressDlg::get_FieldText(int id, const char16_t** text) {
    if (!text) return E_POINTER;
    *text = ring_Text(u"");
    auto named = field_Face<IStringable>(id);
    const char16_t* value = nullptr;
    if (!named || FAILED(named->get_String(&value))) return E_FAIL;
    *text = ring_Text(value ? value : u"");
    return S_OK;
}

HRESULT CAddressDlg::set_FieldText(int id, const char16_t* text) {
    auto field = field_Face<IText>(id);
    return field ? field->put_Text(text) : E_FAIL;
}

// The list is answered with null even on success, since the field yields just its feature. A
// caller that passes no value pointer gets S_OK. The feature's reference goes to the caller
// through Detach.
HRESULT CAddressDlg::get_FieldFeature(int id, IFeature** value, IFeatureList** list) {
    if (list) *list = nullptr;
    if (!value) return S_OK;
    *value = nullptr;
    auto feature = field_Face<IFeature>(id);
    if (!feature) return E_FAIL;
    *value = feature.Detach();
    return S_OK;
}

template <class Face>
ComPtr<Face> CAddressDlg::field_Face(int id) {
    // Stays empty when the window, the host or the interface is missing, so callers test the
    // result before using it. The question goes to the dialog inside the host and not to the host
    // window.
    ComPtr<Face> face;
    HWND host = IsWindow() ? GetDlgItem(id) : nullptr;
    if (host) query_Control(host, com::iid_of<Face>, reinterpret_cast<void**>(face.GetAddressOf()));
    return face;
}

bool CAddressDlg::fields_Differ() {
    // Against the address on display: when the type list's selection has just moved, the fields still
    // hold the values of the address shown before.
    if (!shownAddress_ || selected_Index() < 0) return true;
    // Stops at the first field that differs. City and country are not compared here.
    for (const FieldValue& field : kFieldValues)
        if (field_String(field.id) != value_Of(shownAddress_.Get(), field.get)) return true;
    return false;
}

// Without the control the answer is -1, the same value wxChoice gives for no selection, so callers
// need a single test.
int CAddressDlg::selected_Index() const {
    auto* types = ui::control_Of<wxChoice>(GetDlgItem(kTypeList));
    return types ? types->GetSelection() : -1;
}

void CAddressDlg::report_State() {
    mark_Valid(is_Empty() == S_OK);
    mark_Modified(fields_Differ());
}

// With entry 0 on display and entry 1 chosen, index is 1 while the fields still hold the values of
// entry 0. Those are applied to shownAddress_, which is still entry 0, and then entry 1 is shown.
void CAddressDlg::on_TypeChanged() {
    const int index = selected_Index();
    if (index < 0 || index >= static_cast<int>(heldAddresses_.size())) return;
    // A reference of its own keeps the chosen address alive even if heldAddresses_ is filled anew
    // while apply_Self runs.
    ComPtr<IAddress> address = heldAddresses_[static_cast<std::size_t>(index)];
    // The values of the address shown so far are taken over first; a refusal keeps them on display.
    if (shownAddress_ && is_Modified() == S_OK && apply_Self() != S_OK) return;
    show_Address(address.Get());
    mark_Modified(false);
}

void CAddressDlg::open_Shell(const std::u16string& target) {
    // An empty target, or a missing service object, opens nothing.
    if (IGeneral* services = tavdlgx::general(); services && !target.empty())
        services->shell_Open(target.c_str());
}

// ---- window

void CAddressDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // Template 8778 declares a plain button, and this makes a CHoverButton in its place. It has to
    // be set before the controls are built, and OnInitDialog's cast to CHoverButton depends on it.
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CAddressDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    // get_Context hands out a reference, which is released by hand below once both fields have
    // been hosted.
    IUnknown* context = nullptr;
    get_Context(&context);
    // Both dialogs have to be in their hosts before the loop below can measure their height.
    host_Dialog(*this, kCity, 0, context);
    host_Dialog(*this, kCountry, 0, context);
    if (context) context->Release();
    // Each field's row is as tall as the field itself.
    for (int id : {kCity, kCountry})
        if (wxWindow* host = ui::window_Of(GetDlgItem(id)); host && !host->GetChildren().empty())
            host->SetSize(wxSize(host->GetSize().x, host->GetChildren().front()->GetBestSize().y));
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kAddressIcon, kAddressIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    for (auto [id, image] : kIcons)
        if (auto* icon = ui::control_Of<wxStaticBitmap>(GetDlgItem(id)))
            icon->SetBitmap(ui::LoadIcon(win::this_Module(), image));
    // The group captions stand out: highlight colour, bold, one and a half times as tall.
    for (int id : {kTypeCaption, kAddressCaption, kContactCaption})
        if (wxWindow* caption = ui::window_Of(GetDlgItem(id))) {
            wxFont emphasized;
            // The ratio 3 to 2 turns a height of 8 into 12. If the font cannot be made, the
            // caption still gets its colour.
            if (create_DerivedFont(emphasized, ui::hwnd_Of(caption), true, false, false, 3, 2))
                caption->SetFont(emphasized);
            caption->SetForegroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
        }
    // The labels get their widths before the panes are built, as each row places its field after
    // its label.
    align_Labels();
    using ui::grow_h, ui::item;
    // An icon id of 0 leaves the icon out, as in the fax row. The gap of 4 after the icon is
    // counted again in align_Labels, so the two have to change together.
    const auto row = [](int icon, int label, int field) {
        return icon ? ui::hpane(4) << item(icon) << item(label) << item(field, grow_h)
                    : ui::hpane(4) << item(label) << item(field, grow_h);
    };
    // The growing item with id 0 is empty space that pushes the menu button to the right edge.
    ui::apply_Panes(
        wx(),
        ui::vpane(3) << (ui::hpane(4) << item(kTypeCaption) << item(0, grow_h) << item(kMenuButton))
                     << (ui::hpane(4) << item(8222) << item(kTypeList, grow_h)) << item(kAddressCaption)
                     << row(8345, 8695, kStreet) << row(8346, 8742, kPostCode) << row(8347, 8280, kCity)
                     << row(8348, 8314, kCountry) << item(kContactCaption)
                     << (row(8579, 8580, kPhone) << item(8334)) << (row(0, 8261, kMobile) << item(8335))
                     << row(0, 8384, kFax) << (row(8452, 8510, kEmail) << item(kSend))
                     << (row(0, 8453, kHomePage) << item(kOpenHomePage)),
        4);
    add_Commands();
    for (int id : kTextFields)
        if (wxWindow* edit = ui::window_Of(GetDlgItem(id)))
            edit->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
                report_State();
                // Without Skip the edit control would not get the focus event itself and could not
                // finish its own handling.
                event.Skip();
            });
    Bind(
        wxEVT_CHOICE, [this](wxCommandEvent&) { on_TypeChanged(); }, kTypeList);
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
    OnInit_Ids({kCity, kCountry, 0});
    // Without an owner at this point the controls start out disabled; set_Objects enables them
    // later.
    update_Enabling();
    return true;
}

void CAddressDlg::align_Labels() {
    // The fields start in one column: each label as wide as the widest, an icon's width more where its row
    // has no icon.
    constexpr int kWithIcon[] = {8695, 8742, 8280, 8314, 8580, 8510};
    // These are the labels whose rows are built with icon id 0 in OnInitDialog. A row that gains
    // or loses its icon has to move between the two lists.
    constexpr int kWithoutIcon[] = {8261, 8384, 8453};
    const auto best_Width = [this](int id) {
        wxWindow* label = ui::window_Of(GetDlgItem(id));
        return label ? label->GetBestSize().x : 0;
    };
    int widest = 0;
    for (int id : kWithIcon)
        widest = std::max(widest, best_Width(id));
    for (int id : kWithoutIcon)
        widest = std::max(widest, best_Width(id));
    wxWindow* icon = ui::window_Of(GetDlgItem(8345));
    // The icon of the street row stands for the others. With an icon of 10, a gap of 4 and a
    // widest label of 80, a label after an icon runs from 14 to 94, and one without an icon is
    // made 94 wide, so both fields start in the same place.
    const int iconWidth = icon ? icon->GetSize().x + wx()->FromDIP(4) : 0;
    const auto widen = [this](int id, int width) {
        if (wxWindow* label = ui::window_Of(GetDlgItem(id))) label->SetSize(width, label->GetSize().y);
    };
    for (int id : kWithIcon)
        widen(id, widest);
    for (int id : kWithoutIcon)
        widen(id, widest + iconWidth);
}

void CAddressDlg::OnDestroy() {
    // Drops the listed addresses before the base takes the window down; shownAddress_ holds a
    // reference of its own.
    heldAddresses_.clear();
    CEditDlg::OnDestroy();
}

void CAddressDlg::add_Commands() {
    // The field is read when the button is pressed, so the target is what stands there now,
    // applied or not.
    commands().on(kSend, [this] { open_Shell(mail_Target(field_String(kEmail))); });
    commands().on(kOpenHomePage, [this] { open_Shell(homepage_Target(field_String(kHomePage))); });
    // Evaluated at each update of the commands, so the entries follow shownAddress_ as it comes
    // and goes.
    const auto whileShown = [this](ui::CmdUI& ui) { ui.Enable(shownAddress_ != nullptr); };
    commands().on(kClear, [this] { clear(); });
    commands().on_update(kClear, whileShown);
    commands().on(kApply, [this] {
        if (const HRESULT hr = apply_Self(); FAILED(hr)) log_EditFailure("CAddressDlg::OnApply", hr);
    });
    commands().on_update(kApply, whileShown);
    commands().on(kValidate, [this] { check_Input(kTypeList, static_cast<int>(kTextValid)); });
    commands().on_update(kValidate, whileShown);
}

// ---- faces

HRESULT CAddressDlg::CAddressFace::get_Kind(LONG* kind) {
    // Questions about the kind, caption, properties and icon go to the address on display, since
    // the fields hold nothing of these; without such an address the answer is E_FAIL.
    return owner_->shownAddress_ ? owner_->shownAddress_->get_Kind(kind) : E_FAIL;
}

HRESULT CAddressDlg::CAddressFace::get_KindName(const char16_t** name) {
    return owner_->shownAddress_ ? owner_->shownAddress_->get_KindName(name) : E_FAIL;
}

HRESULT CAddressDlg::CAddressFace::get_City(IFeature** value, IFeatureList** list) {
    // Answered from the field and not from shownAddress_, so a caller sees a city that has not
    // been applied yet.
    return owner_->get_FieldFeature(kCity, value, list);
}

HRESULT CAddressDlg::CAddressFace::get_Country(IFeature** value, IFeatureList** list) {
    return owner_->get_FieldFeature(kCountry, value, list);
}

HRESULT CAddressDlg::CAddressFace::get_Caption(const char16_t** kind, const char16_t** text) {
    return owner_->shownAddress_ ? owner_->shownAddress_->get_Caption(kind, text) : E_FAIL;
}

HRESULT CAddressDlg::CAddressFace::get_Properties(void** properties) {
    return owner_->shownAddress_ ? owner_->shownAddress_->get_Properties(properties) : E_FAIL;
}

HRESULT CAddressDlg::CAddressFace::get_Icon(HICON* icon) {
    return owner_->shownAddress_ ? owner_->shownAddress_->get_Icon(icon) : E_FAIL;
}

HRESULT CAddressDlg::CAddressFace::get_IconId(LONG* id) {
    return owner_->shownAddress_ ? owner_->shownAddress_->get_IconId(id) : E_FAIL;
}

HRESULT CAddressDlg::COwnerFace::get_Address(LONG kind, IAddress** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    LONG shown = -1;
    // For the kind on display the caller gets the dialog's own address face, which reads city and
    // country from the fields, and not the stored address. With kinds 1 and 2 held and 2 shown,
    // asking for 2 gives the face, 1 the held address and 3 E_FAIL.
    if (owner_->shownAddress_ && SUCCEEDED(owner_->shownAddress_->get_Kind(&shown)) && shown == kind) {
        *out = static_cast<IAddress*>(&owner_->address_);
        (*out)->AddRef();
        return S_OK;
    }
    for (const auto& address : owner_->heldAddresses_) {
        LONG held = -1;
        if (SUCCEEDED(address->get_Kind(&held)) && held == kind) return address.CopyTo(out);
    }
    return E_FAIL;
}

HRESULT CAddressDlg::COwnerFace::get_Enumerator(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const int selected = owner_->selected_Index();
    std::vector<ComPtr<IUnknown>> items;
    // The selected entry is replaced by the dialog's own address face and the order is kept: of
    // three addresses with the second selected, the result is first, face, third. Without a
    // selection the index is -1, which matches no position, so the held addresses go out
    // unchanged.
    for (std::size_t i = 0; i < owner_->heldAddresses_.size(); ++i)
        if (static_cast<int>(i) == selected)
            items.emplace_back(static_cast<IAddress*>(&owner_->address_));
        else
            items.emplace_back(owner_->heldAddresses_[i]);
    // The items move into a counted holder, because the local vector ends with this call while the
    // collection lives on with the caller.
    auto holder = com::make_object<core::CVectorHolder<ComPtr<IUnknown>>>(std::move(items));
    ComPtr<IAddressList> list;
    const HRESULT hr =
        core::make_Collection(list.GetAddressOf(), holder.Get(), core::HeldItems<IAddress>{holder.Get()});
    if (FAILED(hr)) return hr;
    *out = list.Detach();
    return S_OK;
}

HRESULT CAddressDlg::COwnerFace::get_Caption(const char16_t** kind, const char16_t** text) {
    // Caption, properties and icon come from the real owner, as the dialog stands in for its
    // addresses alone.
    return owner_->owner_ ? owner_->owner_->get_Caption(kind, text) : E_FAIL;
}

HRESULT CAddressDlg::COwnerFace::get_Properties(IObjectSequence** out) {
    return owner_->owner_ ? owner_->owner_->get_Properties(out) : E_FAIL;
}

HRESULT CAddressDlg::COwnerFace::get_Icon(IDisplayImage** out) {
    return owner_->owner_ ? owner_->owner_->get_Icon(out) : E_FAIL;
}

HRESULT CAddressDlg::COwnerFace::get_IconId(LONG_PTR* id) {
    return owner_->owner_ ? owner_->owner_->get_IconId(id) : E_FAIL;
}
