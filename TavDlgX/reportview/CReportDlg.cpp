/*
 * Shows the indexes of a set of persons as a tree of entries, with each entry's persons added when
 * it is first expanded. set_Objects takes the persons, build_Indexes collects the lists by kind,
 * and select_Index loads the chosen list's entries into the tree. An HTML report is made only when
 * printing, page setup or export needs it, and it is dropped when the list is loaded again. The
 * browser is laid out just for printing and page setup. A busy counter makes the event handlers
 * ignore what the code itself does to the tree.
 */
#include "TavDlgX/reportview/CReportDlg.h"

#include <algorithm>

#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/treectrl.h>
#include <wx/utils.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavCore/printing/IPrintable.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/controls/CHoverButton.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/reportview/ReportChoices.h"
#include "TavDlgX/services/TextHelpers.h"
#include "model/IDocumentFile.h"
#include "model/IExport.h"
#include "model/IIconSource.h"
#include "model/IObjectCollection.h"
#include "model/IPerson.h"
#include "model/IPersonListEvents.h"
#include "model/ISelection.h"
#include "model/ISelectionTarget.h"
#include "platform/com/EnumCursor.h"
#include "platform/com/MemberFace.h"
#include "platform/gdi/icon.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/paint/Convert.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

using tavdlgx::file_Url;

namespace {

constexpr int kReportIcon = 8971, kReportIconAway = 8972, kTreeIconSize = 16;
// The index kind chosen when nothing was chosen before.
constexpr LONG kDefaultKind = 3;

// The object a tree item stands for (an entry or a person), held by the item.
class ItemObject final : public wxTreeItemData {
public:
    // The tree owns its item data and deletes it together with the item, which releases this
    // reference.
    explicit ItemObject(IUnknown* object) : object(object) {}
    ComPtr<IUnknown> object;
};

bool equal_NoCase(const std::u16string& a, const std::u16string& b) {
    // The second argument of IsSameAs turns off the comparison of case.
    return wxString(ui::to_Wx(a)).IsSameAs(ui::to_Wx(b), false);
}

}  // namespace

// Member objects that answer the dialog's further interfaces and pass the calls on to it.
// query_Face gives out pointers into them, so whoever listens through one must be disconnected
// before faces_ goes.
class CReportDlg::CFaces {
public:
    explicit CFaces(CReportDlg* owner)
        : selection(owner),
          selectionControl(owner),
          persons(owner),
          personsChanged(owner),
          exporter(owner),
          file(owner),
          printing(owner) {}

    template <class Face>
    using Face_ = com::OwnerFace<CReportDlg, IEditDialog, Face>;

    struct Selection final : Face_<ISelection> {
        using OwnerFace::OwnerFace;
        HRESULT get_Selected(REFIID iid, void** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            // The cast is sound because the id was just matched to the type. A person comes from
            // the tree's selection, a person manager from the current index; other ids are
            // refused.
            if (iid == com::iid_of<IPerson>) return d->get_SelectedPerson(reinterpret_cast<IPerson**>(out));
            if (iid == com::iid_of<IPersonManager>)
                return d->get_ConsideredPersons(reinterpret_cast<IPersonManager**>(out));
            return E_NOINTERFACE;
        }
    } selection;

    struct SelectionControl final : Face_<ISelectionTarget> {
        using OwnerFace::OwnerFace;
        // Accepted without effect; a person is selected through set_Selected, which needs the
        // object and not its id.
        HRESULT set_SelectedId(LONG) override { return S_OK; }
        HRESULT set_Selected(IPerson* person) override { return d->select_Person(person); }
        HRESULT set_ListMode(LONG) override { return S_OK; }
    } selectionControl;

    struct Persons final : Face_<IPersonManager> {
        using OwnerFace::OwnerFace;
        HRESULT get_Persons(IObjectCollection** out) override {
            if (!out) return E_POINTER;
            *out = nullptr;
            ComPtr<IPersonManager> considered;
            // These are the persons of the chosen index, so without a current index the call
            // fails.
            const HRESULT hr = d->get_ConsideredPersons(&considered);
            return FAILED(hr) ? hr : considered->get_Persons(out);
        }
    } persons;

    // Changes of the persons do not rebuild the pane by themselves.
    struct PersonsChanged final : Face_<IPersonListEvents> {
        using OwnerFace::OwnerFace;
        HRESULT OnPersonListChanged(IUnknown*) override { return S_OK; }
    } personsChanged;

