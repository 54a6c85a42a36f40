/*
 * Edits one person on five hosted pages with a page list, a header showing the name and an icon
 * for the sex. OnInitDialog builds the pages from kPages and wires the list, the menu and the
 * commands; set_Objects then leads through set_Person, which gives each page its object, to
 * connect_NamePage, which listens for changes to the header, the icon and the cached texts. The
 * dialog also serves its pages as edit manager, so a change of sex made there comes back here and
 * updates the display. Page access goes through the host controls, so it needs the window to
 * exist.
 */
#include "TavDlgX/persondlg/CPersonDlg.h"

#include <algorithm>

#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CBvlStaticText.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/dragdrop/DropData.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/edit/MessageStyles.h"
#include "TavDlgX/embedded/DialogKinds.h"
#include "TavDlgX/embedded/HostedDialogs.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/persondlg/PersonDlgFace.h"
#include "TavDlgX/style/SmallControls.h"
#include "model/IAddressSet.h"
#include "model/IAttachments.h"
#include "model/IDataChecker.h"
#include "model/IEditCommandImpl.h"
#include "model/IEditManagerClient.h"
#include "model/IEventList.h"
#include "model/IExchangeSexCommand.h"
#include "model/IFamilyTree.h"
#include "model/IName.h"
#include "model/IPersonManager.h"
#include "model/IStateSourceLink.h"
#include "model/IValidationResults.h"
#include "platform/com/dragdrop.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/images/Icons.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace {

// The menu button's images and the step buttons' (hot, normal).
constexpr int kPersonIcon = 8958, kPersonIconAway = 8959;
constexpr UINT kPreviousHot = 8948, kPreviousIcon = 8945, kNextHot = 8947, kNextIcon = 8946;
// The text of a validation without findings.
constexpr UINT kTextValid = 4601;
constexpr int kIconSize = 32;

// The header texts run upwards along the page; a name longer than the page is cut, so it never makes the
// dialog taller.
class CHeaderText final : public CTavStatic {
public:
    using CTavStatic::CTavStatic;

protected:
    // Only the height is limited, since the text runs upwards and its length is the height. At a
    // scale of 100 percent a name 200 pixels long reports 80, and one of 50 keeps its 50.
    wxSize DoGetBestSize() const override {
        const wxSize text = CTavStatic::DoGetBestSize();
        return wxSize(text.x, std::min(text.y, FromDIP(80)));
    }
};

}  // namespace

// A value other than 1 or 2, including the 0 used when the sex cannot be read, gets the third
// icon.
int sex_IconId(LONG sex) {
    switch (sex) {
        case 1:
            return 8980;
        case 2:
            return 8963;
        default:
            return 8983;
    }
}

// The row with kind 70 ends the table, and the loops over it stop there without handling it. A new
// page goes before that row. OnInitDialog keeps room for exactly five pages, so its array and the
// OnInit arguments have to grow along with the table.
const CPersonDlg::PersonPageEntry CPersonDlg::kPages[] = {
    {8982, 13, 8856, kNamePage},    {8988, 14, 8875, kPartnerPage}, {8987, 15, 8874, kParentsPage},
    {8951, 16, 8866, kAddressPage}, {8981, 17, 8870, kMiscPage},    {0, 70, 0, 0},
};

// ---- construction and faces

CPersonDlg::CPersonDlg(IUnknown* context)
    : CEditDlg(kPersonDlgTemplate, context, nullptr), personFace_(std::make_unique<CPersonFace>(this)) {}

CPersonDlg::~CPersonDlg() {
    release_Connections();
}

void* CPersonDlg::query_Face(REFIID iid) {
    // The base is asked first, so the faces below count only for interfaces it does not answer.
    // IPerson leads to the separate person face, not to the dialog object or to the stored
    // person_.
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<IPerson> || iid == com::iid_of<IParentLink>)
        return static_cast<IPerson*>(personFace_.get());
    if (iid == com::iid_of<IEditManager>) return static_cast<IEditManager*>(this);
    if (iid == com::iid_of<IFamilyManager>) return static_cast<IFamilyManager*>(&familiesFace_);
    if (iid == com::iid_of<IFeatureEvents>) return static_cast<IFeatureEvents*>(&refreshFace_);
    return nullptr;
}

