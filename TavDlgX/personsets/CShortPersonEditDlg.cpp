/*
 * Edits the names, number and sex that a person creator proposes for one person. Execute finds the
 * creator and the name catalog, runs the dialog and, after OK, writes the result back to the
 * creator. Inside the dialog, load_FromCreator fills the controls, at the start and again on the
 * automatic and reset commands. OnOK copies the controls into firstName_, lastName_, number_ and
 * sex_, and the getters read just these members, so they give the user's entries only after OK.
 */
#include "TavDlgX/personsets/CShortPersonEditDlg.h"

#include <string>

#include <wx/bmpcbox.h>
#include <wx/statbmp.h>
#include <wx/toplevel.h>

#include "TavCore/foundation/collections/ItemSources.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dialogs/SexList.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/persondlg/CPersonDlg.h"
#include "model/IEditDialog.h"
#include "model/IEditField.h"
#include "model/IFeatureList.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/images/Icons.h"
#include "platform/ui/messages.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

constexpr int kShortPersonEditIcon = 8958, kShortPersonEditIconAway = 8959;
constexpr UINT kCaptionFormat = 4634;
constexpr int kIconSize = 16;
// Passed to the catalog's get_List to fetch the values that belong to each name field.
constexpr LONG kFirstNames = 0, kSurnames = 1;

// The text of an object's IStringable; E_NOINTERFACE when it has none.
HRESULT text_Of(IUnknown* object, std::u16string& text) {
    ComPtr<IStringable> stringable;
    const char16_t* got = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&stringable))) || !stringable)
        return E_NOINTERFACE;
    const HRESULT hr = stringable->get_String(&got);
    if (FAILED(hr)) return hr;
    // A null text from a successful call counts as empty. On failure the caller's string is left
    // as it was.
    text = got ? got : u"";
    return S_OK;
}

}  // namespace

CShortPersonEditDlg::CShortPersonEditDlg(IPersonCreator* creator, IFeatureCatalog* names, IUnknown* context,
                                         HWND parent)
    : CFaderDlg(kNewPersonTemplate, context, parent), creator_(creator), names_(names) {}

CShortPersonEditDlg::~CShortPersonEditDlg() = default;

// ---- what OK took

HRESULT CShortPersonEditDlg::get_FirstName(IFeature** out) {
    // The copy adds a reference and Detach hands it to the caller, who must release it. S_OK says
    // only that the out pointer was usable: until OK has stored a name, the result is null.
    if (!out) return E_POINTER;
    *out = ComPtr<IFeature>(firstName_).Detach();
    return S_OK;
}

HRESULT CShortPersonEditDlg::get_LastName(IFeature** out) {
    if (!out) return E_POINTER;
    *out = ComPtr<IFeature>(lastName_).Detach();
    return S_OK;
}

HRESULT CShortPersonEditDlg::get_Number(LONG* out) {
    if (!out) return E_POINTER;
    *out = number_;
    return S_OK;
}

HRESULT CShortPersonEditDlg::get_Sex(LONG* out) {
    if (!out) return E_POINTER;
    *out = sex_;
    return S_OK;
}

// ---- the sex controls

wxBitmapComboBox* CShortPersonEditDlg::sex_List() const {
    return IsWindow() ? ui::control_Of<wxBitmapComboBox>(GetDlgItem(kSexList)) : nullptr;
}

// The rows carry the sex value as client data, so the row number has no meaning of its own. No
// selection, or no list, counts as 0.
LONG CShortPersonEditDlg::selected_Sex() const {
    wxBitmapComboBox* list = sex_List();
    const int selected = list ? list->GetSelection() : wxNOT_FOUND;
    return selected == wxNOT_FOUND ? 0
                                   : static_cast<LONG>(reinterpret_cast<intptr_t>(
                                         list->GetClientData(static_cast<unsigned>(selected))));
}

HRESULT CShortPersonEditDlg::enable_SexControls(bool enable) {
    return enable_Controls(enable, {kSexLabel, kSexList, 0});
}

HRESULT CShortPersonEditDlg::set_SexIcon(LONG sex) {
    auto* icon = IsWindow() ? ui::control_Of<wxStaticBitmap>(GetDlgItem(kSexIcon)) : nullptr;
    // Before the window exists there is no icon control, so the call fails and sexIcon_ keeps its
    // value.
    if (!icon) return E_FAIL;
    sexIcon_ = sex_IconId(sex);
    icon->SetBitmap(ui::LoadIcon(win::this_Module(), sexIcon_, kIconSize));
    return S_OK;
}