    struct Exporter final : Face_<IExport> {
        using OwnerFace::OwnerFace;
        HRESULT Export(const char16_t* path, LONG_PTR context, HWND owner) override {
            return d->export_Report(path, context, owner);
        }
    } exporter;

    struct File final : Face_<IDocumentFile> {
        using OwnerFace::OwnerFace;
        HRESULT FileOpen(const char16_t*, HWND) override { return E_NOTIMPL; }
        HRESULT FileSave(HWND owner) override { return FileSaveAs(nullptr, owner); }
        HRESULT FileSaveAs(const char16_t* path, HWND owner) override {
            return d->export_Report(path, reinterpret_cast<LONG_PTR>(d->context_Object()), owner);
        }
    } file;

    struct Printing final : Face_<IPrintable> {
        using OwnerFace::OwnerFace;
        HRESULT show_PrinterProperties(IUnknown*, HWND) override { return d->page_Setup(); }
        HRESULT reserved_Slot4() override {
            // No pages are selected here, since prepare_Print does that on the way.
            return d->print_Report(d->hwnd(), ui::WebBrowser::print_preview);
        }
        HRESULT Print(IUnknown*, LONG_PTR) override {
            return d->print_Report(d->hwnd(), ui::WebBrowser::print);
        }
        HRESULT reserved_Slot6() override { return E_NOTIMPL; }
        HRESULT get_PageCount(LONG_PTR, LONG*, LONG_PTR, LONG_PTR) override { return E_NOTIMPL; }
        HRESULT begin_Print(HDC, HDC) override { return E_NOTIMPL; }
        HRESULT begin_Page(HDC, HDC) override { return E_NOTIMPL; }
        HRESULT PrintPage(HDC, HDC, LONG) override { return E_NOTIMPL; }
        HRESULT end_Print(HDC, HDC) override { return E_NOTIMPL; }
    } printing;
};

// The browser's callback counts loads in the same counter that fill_Tree and print_Report use.
// During a print the counter can go from 1 to 2 and back to 1, so the end of loading does not end
// the busy state. The lower bound of 0 absorbs an unmatched end.
CReportDlg::CReportDlg(IUnknown* context)
    : CEditDlg(kIndexTemplate, context, nullptr),
      browser_([this](bool busy) { busy_ = std::max(0, busy_ + (busy ? 1 : -1)); }),
      faces_(std::make_unique<CFaces>(this)) {}

// The listeners hold the faces: they go first.
CReportDlg::~CReportDlg() {
    if (connections_) connections_->clear();
    connections_.Reset();
}

void* CReportDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&faces_->selection);
    if (iid == com::iid_of<ISelectionTarget>)
        return static_cast<ISelectionTarget*>(&faces_->selectionControl);
    if (iid == com::iid_of<IPersonManager>) return static_cast<IPersonManager*>(&faces_->persons);
    if (iid == com::iid_of<IPersonListEvents>)
        return static_cast<IPersonListEvents*>(&faces_->personsChanged);
    if (iid == com::iid_of<IExport>) return static_cast<IExport*>(&faces_->exporter);
    if (iid == com::iid_of<IDocumentFile>) return static_cast<IDocumentFile*>(&faces_->file);
    if (iid == com::iid_of<IPrintable>) return static_cast<IPrintable*>(&faces_->printing);
    return CEditDlg::query_Face(iid);
}

HRESULT CReportDlg::get_MenuId(int* out) {
    if (!out) return E_POINTER;
    *out = static_cast<int>(kIndexMenu);
    return S_OK;
}

// Gives the persons the dialog was opened with, whereas the IPersonManager from query_Face answers
// with those of the chosen index. The two must not be exchanged.
HRESULT CReportDlg::get_Object(REFIID iid, void** out) {
    if (iid == com::iid_of<IPersonManager> && out) {
        *out = persons_.Get();
        if (!*out) return E_FAIL;
        // The caller receives its own reference and has to release it.
        persons_->AddRef();
        return S_OK;
    }
    return CEditDlg::get_Object(iid, out);
}

void CReportDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    builder.custom(kMenuButton, [](wxWindow* parent, int wxId, const ui::Item& item) -> wxWindow* {
        return new CHoverButton(parent, wxId, ui::to_Wx(item.text));
    });
    // The browser window is made with the dialog but stays hidden until set_Layout(true).
    builder.custom(kBrowser, [this](wxWindow* parent, int wxId, const ui::Item&) -> wxWindow* {
        return browser_.create(parent, wxId);
    });
}