// One listener class serves several events: the member function given to each instance decides
// which dialog method runs.
HRESULT CPersonDlg::CFieldListener::changed(IUnknown* sender) {
    return (dialog_->*handler_)(sender);
}

CPersonDlg::CRefreshFace::CRefreshFace(CPersonDlg* dialog)
    : MemberFace(static_cast<IEditDialog*>(dialog)), dialog_(dialog) {}

// A refresh of the tree empties the edited person's cached texts.
HRESULT CPersonDlg::CRefreshFace::OnFeatureChanged(LONG_PTR, LONG_PTR, IUnknown*) {
    // Without an edited person there is nothing to empty, and the sender gets E_FAIL.
    return dialog_->person_ ? dialog_->person_->reset_Texts() : E_FAIL;
}

HRESULT CPersonDlg::CRefreshFace::OnFeaturesReset(IUnknown*) {
    return dialog_->person_ ? dialog_->person_->reset_Texts() : E_FAIL;
}

CPersonDlg::CFamiliesFace::CFamiliesFace(CPersonDlg* dialog)
    : MemberFace(static_cast<IEditDialog*>(dialog)), dialog_(dialog) {}

HRESULT CPersonDlg::CFamiliesFace::get_Families(IItemCollection** out) {
    ComPtr<IFamilyManager> families;
    const HRESULT hr = dialog_->own_Person()->get_FamilySource(&families);
    // Success without a family source is turned into E_FAIL, so the call below has a valid object.
    if (FAILED(hr) || !families) return FAILED(hr) ? hr : E_FAIL;
    return families->get_Families(out);
}

IPerson* CPersonDlg::own_Person() {
    return personFace_.get();
}

// The returned pointer is borrowed: context_ holds the reference, and the next call here replaces
// it. A caller that keeps the pointer longer needs a reference of its own.
IUnknown* CPersonDlg::context_Object() {
    context_ = nullptr;
    get_Context(&context_);
    return context_.Get();
}

HRESULT CPersonDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kMenu);
    return S_OK;
}

// ---- pages

wxListCtrl* CPersonDlg::page_List() const {
    // Null before the window exists or after it is gone, which is why the callers test the result
    // each time.
    return IsWindow() ? ui::control_Of<wxListCtrl>(GetDlgItem(kPageList)) : nullptr;
}

HRESULT CPersonDlg::page_Interface(int control, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    HWND host = nullptr;
    const HRESULT hr = get_DlgItem(&host, control);
    if (FAILED(hr)) return hr;
    return query_Control(host, iid, out);
}

// Goes two levels down: the page in the host control names its window, and the control is looked
// up inside that window. A page that is missing or provides no window gives null.
HWND CPersonDlg::inner_Window(int page, int control) {
    ComPtr<IWindowProvider> provider;
    HWND window = nullptr;
    if (FAILED(page_Interface(page, com::iid_of<IWindowProvider>, com::void_pp(&provider))) || !provider ||
        FAILED(provider->get_Window(&window)))
        return nullptr;
    return ui::GetDlgItem(window, control);
}

HRESULT CPersonDlg::inner_Interface(int page, int control, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    HWND window = inner_Window(page, control);
    if (!window) return E_INVALIDARG;
    return query_Control(window, iid, out);
}

// This returns the object a page edits, whereas page_Interface returns an interface of the page
// itself.
HRESULT CPersonDlg::page_Object(int control, REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IEditDialog> page;
    const HRESULT hr = page_Interface(control, com::iid_of<IEditDialog>, com::void_pp(&page));
    if (FAILED(hr) || !page) return FAILED(hr) ? hr : E_NOINTERFACE;
    return page->get_Object(iid, out);
}