// Sets the icon first and then selects the first row whose client data equals the value. If no row
// matches, found stays wxNOT_FOUND and the selection is cleared, after which selected_Sex answers
// 0. The list must therefore be filled before this is called.
HRESULT CShortPersonEditDlg::set_Sex(LONG sex) {
    HRESULT hr = set_SexIcon(sex);
    if (FAILED(hr)) return hr;
    wxBitmapComboBox* list = sex_List();
    if (!list) return E_FAIL;
    int found = wxNOT_FOUND;
    for (unsigned item = 0; item < list->GetCount() && found == wxNOT_FOUND; ++item)
        if (reinterpret_cast<intptr_t>(list->GetClientData(item)) == sex) found = static_cast<int>(item);
    list->SetSelection(found);
    return S_OK;
}

// The work is done by the global function of the same name. The leading :: is needed because the
// plain name would find this member, which takes no list.
HRESULT CShortPersonEditDlg::fill_SexList() {
    wxBitmapComboBox* list = sex_List();
    if (!list) return E_FAIL;
    ::fill_SexList(list);
    return S_OK;
}

HRESULT CShortPersonEditDlg::take_Person(IUnknown*) {
    return E_NOTIMPL;
}

// ---- filling from the creator

HRESULT CShortPersonEditDlg::give_Name(int control, const char16_t* text, LONG list) {
    ComPtr<IEditDialog> pane;
    HRESULT hr = query_Control(GetDlgItem(control), com::iid_of<IEditDialog>, com::void_pp(&pane));
    if (FAILED(hr)) return hr;
    if (!pane) return E_NOINTERFACE;
    ComPtr<IStringable> value;
    // The field takes objects and not plain text, so the name is wrapped in a string item; a null
    // name becomes an empty one. name_Feature later asks the same field for its object as an
    // IFeature.
    if (FAILED(hr = com::create_object<core::CStringItem>(value.GetAddressOf(), text ? text : u"")))
        return hr;
    ComPtr<IFeatureList> values;
    // Without a catalog the field still gets its text, with a null value list.
    if (names_ && FAILED(hr = names_->get_List(list, &values))) return hr;
    return pane->set_Objects(value.Get(), values.Get());
}

// Fills the caption, number, names and sex in this order and stops at the first failure, so
// controls already filled keep their new content. Both name fields must be hosted and the sex list
// filled beforehand.
HRESULT CShortPersonEditDlg::load_FromCreator() {
    if (!creator_) return E_POINTER;
    const char16_t* role = nullptr;
    HRESULT hr = creator_->get_Role(&role);
    if (FAILED(hr)) return hr;
    // A creator without a role leaves the caption that the dialog already has.
    if (role && *role) {
        const char16_t* caption = format_String(kCaptionFormat, role);
        if (caption) ui::SetWindowText(hwnd(), caption);
    }
    LONG number = -1;
    if (FAILED(hr = creator_->get_Id(&number))) return hr;
    ui::SetWindowText(GetDlgItem(kNumber), text::from_Utf8(std::to_string(number)));
    const char16_t* first = nullptr;
    const char16_t* last = nullptr;
    if (FAILED(hr = creator_->get_Names(&first, &last))) return hr;
    if (FAILED(hr = give_Name(kFirstName, first, kFirstNames))) return hr;
    if (FAILED(hr = give_Name(kSurname, last, kSurnames))) return hr;
    LONG sex = 0;
    if (FAILED(hr = creator_->get_Sex(&sex))) return hr;
    return set_Sex(sex);
}

// ---- window

void CShortPersonEditDlg::prepare(ui::DialogBuilder& builder) {
    CFaderDlg::prepare(builder);
    // Makes the menu button a CHoverButton, which OnInitDialog relies on when it casts the control
    // to give it icons and a menu.
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
}