// Looked up on each call instead of being stored, and callers test the result for null, so they do
// nothing when the control is not there.
wxTreeCtrl* CReportDlg::tree() const {
    return ui::control_Of<wxTreeCtrl>(GetDlgItem(kTree));
}

bool CReportDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    // The tree takes ownership of the image list. It starts empty; item_Icon adds images as they
    // are needed.
    if (wxTreeCtrl* items = tree())
        items->AssignImageList(new wxImageList(kTreeIconSize, kTreeIconSize, true));
    bind_Tree();
    Bind(
        wxEVT_CHOICE,
        [this](wxCommandEvent&) {
            // A change that arrives while the tree is being filled or a print is running is
            // ignored.
            if (is_Busy()) return;
            // -1 stands for no selection; if no list has that kind, select_Index empties the tree.
            select_Index(static_cast<LONG>(selected_Kind().value_or(-1)));
        },
        kListType);
    add_Commands();
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        // Opened by keyboard, the event has no position, and the mouse pointer's place is used.
        const wxPoint at =
            event.GetPosition() == wxDefaultPosition ? wxGetMousePosition() : event.GetPosition();
        const POINT point{at.x, at.y};
        track_MenuResource(kIndexMenu, &point);
    });
    if (auto* button = dynamic_cast<CHoverButton*>(ui::window_Of(GetDlgItem(kMenuButton)))) {
        button->set_IconResource(win::this_Module(), kReportIcon, kReportIconAway);
        button->set_Menu(win::this_Module(), kIndexMenu, hwnd());
    }
    // The dialog starts with the tree alone; this also moves the browser out of sight.
    set_Layout(false);
    register_DragDrop(true);
    OnInit({});
    enable_Controls();
    return true;
}

void CReportDlg::OnDestroy() {
    // Left raised, so tree events that come while the window is taken down are ignored by the
    // handlers.
    ++busy_;
    if (connections_) connections_->clear();
    connections_.Reset();
    register_DragDrop(false);
    CEditDlg::OnDestroy();
}

// Arranges the dialog with or without the browser beside the tree. print_Report and page_Setup
// call it in pairs, true then false; the final Layout applies the new arrangement at once.
void CReportDlg::set_Layout(bool withBrowser) {
    withBrowser_ = withBrowser;
    wxWindow* web = ui::window_Of(GetDlgItem(kBrowser));
    if (web) web->Show(withBrowser);
    const ui::Pane top = ui::hpane(6)
                         << (ui::vpane(2) << ui::item(kListTypeLabel) << ui::item(kListType, ui::grow_h))
                         << ui::item(0, ui::grow_h) << ui::item(kMenuButton, ui::bottom);
    if (withBrowser)
        ui::apply_Panes(
            wx(), ui::vpane(4) << top
                               << (ui::hpane(2) << ui::item(kTree, ui::grow) << ui::item(kBrowser, ui::grow)
                                                << ui::item(kStatus, ui::grow_v)));
    else
        ui::apply_Panes(wx(), ui::vpane(4) << top
                                           << (ui::hpane(2) << ui::item(kTree, ui::grow)
                                                            << ui::item(kStatus, ui::grow_v)));
    // Out of the layout the browser lies out of sight.
    if (web && !withBrowser) web->SetSize(-10, -10, 9, 9);
    wx()->Layout();
}

void CReportDlg::set_Status(const std::u16string& text) {
    // Kept even without a window, so the latest text is not lost.
    status_ = text;
    if (!IsWindow()) return;
    ui::SetWindowText(GetDlgItem(kStatus), text);
    // The strip keeps its text whole.
    if (wxWindow* strip = ui::window_Of(GetDlgItem(kStatus))) {
        // The cached size belongs to the former text; it is dropped so that the strip is measured
        // for the new one.
        strip->InvalidateBestSize();
        strip->SetMinSize(strip->GetBestSize());
    }
    wx()->Layout();
}

void CReportDlg::enable_Controls() {
    if (!IsWindow()) return;
    // Needs both the persons and the index manager, so after a failed build_Indexes the controls
    // are disabled.
    const bool on = manager_ && persons_;
    // An id that has no control in the dialog is skipped by the null test.
    for (int id : {8500, 8548, 8430, 8309, 8501, 8499, 8355, 8715})
        if (wxWindow* control = ui::window_Of(GetDlgItem(id))) control->Enable(on);
}