HRESULT CPersonDlg::fill_PageList() {
    wxListCtrl* list = page_List();
    if (!list) return E_FAIL;
    // SetImageList leaves ownership with the caller, so images_ has to live as long as the list
    // uses it. OnDestroy therefore resets it last.
    images_ = std::make_unique<wxImageList>(kIconSize, kIconSize, true);
    // The toolkit's icon view flows in rows only: the pages stand in one column of large icons with their
    // texts beside them, single selection (GTK keeps the selection shown without the focus).
    list->SetImageList(images_.get(), wxIMAGE_LIST_SMALL);
    list->SetWindowStyleFlag((list->GetWindowStyleFlag() & ~wxLC_MASK_TYPE) | wxLC_LIST | wxLC_SINGLE_SEL);
    for (const PersonPageEntry* entry = kPages; entry->kind != 70; ++entry)
        if (HRESULT hr = add_Page(*entry); FAILED(hr)) return hr;
    return S_OK;
}

HRESULT CPersonDlg::add_Page(const PersonPageEntry& entry) {
    wxListCtrl* list = page_List();
    if (!list) return E_FAIL;
    HWND host = GetDlgItem(entry.control);
    // A page that cannot be made leaves its control empty; a page that can fills it, at least at its size.
    host_Dialog(*this, entry.control, entry.kind, context_Object());
    // The page was made at the host's size: its own least size counts.
    if (wxWindow* window = ui::window_Of(host); window && !window->GetChildren().empty()) {
        wxWindow* page = window->GetChildren().front();
        // Dropping the least size and the cached best size makes GetBestSize measure the page's
        // content again. The result goes to both the sizer item and the host, so the layout cannot
        // squeeze the page below it.
        page->SetMinSize(wxDefaultSize);
        page->InvalidateBestSize();
        if (wxSizer* sizer = window->GetSizer()) sizer->SetItemMinSize(page, page->GetBestSize());
        window->SetMinSize(page->GetBestSize());
        window->InvalidateBestSize();
    }
    // A page that refuses the manager edits through its own.
    ComPtr<IEditManagerClient> client;
    if (SUCCEEDED(query_Control(host, com::iid_of<IEditManagerClient>, com::void_pp(&client))) && client)
        (void)client->set_EditManager(static_cast<IEditManager*>(this));
    // An image index of -1 means no image: if the icon cannot be loaded, the entry appears with
    // its text alone.
    int image = -1;
    if (wxBitmapBundle icon = ui::LoadIcon(win::this_Module(), entry.icon, kIconSize); icon.IsOk())
        image = images_->Add(icon.GetBitmap(wxSize(kIconSize, kIconSize)));
    // Each item goes first: the list shows the table from its end.
    const long item = list->InsertItem(0, ui::to_Wx(load_String(entry.textId)), image);
    if (item < 0) return E_FAIL;
    // The item carries its page's control id, so the other methods find a page from the item data
    // and do not depend on the list's order.
    list->SetItemData(item, entry.control);
    return S_OK;
}

// Hides the other hosts before the layout is rebuilt, because build_Layout places just the host
// named by shownPage_.
HRESULT CPersonDlg::show_Page(int controlId) {
    for (const PersonPageEntry* entry = kPages; entry->kind != 70; ++entry)
        if (wxWindow* page = ui::window_Of(GetDlgItem(entry->control)))
            page->Show(entry->control == controlId);
    shownPage_ = controlId;
    build_Layout();
    return S_OK;
}

void CPersonDlg::build_Layout() {
    // Items take their least size, whatever the template's first placement gave them: the layout keeps the
    // size an item has when it is added.
    for (int id : {kPageList, kSexIcon, kSecondHeader, kMenuButton, kPrevious, kNext, kNamePage, kPartnerPage,
                   kParentsPage, kMiscPage, kAddressPage})
        if (wxWindow* item = ui::window_Of(GetDlgItem(id))) item->SetSize(item->GetEffectiveMinSize());
    const ui::Pane header = ui::vpane(4)
                            << ui::item(kSexIcon, ui::centre) << ui::item(kHeader, ui::grow_v)
                            << ui::item(kSecondHeader, ui::centre) << ui::item(kMenuButton, ui::centre);
    ui::Pane page = ui::vpane(4);
    // 0 stands for no page shown yet; the column then holds the step buttons alone.
    if (shownPage_ != 0) page << ui::item(shownPage_, ui::grow);
    // The item with id 0 has no control behind it: it takes the spare width and so pushes the next
    // button to the right edge.
    page << (ui::hpane(4) << ui::item(kPrevious) << ui::item(0, ui::grow_h) << ui::item(kNext));
    ui::apply_Panes(wx(), ui::hpane(4) << ui::item(kPageList, ui::grow_v) << header << page, 4);
    wx()->Layout();
}