bool CShortPersonEditDlg::OnInitDialog() {
    CFaderDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kShortPersonEditIcon, kShortPersonEditIconAway);
        button->set_Menu(win::this_Module(), kMenu, hwnd());
    }
    ComPtr<IUnknown> context;
    get_Context(&context);
    // The fields are hosted before load_FromCreator runs, because give_Name reaches them through
    // the hosted dialogs. A failure is logged and the dialog still opens.
    for (int field : {kFirstName, kSurname})
        if (FAILED(host_Dialog(*this, field, kNameKind, context.Get())))
            log_EditFailure("CShortPersonEditDlg::OnInitDialog", E_FAIL);
    OnInit_Ids({kFirstName, kSurname, 0});
    translate_Dialog(static_cast<int>(kNewPersonTemplate));
    // Find searches the tree of the name lists: the edit part holds them as its object.
    // The base only keeps the objects here (S_FALSE before its start); nothing can fail.
    (void)CFaderDlg::set_Objects(names_.Get(), creator_.Get());
    ui::apply_Panes(
        wx(),
        ui::vpane(5) << (ui::hpane(5)
                         << ui::item(kSexIcon, ui::bottom)
                         << (ui::vpane(2) << ui::item(kNumberLabel) << ui::item(kNumber, ui::grow_h))
                         << (ui::vpane(2) << ui::item(kSexLabel) << ui::item(kSexList, ui::grow_h))
                         << ui::item(kAutomatic, ui::bottom) << ui::item(0, ui::grow_h)
                         << ui::item(kMenuButton, ui::top))
                     << (ui::hpane(5)
                         << (ui::vpane(2) << ui::item(kFirstNameLabel) << ui::item(kFirstName, ui::grow))
                         << (ui::vpane(2) << ui::item(kSurnameLabel) << ui::item(kSurname, ui::grow)))
                     << ui::item(0, ui::grow_v)
                     << (ui::hpane(5) << ui::item(IDOK) << ui::item(0, ui::grow_h) << ui::item(IDCANCEL)),
        5);
    OnSizeInit();
    LONG sex = 0;
    if (creator_) creator_->get_Sex(&sex);
    // The sex can be chosen only when the creator leaves it open with 0. If it answers 1, the
    // label and list are disabled, but OnOK still reads the selected row. The state is set once
    // here; a later reset does not change it.
    enable_SexControls(sex == 0);
    // Has to come before load_FromCreator, whose set_Sex looks for the matching row in this list.
    fill_SexList();
    if (FAILED(load_FromCreator())) log_EditFailure("CShortPersonEditDlg::load_FromCreator", E_FAIL);
    add_Commands();
    // Selects the whole first name, so that typing replaces the proposed one.
    ComPtr<IEditField> first;
    if (SUCCEEDED(query_Control(GetDlgItem(kFirstName), com::iid_of<IEditField>, com::void_pp(&first))) &&
        first)
        (void)first->set_Selection(0, -1);  // a field that cannot select its text still takes the typing
    return false;
}

void CShortPersonEditDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // Both commands read the creator again and so discard what was typed into the number, the
    // names and the sex.
    for (UINT id : {kAutomatic, kReset})
        map.on(id, [this] { load_FromCreator(); });
    map.on(kFind, [this] {
        ComPtr<IPerson> person;
        if (SUCCEEDED(find_Person(&person)) && person) take_Person(person.Get());
    });
    // Finding needs a tree to search, so the command is disabled without one. Pasting below
    // depends on the clipboard holding a person instead.
    map.on_update(kFind, [this](ui::CmdUI& state) {
        ComPtr<IUnknown> tree;
        state.Enable(SUCCEEDED(CEditDlgBase::get_Tree(&tree)) && tree);
    });
    map.on(kPaste, [this] {
        ComPtr<IUnknown> tree;
        // Without a tree the clipboard is read without one.
        (void)CEditDlgBase::get_Tree(&tree);
        CDropData clipboard(nullptr, tree.Get());
        ComPtr<IPerson> person;
        if (SUCCEEDED(clipboard.get_Person(&person)) && person) take_Person(person.Get());
    });
    map.on_update(kPaste, [this](ui::CmdUI& state) {
        ComPtr<IUnknown> tree;
        // Without a tree the clipboard is read without one.
        (void)CEditDlgBase::get_Tree(&tree);
        state.Enable(CDropData(nullptr, tree.Get()).is_Available(com::iid_of<IPerson>) == S_OK);
    });
    // A new choice changes the icon alone; sex_ is not set until OnOK reads the list.
    if (wxBitmapComboBox* list = sex_List())
        list->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { set_SexIcon(selected_Sex()); });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu opened from the keyboard has no position of its own and arrives with
        // wxDefaultPosition, so the mouse position is used instead.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kMenu, &point);
    });
}