// The pointer is borrowed: context_ keeps the reference until the next call, so it is used at once
// and not released by the caller.
IUnknown* CReportDlg::context_Object() {
    context_ = nullptr;
    get_Context(&context_);
    return context_.Get();
}

// Empty when nothing is selected. Callers decide what that means: kDefaultKind when the choice is
// filled or a report is made, -1 when the tree is loaded.
std::optional<long> CReportDlg::selected_Kind() const {
    return selected_Data(choice_Of(GetDlgItem(kListType)));
}

HRESULT CReportDlg::set_Objects(IUnknown* object, IUnknown* other) {
    // The connection goes while its source lives: the base may release the last reference of the persons.
    if (connections_) connections_->clear();
    connections_.Reset();
    // The base did not take the new objects, so the present persons stay and are listened to
    // again, the connection having been cut above.
    if (CEditDlg::set_Objects(object, other) != S_OK) {
        if (persons_ && SUCCEEDED(common::CreateAdviseList(&connections_)))
            connections_->advise(persons_.Get(), static_cast<IEditDialog*>(this),
                                 com::iid_of<IPersonListEvents>);
        return S_OK;
    }
    common::CreateAdviseList(&connections_);
    persons_ = nullptr;
    // Takes over the reference returned by the query without adding one.
    persons_.Attach(
        static_cast<IPersonManager*>(query_ObjectOrOther(com::iid_of<IPersonManager>, object, other)));
    // Without persons the view is emptied completely, so that no items of the former set remain.
    if (!persons_) {
        release_Indexes();
        enable_Controls();
        return E_INVALIDARG;
    }
    if (connections_)
        connections_->advise(persons_.Get(), static_cast<IEditDialog*>(this), com::iid_of<IPersonListEvents>);
    const HRESULT hr = build_Indexes(persons_.Get());
    enable_Controls();
    ShowHint(kMenuButton, 4584, get_ClassKeyText());
    // Turns other success codes, such as S_FALSE, into S_OK.
    return FAILED(hr) ? hr : S_OK;
}

// Lets go in the order of dependence: the entries are cleared first so that fill_Tree removes the
// items holding them, then the cache, the lists, the collection they came from and finally the
// manager. icons_ stays, because the tree keeps its image list too.
void CReportDlg::release_Indexes() {
    report_ = nullptr;
    factory_ = nullptr;
    current_ = nullptr;
    entries_.clear();
    fill_Tree();
    cache_.clear();
    lists_.clear();
    collection_ = nullptr;
    manager_ = nullptr;
}

HRESULT CReportDlg::build_Indexes(IPersonManager* persons) {
    manager_ = nullptr;
    ComPtr<IUnknown> made;
    HRESULT hr = create_Object(com::iid_of<IIndexManager>, &made);
    // A success without an object is turned into a failure.
    if (SUCCEEDED(hr)) hr = made ? made.As(&manager_) : E_FAIL;
    if (FAILED(hr)) return hr;
    entries_.clear();
    lists_.clear();
    children_.clear();
    collection_ = nullptr;
    // If the collection cannot be made, lists_ stays empty and the result is still S_OK: the
    // choice and the tree are then simply empty.
    if (SUCCEEDED(manager_->create_IndexList(&collection_, persons)) && collection_) {
        ComPtr<IIndexes> indexes;
        if (SUCCEEDED(collection_->get_Indexes(&indexes)) && indexes) {
            for (com::CursorOf<IIndexes> cursor(indexes.Get()); !cursor.at_End(); cursor.advance()) {
                LONG kind = 0;
                // Stored by kind, so of two lists with the same kind the later one wins.
                if (cursor.get() && SUCCEEDED(cursor.get()->get_Kind(&kind))) lists_[kind] = cursor.get();
            }
        }
    }
    fill_ListTypes();
    return S_OK;
}