HRESULT CPersonDlg::step_Page(int delta) {
    wxListCtrl* list = page_List();
    if (!list) return E_FAIL;
    // Without a selection GetNextItem returns -1, so a step of +1 goes to index 0 and a step of -1
    // gives -2 and fails. From the name page at index 4 of five, +1 gives 5 and fails, while -1
    // selects index 3.
    const long index = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) + delta;
    if (index < 0 || index >= list->GetItemCount()) return E_FAIL;
    update_StepButtons(index);
    // The page is not switched here: selecting the item raises the list event, whose handler from
    // OnInitDialog calls show_Page.
    list->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                       wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
    return S_OK;
}

// Looks for the item whose data is the control id and selects it, which shows the page by way of
// the list event as in step_Page. An id that is not in the list gives E_FAIL and leaves the
// selection alone.
HRESULT CPersonDlg::select_PageByControl(int controlId) {
    wxListCtrl* list = page_List();
    if (!list) return E_FAIL;
    for (long index = list->GetItemCount() - 1; index >= 0; --index) {
        if (static_cast<int>(list->GetItemData(index)) != controlId) continue;
        update_StepButtons(index);
        list->SetItemState(index, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                           wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        return S_OK;
    }
    return E_FAIL;
}

void CPersonDlg::update_StepButtons(long index) {
    wxListCtrl* list = page_List();
    if (!list) return;
    // With five pages, index 0 disables the previous button and index 4 the next button; in
    // between both are enabled.
    if (wxWindow* previous = ui::window_Of(GetDlgItem(kPrevious))) previous->Enable(index > 0);
    if (wxWindow* next = ui::window_Of(GetDlgItem(kNext))) next->Enable(index < list->GetItemCount() - 1);
}

// ---- the person

HRESULT CPersonDlg::set_Objects(IUnknown* object, IUnknown* other) {
    // The base call comes first because set_Person reads the other object back through
    // get_OtherPtr.
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (FAILED(hr)) return hr;
    ComPtr<IPerson> person;
    person.Attach(static_cast<IPerson*>(query_ObjectOrOther(com::iid_of<IPerson>, object, other)));
    if (!person) {
        set_Person(nullptr);
        return E_INVALIDARG;
    }
    hr = set_Person(person.Get());
    // The listening is set up once the pages have their objects. Its outcome does not change the
    // result, which is that of set_Person.
    connect_NamePage();
    return hr;
}

HRESULT CPersonDlg::set_Person(IPerson* person) {
    if (!person) return E_FAIL;
    person_ = person;
    IUnknown* other = get_OtherPtr();
    ComPtr<IAddressSet> addresses;
    // The address page edits the person's address set in place of the person. The result is not
    // tested, so a person that yields no set sends null to that page.
    person->get_Address(&addresses);
    const struct {
        int control;
        IUnknown* object;
    } steps[] = {{kNamePage, person},
                 {kPartnerPage, person},
                 {kParentsPage, person},
                 {kAddressPage, static_cast<IUnknown*>(addresses.Get())},
                 {kMiscPage, person}};
    for (const auto& step : steps) {
        ComPtr<IEditDialog> page;
        HRESULT hr = page_Interface(step.control, com::iid_of<IEditDialog>, com::void_pp(&page));
        if (SUCCEEDED(hr) && !page) hr = E_NOINTERFACE;
        if (SUCCEEDED(hr)) hr = page->set_Objects(step.object, other);
        // The first page that is absent or refuses its object ends the walk: the pages after it
        // and the header are not reached.
        if (FAILED(hr)) return hr;
    }
    return show_Person(person);
}

// Builds three separate lists so that each group of connections can be dropped alone. Each old
// list is cleared before it is replaced, which ends the calls from the objects of the person shown
// before.
HRESULT CPersonDlg::connect_NamePage() {
    ComPtr<IEventList> events;
    if (FAILED(own_Person()->get_Events(&events)) || !events) return S_FALSE;
    // The events' child states reach the name page.
    if (stateConnections_) stateConnections_->clear();
    stateConnections_ = nullptr;
    if (SUCCEEDED(create_ConnectionList(&stateConnections_))) {
        ComPtr<IStateSourceLink> link;
        ComPtr<IEditDialog> eventsDialog;
        ComPtr<IStateEvents> states;
        if (SUCCEEDED(page_Interface(kNamePage, com::iid_of<IStateSourceLink>, com::void_pp(&link))) &&
            link) {
            if (SUCCEEDED(events->QueryInterface(IID_PPV_ARGS(&eventsDialog))) && eventsDialog)
                eventsDialog->get_Object(com::iid_of<IStateEvents>, com::void_pp(&states));
            link->link_StateSource(states.Get(), stateConnections_.Get());
        }
    }
    // The name's changes show in the header, the name page's in the sex icon.
    if (nameConnections_) nameConnections_->clear();
    nameConnections_ = nullptr;
    if (SUCCEEDED(create_ConnectionList(&nameConnections_))) {
        ComPtr<IName> name;
        if (SUCCEEDED(own_Person()->get_Name(&name)) && name)
            nameConnections_->advise(name.Get(), &headerListener_, com::iid_of<IFieldEvents>);
        // The name page's changes reach the sex icon (a page that cannot be reached is logged there).
        (void)add_ConnectionFromCtrl(nameConnections_.Get(), kNamePage, &sexListener_,
                                     com::iid_of<IFieldEvents>);
    }
    // A refresh of the tree empties the person's cached texts.
    if (refreshConnections_) refreshConnections_->clear();
    refreshConnections_ = nullptr;
    if (SUCCEEDED(create_ConnectionList(&refreshConnections_))) {
        ComPtr<IFamilyTree> root;
        if (SUCCEEDED(own_Person()->get_Root(&root)) && root)
            refreshConnections_->advise(root.Get(), static_cast<IFeatureEvents*>(&refreshFace_),
                                        com::iid_of<IFeatureEvents>);
    }
    return S_OK;
}

void CPersonDlg::release_Connections() {
    for (ComPtr<common::IAdviseList>* list : {&stateConnections_, &nameConnections_, &refreshConnections_}) {
        if (*list) (*list)->clear();
        *list = nullptr;
    }
}

HRESULT CPersonDlg::on_NameChanged(IUnknown* sender) {
    return sender ? show_ObjectText(sender) : S_OK;
}

// The sender is asked for IPerson because the value is read from whoever reports the change. A
// sender that is no person is passed over with S_OK.
HRESULT CPersonDlg::on_SexChanged(IUnknown* sender) {
    ComPtr<IPerson> person;
    if (!sender || FAILED(sender->QueryInterface(IID_PPV_ARGS(&person))) || !person) return S_OK;
    LONG sex = 0;
    if (HRESULT hr = person->get_Sex(&sex); FAILED(hr)) return hr;
    return set_SexIcon(sex);
}

HRESULT CPersonDlg::show_Person(IPerson* person) {
    if (!person) return E_INVALIDARG;
    ComPtr<IName> name;
    if (SUCCEEDED(person->get_Name(&name))) show_ObjectText(name.Get());
    LONG sex = 0;
    // A failed read may have left a value behind, so 0 is set again to get the neutral icon.
    if (FAILED(person->get_Sex(&sex))) sex = 0;
    return set_SexIcon(sex);
}

HRESULT CPersonDlg::show_ObjectText(IUnknown* object) {
    return set_HeaderText(stringable_Text(object));
}

HRESULT CPersonDlg::set_HeaderText(const std::u16string& text) {
    auto* header = dynamic_cast<CBvlStaticText*>(ui::window_Of(GetDlgItem(kHeader)));
    if (!header) return E_FAIL;
    header->set_Text(ui::to_Wx(text));
    // The cached size belongs to the old text. It has to go before the layout runs, or the new
    // name would get the old name's room.
    header->InvalidateBestSize();
    if (wxWindow* window = wx()) window->Layout();
    return S_OK;
}

HRESULT CPersonDlg::set_SexIcon(LONG sex) {
    auto* icon = ui::control_Of<wxStaticBitmap>(GetDlgItem(kSexIcon));
    if (!icon) return E_FAIL;
    sexIcon_ = sex_IconId(sex);
    icon->SetBitmap(ui::LoadIcon(win::this_Module(), sexIcon_, kIconSize));
    return S_OK;
}

HRESULT CPersonDlg::show_Focus() {
    return draw_TrackRect(true);
}

// ---- the edit manager

HRESULT CPersonDlg::edit_Person(IPerson* person) {
    // Keeps the present other object, so switching to another person, as a drop does, stays within
    // the same tree or context.
    return set_Objects(person, get_OtherPtr());
}

// The base carries out the exchange, and the sex is then read back from the person, so the icon
// and the name page show what was stored. A failure of either step returns before the display or
// the modified state is touched.
HRESULT CPersonDlg::xch_Sex(IPerson* person, LONG_PTR argument) {
    HRESULT hr = CEditImpl::xch_Sex(person, argument);
    if (FAILED(hr)) return hr;
    LONG sex = 0;
    if (FAILED(hr = person->get_Sex(&sex))) return hr;
    set_SexIcon(sex);
    ComPtr<IPerson> namePage;
    // The exchange is stored and undoable; a name page that cannot show it has no list to show it in.
    if (SUCCEEDED(page_Interface(kNamePage, com::iid_of<IPerson>, com::void_pp(&namePage))) && namePage)
        (void)namePage->put_Sex(sex);
    mark_Modified(true);
    return hr;
}

HRESULT CPersonDlg::new_Partner(IPerson* person, IPerson* partner, IFamily** out) {
    // The stored sex is brought up to date before the base makes the partner, because the base
    // works with the stored person and not with the page. The result is ignored: S_FALSE merely
    // means nothing had to be stored.
    store_ChosenSex(person);
    return CEditImpl::new_Partner(person, partner, out);
}

HRESULT CPersonDlg::new_Partner(IPerson* person, IFamily** out) {
    store_ChosenSex(person);
    return CEditImpl::new_Partner(person, out);
}

HRESULT CPersonDlg::store_ChosenSex(IPerson* person) {
    // The name page shows the edited person alone, so its choice must not be written to a
    // different person.
    if (!person || !person_ || !com::is_SameObject(person, person_.Get())) return S_FALSE;
    ComPtr<IPerson> namePage;
    LONG chosen = 0, stored = 0;
    // Writes only on a difference: with 2 chosen on the page and 1 stored, the person gets 2; with
    // 1 and 1 it is left untouched.
    if (FAILED(page_Interface(kNamePage, com::iid_of<IPerson>, com::void_pp(&namePage))) || !namePage ||
        FAILED(namePage->get_Sex(&chosen)) || FAILED(person->get_Sex(&stored)) || chosen == stored)
        return S_FALSE;
    return person->put_Sex(chosen);
}

HRESULT CPersonDlg::get_Person(IPerson** out) {
    if (!out) return E_POINTER;
    *out = ComPtr<IPerson>(person_).Detach();
    return *out ? S_OK : E_FAIL;
}

HRESULT CPersonDlg::exchange_Sex(IPerson* person) {
    ComPtr<IEditCommandImpl> undo;
    // The LONG_PTR argument carries the address of undo, through which the command can come back.
    // It may stay null, so it is tested before use.
    HRESULT hr =
        static_cast<IEditManager*>(this)->xch_Sex(person, reinterpret_cast<LONG_PTR>(undo.GetAddressOf()));
    if (FAILED(hr)) return hr;
    // The persons that changed with the person: the exchange's undo holds them.
    ComPtr<IExchangeSexCommand> exchange;
    ComPtr<IPersonManager> persons;
    if (undo && SUCCEEDED(undo.As(&exchange)) && SUCCEEDED(exchange->get_Persons(&persons)) && persons)
        return display_Object(com::iid_of<IPersonManager>, persons.Get());
    return hr;
}

// ---- validation and drops

HRESULT CPersonDlg::Validate(IUnknown* report, LONG* flags) {
    if (!report || !flags) return E_INVALIDARG;
    ComPtr<IValidationResults> results;
    HRESULT hr = report->QueryInterface(IID_PPV_ARGS(&results));
    if (FAILED(hr)) return hr;
    ComPtr<IDataChecker> checker;
    if (FAILED(hr = CEditDlgBase::get_Checker(&checker))) return hr;
    if (!checker) return E_FAIL;
    // What is checked is the dialog's own person face, not the stored person_.
    return checker->check_Person(own_Person(), flags, results.Get());
}

HRESULT CPersonDlg::get_DropFormats(const CLIPFORMAT** out) {
    if (!out) return E_POINTER;
    // The list ends with 0 and is static, so the pointer stays valid after the return and the
    // caller must not free it.
    static const CLIPFORMAT formats[] = {person_ClipFormat(), 0};
    *out = formats;
    return S_OK;
}

HRESULT CPersonDlg::Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) {
    // The base handles the drop first, and its failure ends the matter. Only data that yields a
    // person goes on to change the effect and the edited person.
    HRESULT hr = CEditDlg::Drop(data, keys, point, effect);
    if (FAILED(hr) || !data) return hr;
    ComPtr<IUnknown> tree;
    (void)get_Tree(&tree);  // null without a tree
    // Only a record of this process (and of the dialog's tree) names a person.
    CDropData reader(data, tree.Get());
    ComPtr<IDropDescription> description;
    if (FAILED(hr = reader.get_PersonFormat(&description)) || !description) return FAILED(hr) ? hr : E_FAIL;
    ComPtr<IPerson> person;
    if (FAILED(hr = description->get_Source(IID_PPV_ARGS(&person))) || !person)
        return FAILED(hr) ? hr : E_FAIL;
    *effect = DROPEFFECT_LINK;
    return edit_Person(person.Get());
}