void CShortPersonEditDlg::DoDataExchange(ui::Exchange& exchange) {
    CFaderDlg::DoDataExchange(exchange);
    // Ties the number field to number_; UpdateData(true) in OnOK reads the field through this line
    // and fails for text that is no integer.
    exchange.number(kNumber, number_);
}

// Gets the name that the hosted field holds as a feature. The out pointer must not be null, since
// it is written without a check.
HRESULT CShortPersonEditDlg::name_Feature(int control, IFeature** out) {
    ComPtr<IEditDialog> pane;
    HRESULT hr = query_Control(GetDlgItem(control), com::iid_of<IEditDialog>, com::void_pp(&pane));
    if (FAILED(hr)) return hr;
    if (!pane) return E_NOINTERFACE;
    *out = nullptr;
    hr = pane->get_Object(com::iid_of<IFeature>, reinterpret_cast<void**>(out));
    if (FAILED(hr)) return hr;
    // A field may succeed and still give no object. That becomes E_FAIL, so OnOK can count on both
    // names being there.
    return *out ? S_OK : E_FAIL;
}

void CShortPersonEditDlg::OnOK() {
    // Both names go into locals first, so a failure of the second does not leave a new first name
    // beside an old surname. Returning here keeps the dialog open.
    ComPtr<IFeature> first, last;
    if (FAILED(name_Feature(kFirstName, &first)) || FAILED(name_Feature(kSurname, &last))) return;
    firstName_ = std::move(first);
    lastName_ = std::move(last);
    // A number that is no integer is refused before the window starts to fade.
    if (!UpdateData(true)) return;
    // Read after the number has been accepted, as the last value before the base ends the dialog.
    sex_ = selected_Sex();
    CFaderDlg::OnOK();
}

bool CShortPersonEditDlg::PreTranslateMessage(ui::KeyMsg& key) {
    // Return in a name field completes the name; it does not end the dialog.
    if (key.vk == VK_RETURN && !key.alt && !key.ctrl) {
        for (int field : {kFirstName, kSurname})
            if (is_Inside(GetDlgItem(field), key.target)) return true;
    }
    // Return in a name field has been consumed above and does not get here. With Alt or Ctrl held,
    // or outside these fields, it is handled like other keys.
    if (translate_Keys(key)) return true;
    return CFaderDlg::PreTranslateMessage(key);
}

// ---- the launcher

HRESULT CShortPersonEditDlg::Execute(IUnknown* object, IUnknown* other, IUnknown* context, HWND parent) {
    ComPtr<IPersonCreator> creator;
    // Attach takes over the returned reference without adding another one.
    creator.Attach(
        static_cast<IPersonCreator*>(query_ObjectOrOther(com::iid_of<IPersonCreator>, object, other)));
    ComPtr<IFeatureCatalog> names;
    names.Attach(
        static_cast<IFeatureCatalog*>(query_ObjectOrOther(com::iid_of<IFeatureCatalog>, object, other)));
    // Either argument may supply either interface, but both interfaces are required before a
    // window is shown.
    if (!creator || !names) return E_INVALIDARG;
    CShortPersonEditDlg dialog(creator.Get(), names.Get(), context, parent);
    // Any end other than OK gives E_FAIL and leaves the creator's values unwritten.
    if (dialog.DoModal() != IDOK) return E_FAIL;
    ComPtr<IFeature> first, last;
    dialog.get_FirstName(&first);
    dialog.get_LastName(&last);
    std::u16string firstText, lastText;
    HRESULT hr = text_Of(first.Get(), firstText);
    // Both texts are read before the first put call, so a name without readable text leaves the
    // creator unchanged.
    if (FAILED(hr) || FAILED(hr = text_Of(last.Get(), lastText))) return hr;
    LONG number = -1, sex = 0;
    dialog.get_Number(&number);
    dialog.get_Sex(&sex);
    // The values are written one after the other and the first failure ends the sequence. Nothing
    // is rolled back: if put_Id fails, the new names are already set while the sex is not.
    if (FAILED(hr = creator->put_Names(firstText.c_str(), lastText.c_str()))) return hr;
    if (FAILED(hr = creator->put_Id(number))) return hr;
    return creator->put_Sex(sex);
}