void CReportDlg::fill_ListTypes() {
    report_ = nullptr;
    // Read before Clear removes the selection, so the user's kind survives new persons. With
    // nothing selected it is kind 3.
    const LONG kind = static_cast<LONG>(selected_Kind().value_or(kDefaultKind));
    if (wxChoice* choice = choice_Of(GetDlgItem(kListType))) {
        choice->Clear();
        // In the order of the names.
        std::vector<std::pair<std::u16string, LONG>> names;
        for (const auto& [listKind, list] : lists_) {
            const char16_t* name = nullptr;
            list->get_Name(&name);
            names.emplace_back(name ? name : u"", listKind);
        }
        // Pairs compare by name and then by kind, so lists of equal name keep a fixed order. Names
        // compare by code unit, not by the rules of a language.
        std::sort(names.begin(), names.end());
        // Sorting separates position from kind, so the kind travels as the entry's data, and
        // select_Data below looks for that data rather than a position.
        for (const auto& [name, listKind] : names)
            choice->Append(ui::to_Wx(name), reinterpret_cast<void*>(static_cast<long>(listKind)));
        // GTK measures a list filled after it was shown by all its entries together; its width is the
        // widest entry's.
        int widest = 0;
        for (const auto& entry : names)
            widest = std::max(widest, choice->GetTextExtent(ui::to_Wx(entry.first)).x);
        const wxSize best = choice->GetBestSize();
        // Limits the width to the widest name plus twice the height. With a widest name of 120 and
        // a height of 30 the limit is 180: a measured 400 becomes 180, while 150 stays.
        choice->CacheBestSize(wxSize(std::min(best.x, widest + 2 * best.y), best.y));
        select_Data(choice, kind);
    }
    // Called directly, as selecting an entry from code sends no choice event. It also covers a
    // kind that is not among the lists.
    select_Index(kind);
}

HRESULT CReportDlg::select_Index(LONG kind) {
    const auto found = lists_.find(kind);
    // An unknown kind leaves current_ null; load_Entries refuses that, and the tree is then
    // emptied below. Commands that need an index are disabled by the same null.
    current_ = found == lists_.end() ? nullptr : found->second;
    const HRESULT hr = load_Entries(current_.Get());
    // A kind without a list leaves no entries of an older list in the tree.
    if (FAILED(hr)) {
        entries_.clear();
        fill_Tree();
    }
    return hr;
}

HRESULT CReportDlg::load_Entries(IIndex* list) {
    if (!list) return E_INVALIDARG;
    // The report was made for the former list; get_Report makes another when it is next needed.
    report_ = nullptr;
    entries_.clear();
    ComPtr<IIndexEntries> entries;
    if (SUCCEEDED(list->get_Entries(&entries)) && entries)
        for (com::CursorOf<IIndexEntries> cursor(entries.Get()); !cursor.at_End(); cursor.advance())
            entries_.push_back(cursor.get());
    fill_Tree();
    return S_OK;
}

void CReportDlg::fill_Tree() {
    wxTreeCtrl* items = tree();
    if (!items) return;
    // Deleting and adding items can send tree events; the handlers ignore them while the counter
    // is raised.
    ++busy_;
    items->Freeze();
    items->DeleteAllItems();
    // The record of expanded entries belongs to the items just deleted. If it stayed, expand_Entry
    // would take the new items for filled ones and they would open empty.
    children_.clear();
    // A tree needs one root before items can be added; it carries no object, so item_Object gives
    // null for it.
    const wxTreeItemId root = items->AddRoot(wxString());
    for (const ComPtr<IIndexEntry>& entry : entries_) {
        const int icon = item_Icon(entry.Get());
        const wxTreeItemId item = items->AppendItem(root, ui::to_Wx(item_Text(entry.Get())), icon, icon,
                                                    new ItemObject(entry.Get()));
        // The persons are not inserted yet. This mark shows the expander, without which the user
        // could not open the entry and start expand_Entry.
        items->SetItemHasChildren(item, true);
        items->SetItemBold(item, true);
    }
    const LPCWSTR count = format_String(4354, static_cast<int>(entries_.size()));
    set_Status(count ? reinterpret_cast<const char16_t*>(count) : u"");
    items->Thaw();
    --busy_;
}

// The reference points into the cache and holds until that pool entry is reused, so callers
// convert the text at once. An empty text counts as not looked up and is asked for again next
// time.
const std::u16string& CReportDlg::item_Text(IUnknown* object) {
    CDisplayCache::Entry& entry = cache_.lookup(object);
    if (entry.text.empty()) entry.text = tavdlgx::string_Of(object);
    return entry.text;
}