// ---- window

void CPersonDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    // These makers have to be registered before the controls are created. OnInitDialog finds the
    // button and the header by their class, and with plain controls its casts would give null and
    // the setup would be skipped.
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
    // Both header texts run upwards.
    for (int id : {kHeader, kSecondHeader})
        builder.custom(id, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
            auto* text = new CHeaderText(parent, wxId, ui::to_Wx(item.text), kBevelCenter);
            text->set_Vertical(true);
            return text;
        });
}

// The order matters: the hosts get their least sizes, the pages are made, and then OnInit receives
// them. The list handlers are bound after the list is filled, and the name page is selected at the
// end, when the handlers can react.
bool CPersonDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kPersonIcon, kPersonIconAway);
        button->Bind(wxEVT_BUTTON, [this, button](wxCommandEvent&) {
            // The menu opens at the button's lower left corner, in screen coordinates.
            const wxPoint corner = button->ClientToScreen(wxPoint(0, button->GetSize().GetHeight()));
            show_Menu(POINT{corner.x, corner.y});
        });
    }
    set_ButtonIcons(GetDlgItem(kPrevious), kPreviousHot, kPreviousIcon);
    set_ButtonIcons(GetDlgItem(kNext), kNextHot, kNextIcon);
    // The name stands out at one and a half times the dialog font's height.
    if (auto* header = dynamic_cast<CBvlStaticText*>(ui::window_Of(GetDlgItem(kHeader)))) {
        LOGFONTW font = header->get_LogFont();
        // Scaling keeps the sign, which in a LOGFONT tells character height from cell height: -12
        // becomes -18.
        font.lfHeight = MulDiv(font.lfHeight, 3, 2);
        header->set_Font(font);
        header->SetFont(header->GetFont().Scaled(1.5f));
    }
    if (wxWindow* unused = ui::window_Of(GetDlgItem(kUnused))) unused->Hide();
    // An empty page host holds no room of its own; a page sets its host's size.
    for (const PersonPageEntry* entry = kPages; entry->kind != 70; ++entry)
        if (wxWindow* host = ui::window_Of(GetDlgItem(entry->control)))
            host->SetMinSize(host->ConvertDialogToPixels(wxSize(60, 40)));
    // The list of five icons keeps its template width.
    if (wxWindow* list = ui::window_Of(GetDlgItem(kPageList)))
        list->SetMinSize(list->ConvertDialogToPixels(wxSize(66, 40)));
    fill_PageList();
    ComPtr<IUnknown> pages[5];
    size_t found = 0;
    for (const PersonPageEntry* entry = kPages; entry->kind != 70; ++entry)
        if (SUCCEEDED(page_Interface(entry->control, com::iid_of<IUnknown>, com::void_pp(&pages[found]))) &&
            pages[found])
            ++found;
    OnInit({pages[0].Get(), pages[1].Get(), pages[2].Get(), pages[3].Get(), pages[4].Get()});
    if (wxListCtrl* list = page_List()) {
        const auto shown = [this, list](wxListEvent& event) {
            show_Page(static_cast<int>(list->GetItemData(event.GetIndex())));
            update_StepButtons(event.GetIndex());
        };
        list->Bind(wxEVT_LIST_ITEM_SELECTED, shown);
        list->Bind(wxEVT_LIST_ITEM_DESELECTED, shown);
    }
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // A context menu opened from the keyboard has no position of its own, so the mouse
        // position stands in.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        show_Menu(POINT{at.x, at.y});
    });
    add_Commands();
    register_DragDrop(true);
    // Shown directly as well as selected below, so the first layout does not wait for a list
    // event; the selection then brings the list and the step buttons into line.
    show_Page(kNamePage);
    set_SexIcon(0);
    select_PageByControl(kNamePage);
    return true;
}