int CReportDlg::item_Icon(IUnknown* object) {
    CDisplayCache::Entry& entry = cache_.lookup(object);
    // Image 0 is stored as 1 and returned as 0. No image is -1, stored as 0 and returned as -1,
    // which the tree takes as no icon; such an object is looked up again next time.
    if (entry.icon == 0) {
        // Cached one above the image index: 0 means "not looked up yet".
        ComPtr<IIconSource> source;
        LONG id = 0;
        int index = -1;
        wxTreeCtrl* items = tree();
        if (items && object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&source))) &&
            SUCCEEDED(source->get_IconId(&id))) {
            // Objects with the same icon id share one image. The map also remembers -1 for an icon
            // that could not be had, so get_Icon is not called for that id again.
            if (const auto known = icons_.find(id); known != icons_.end()) {
                index = known->second;
            } else {
                HICON icon = nullptr;
                if (SUCCEEDED(source->get_Icon(&icon)) && icon) {
                    wxBitmap bitmap = ui::to_Bitmap(icon);
                    // The handle is ours to free, and only after the bitmap has been made from it.
                    DestroyIcon(icon);
                    if (bitmap.IsOk() && items->GetImageList()) {
                        // The image list holds images of one size, so others are scaled to 16 by
                        // 16 before they are added.
                        if (bitmap.GetWidth() != kTreeIconSize || bitmap.GetHeight() != kTreeIconSize)
                            bitmap = wxBitmap(bitmap.ConvertToImage().Scale(kTreeIconSize, kTreeIconSize));
                        index = items->GetImageList()->Add(bitmap);
                    }
                }
                icons_[id] = index;
            }
        }
        entry.icon = index + 1;
    }
    return entry.icon - 1;
}

// Gives a borrowed pointer that lives as long as the item. An invalid item, or one without data
// such as the root, gives null.
IUnknown* CReportDlg::item_Object(const wxTreeItemId& item) const {
    wxTreeCtrl* items = tree();
    if (!items || !item.IsOk()) return nullptr;
    auto* data = dynamic_cast<ItemObject*>(items->GetItemData(item));
    return data ? data->object.Get() : nullptr;
}

HRESULT CReportDlg::expand_Entry(const wxTreeItemId& item) {
    wxTreeCtrl* items = tree();
    IUnknown* object = item_Object(item);
    if (!items || !object) return E_INVALIDARG;
    // Children are inserted once, at the first expansion.
    if (children_.count(object)) return S_FALSE;
    // The key is made before the persons are asked for, so an item that fails is not tried again
    // until fill_Tree clears the map. Items of persons fail here because they are not index
    // entries.
    std::vector<ComPtr<IUnknown>>& children = children_[object];
    ComPtr<IIndexEntry> entry;
    ComPtr<IObjectCollection> persons;
    if (FAILED(object->QueryInterface(IID_PPV_ARGS(&entry))) ||
        FAILED(entry->get_Persons(com::iid_of<IObjectCollection>,
                                  reinterpret_cast<void**>(persons.GetAddressOf()))) ||
        !persons)
        return E_FAIL;
    // Keeps the tree's handlers quiet while the persons are appended.
    ++busy_;
    for (com::CursorOf<IObjectCollection> cursor(persons.Get()); !cursor.at_End(); cursor.advance()) {
        IUnknown* child = cursor.get();
        if (!child) continue;
        children.emplace_back(child);
        const int icon = item_Icon(child);
        items->AppendItem(item, ui::to_Wx(item_Text(child)), icon, icon, new ItemObject(child));
    }
    --busy_;
    return S_OK;
}

void CReportDlg::bind_Tree() {
    wxTreeCtrl* items = tree();
    if (!items) return;
    items->Bind(wxEVT_TREE_ITEM_EXPANDING, [this](wxTreeEvent& event) {
        // Skipped while the code itself works on the tree. event.Skip lets the tree carry on with
        // its own handling.
        if (!is_Busy()) expand_Entry(event.GetItem());
        event.Skip();
    });
    items->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
        // Announces the item's object, which may be an entry as well as a person.
        if (!is_Busy())
            busy_Notify()->set_Progress(item_Object(event.GetItem()),
                                        reinterpret_cast<LONG_PTR>(get_OtherPtr()));
        event.Skip();
    });
    items->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) {
        // A double click or Enter runs the information command, whose handler shows nothing unless
        // a person is selected.
        if (!is_Busy()) commands().execute(kInformation);
    });
}

HRESULT CReportDlg::select_Person(IPerson* person) {
    if (!current_) return E_FAIL;
    ComPtr<IIndexEntries> found;
    HRESULT hr = current_->find_Entries(&found, person);
    if (FAILED(hr)) return hr;
    LONG count = 0;
    // A person who is in no entry of the index gives S_FALSE, not a failure, and the selection
    // stays.
    if (!found || FAILED(found->get_Count(&count)) || count < 1) return S_FALSE;
    ComPtr<IIndexEntry> first;
    // Items count from 1, so this is the first entry found; further entries of the person are not
    // tried.
    hr = found->get_Item(1, &first);
    return FAILED(hr) ? hr : select_Entry(person, first.Get());
}

HRESULT CReportDlg::select_Entry(IPerson* person, IIndexEntry* entry) {
    wxTreeCtrl* items = tree();
    if (!items || !entry) return E_INVALIDARG;
    const std::u16string wanted = tavdlgx::string_Of(entry);
    wxTreeItemIdValue cookie;
    const wxTreeItemId root = items->GetRootItem();
    for (wxTreeItemId item = items->GetFirstChild(root, cookie); item.IsOk();
         item = items->GetNextChild(root, cookie)) {
        // Entries are matched by their text without regard to case, while the person below is
        // matched by identity. The first entry with the text decides, even if the person is not
        // under it.
        if (!equal_NoCase(tavdlgx::string_Of(item_Object(item)), wanted)) continue;
        items->Expand(item);
        // Expand fills the entry through its event, but not while the view is busy. This call
        // covers that case, and returns S_FALSE without adding anything if the persons are there
        // already.
        expand_Entry(item);
        wxTreeItemIdValue inner;
        for (wxTreeItemId child = items->GetFirstChild(item, inner); child.IsOk();
             child = items->GetNextChild(item, inner)) {
            if (tavdlgx::same_Object(item_Object(child), person)) {
                // Selecting sends the tree's selection event, so outside a busy state the person
                // is announced just as after a click.
                items->SelectItem(child);
                return S_OK;
            }
        }
        return E_FAIL;
    }
    return E_FAIL;
}

HRESULT CReportDlg::get_SelectedPerson(IPerson** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    wxTreeCtrl* items = tree();
    IUnknown* object = items ? item_Object(items->GetSelection()) : nullptr;
    if (!object) return E_FAIL;
    // The query decides whether the selected item is a person; for an entry that does not offer
    // IPerson it fails, which also disables the commands that need a person.
    return object->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CReportDlg::get_ConsideredPersons(IPersonManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!current_) return E_FAIL;
    ComPtr<IUnknown> persons;
    HRESULT hr = current_->get_PersonManager(&persons);
    if (FAILED(hr) || !persons) return FAILED(hr) ? hr : E_FAIL;
    return persons->QueryInterface(IID_PPV_ARGS(out));
}

void CReportDlg::refresh() {
    // Texts and icon indexes are read again from the objects. Images already known by icon id are
    // reused.
    cache_.clear();
    select_Index(static_cast<LONG>(selected_Kind().value_or(-1)));
}

// Makes the report at the first request and returns the same one until a list is loaded again. The
// caller gets its own reference.
HRESULT CReportDlg::get_Report(IHtmlReport** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    wxBusyCursor wait;
    if (!report_) {
        if (!factory_) {
            ComPtr<IUnknown> made;
            // The factory is kept for later reports; release_Indexes drops it.
            if (SUCCEEDED(create_Object(com::iid_of<IReportFactory>, &made)) && made) made.As(&factory_);
        }
        ComPtr<IUnknown> report;
        if (factory_ && SUCCEEDED(factory_->create_Report(1, &report)) && report &&
            SUCCEEDED(report.As(&report_))) {
            if (FAILED(report_->create(persons_.Get(), get_OtherPtr()))) {
                // A report that could not be filled is not kept, so the next request starts again.
                report_ = nullptr;
            } else {
                // A report that refuses the kind is shown with its default index.
                ComPtr<IReportIndex> index;
                if (SUCCEEDED(report_.As(&index)))
                    (void)index->set_IndexKind(static_cast<LONG>(selected_Kind().value_or(kDefaultKind)));
            }
        }
    }
    if (!report_) return E_FAIL;
    *out = report_.Get();
    report_->AddRef();
    return S_OK;
}

// Makes the report if needed, composes its selected pages into one document and sends the browser
// there. The browser has to be laid out by the caller first.
HRESULT CReportDlg::prepare_Print() {
    ComPtr<IHtmlReport> report;
    HRESULT hr = get_Report(&report);
    if (FAILED(hr)) return hr;
    report->select_Pages(1, 0);
    const char16_t* path = nullptr;
    hr = report->compose(u"print.html", &path);
    if (FAILED(hr)) return hr;
    if (!path) return E_FAIL;
    return browser_.navigate_To(file_Url(path));
}