void CPersonDlg::OnDestroy() {
    register_DragDrop(false);
    // The connections point at listeners and faces that are members of this dialog, so they are
    // cleared before the base takes the window down and before person_ is released.
    release_Connections();
    CEditDlg::OnDestroy();
    person_ = nullptr;
    images_.reset();
}

void CPersonDlg::show_Menu(POINT at) {
    track_MenuResource(kMenu, &at);
}

void CPersonDlg::add_Commands() {
    ui::CommandMap& map = commands();
    // The command handlers pass person_ on without testing it; disabling the commands while there
    // is no person is what keeps null from reaching them.
    const auto with_Person = [this](ui::CmdUI& state) { state.Enable(person_ != nullptr); };
    map.on(kSave, [] {});
    map.on(kSaveAs, [] {});
    map.on(kValidate, [this] { run_Validation(); });
    map.on(kAttachments, [this] { show_Attachments(); });
    map.on(kExchangeSex, [this] { exchange_Sex(person_.Get()); });
    for (UINT id : {kSave, kSaveAs, kValidate, kAttachments, kExchangeSex})
        map.on_update(id, id, with_Person);
    map.on(kPrevious, [this] { step_Page(-1); });
    map.on(kNext, [this] { step_Page(+1); });
}

HRESULT CPersonDlg::run_Validation() {
    const HRESULT hr = validate_All();
    // A failed validation gets no message from here. Any success code, S_FALSE included, leads to
    // the balloon.
    if (FAILED(hr)) return hr;
    show_Message(hwnd(), dlgx::kBalloonInformation, kTextValid, nullptr);
    return hr;
}

HRESULT CPersonDlg::show_Attachments() {
    ComPtr<IFamilyTree> root;
    // The tree is optional here: if the person gives none, root stays null and is passed on as the
    // other object.
    own_Person()->get_Root(&root);
    return ConfigureObjectW(com::iid_of<IAttachments>, person_.Get(), root.Get(),
                            reinterpret_cast<LONG_PTR>(context_Object()), hwnd());
}