HRESULT CReportDlg::print_Report(HWND, int command) {
    wxBusyCursor wait;
    // Printing can take a while; the raised counter disables the print, export and save commands
    // and quiets the tree until the end.
    ++busy_;
    set_Layout(true);
    HRESULT hr = prepare_Print();
    if (SUCCEEDED(hr)) {
        hr = browser_.is_Supported(ui::WebBrowser::print) ? browser_.execute(command) : E_FAIL;
        // Waited for before the browser is hidden again below.
        if (SUCCEEDED(hr)) browser_.wait_Ready();
    }
    // Reached after a failure as well, because no step above returns early; otherwise the browser
    // would stay in the layout and the view stay busy.
    set_Layout(false);
    --busy_;
    return hr;
}

HRESULT CReportDlg::page_Setup() {
    set_Layout(true);
    // The document is loaded first; if that fails the setup is not opened, but the browser is
    // still hidden again.
    HRESULT hr = prepare_Print();
    if (SUCCEEDED(hr)) hr = browser_.execute(ui::WebBrowser::page_setup);
    set_Layout(false);
    return hr;
}

HRESULT CReportDlg::export_Report(const char16_t* path, LONG_PTR context, HWND owner) {
    ComPtr<IHtmlReport> report;
    HRESULT hr = get_Report(&report);
    // The export works without an earlier print, because get_Report makes the report when there is
    // none.
    if (FAILED(hr)) return hr;
    report->select_Pages(1, 0);
    ComPtr<IExport> exporter;
    if (FAILED(report.As(&exporter))) return S_OK;
    return exporter->Export(path, context, owner);
}

HRESULT CReportDlg::show_Persons(IPersonManager* persons) {
    if (!persons) return E_FAIL;
    return DisplayObjectW(com::iid_of<IPersonManager>, persons, get_OtherPtr(),
                          reinterpret_cast<LONG_PTR>(context_Object()), hwnd());
}

void CReportDlg::add_Commands() {
    ui::CommandMap& map = commands();
    const auto when = [](std::function<bool()> condition) {
        return [condition = std::move(condition)](ui::CmdUI& state) { state.Enable(condition()); };
    };
    // Asks the tree on each update, so the commands follow the selection without any notice from
    // it.
    const auto personSelected = when([this] {
        ComPtr<IPerson> person;
        return SUCCEEDED(get_SelectedPerson(&person));
    });
    const auto indexChosen = when([this] { return current_ != nullptr && !is_Busy(); });
    map.on(kCopy, [this] {
        if (const HRESULT hr = copy(); FAILED(hr)) log_EditFailure("CReportDlg::OnEditCopy", hr);
    });
    map.on_update(kCopy, personSelected);
    map.on(kExport, [this] { export_Report(nullptr, reinterpret_cast<LONG_PTR>(context_Object()), hwnd()); });
    map.on(kPersonList, [this] { show_Persons(persons_.Get()); });
    map.on_update(kPersonList, when([this] { return persons_ != nullptr; }));
    // Shows the persons of the chosen index, where the command above shows those the dialog was
    // given.
    map.on(kConsidered, [this] {
        ComPtr<IPersonManager> considered;
        if (SUCCEEDED(get_ConsideredPersons(&considered))) show_Persons(considered.Get());
    });
    map.on_update(kConsidered, when([this] { return current_ != nullptr; }));
    map.on(kRefresh, [this] { refresh(); });
    map.on_update(kRefresh, when([] { return true; }));
    map.on(kInformation, [this] {
        ComPtr<IPerson> person;
        if (SUCCEEDED(get_SelectedPerson(&person)))
            DisplayObjectW(com::iid_of<IPerson>, person.Get(), get_OtherPtr(),
                           reinterpret_cast<LONG_PTR>(context_Object()), hwnd());
    });
    map.on_update(kInformation, personSelected);
    map.on(kPrint, [this] { print_Report(hwnd(), ui::WebBrowser::print); });
    map.on(kPrintPreview, [this] { print_Report(hwnd(), ui::WebBrowser::print_preview); });
    map.on(kPrintSetup, [this] { page_Setup(); });
    // Both commands save without a path, so neither repeats an earlier file name.
    for (UINT id : {kSave, kSaveAs})
        map.on(id, [this] { faces_->file.FileSave(hwnd()); });
    for (UINT id : {kExport, kPrint, kPrintPreview, kPrintSetup, kSave, kSaveAs})
        map.on_update(id, indexChosen);
}
