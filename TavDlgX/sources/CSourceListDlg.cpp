/*
 * Shows the sources that one container cites as a flat list in a tree control, and runs the
 * commands that add, find, edit, remove, copy and cut them. set_Objects picks the container,
 * fill_List builds the items from it, and select_Source marks one item and reports it to the
 * surroundings. The items hold bare pointers, so listed_ must keep a reference to each source for
 * as long as its item exists. Code that changes items or selection sets selecting_, which keeps
 * the tree's selection handler quiet meanwhile. Commands change the container first and bring the
 * list up to date afterwards.
 */
#include "TavDlgX/sources/CSourceListDlg.h"

#include <string>

#include <wx/treectrl.h>

#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/sources/PaneMenu.h"
#include "model/IConfigurable.h"
#include "model/IEnumSources.h"
#include "model/ISourceCollection.h"
#include "platform/com/EnumCursor.h"
#include "platform/text/text.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/Layout.h"
#include "streams/stringable.h"

namespace {

constexpr int kSourceListIcon = 9001, kSourceListIconHot = 9002;

// The source an item stands for, without a reference (the pane's list holds one).
class CItemSource final : public wxTreeItemData {
public:
    explicit CItemSource(ISource* source) : source(source) {}
    ISource* source;
};

// The result is borrowed: a caller that needs it beyond the life of the item takes its own
// reference. Null comes back for a missing tree, an invalid item and an item without data, such as
// the root.
ISource* source_Of(wxTreeCtrl* tree, const wxTreeItemId& item) {
    if (!tree || !item.IsOk()) return nullptr;
    auto* data = dynamic_cast<CItemSource*>(tree->GetItemData(item));
    return data ? data->source : nullptr;
}

// The characters are copied into the returned string before the stringable is released on return.
std::u16string text_Of(ISource* source) {
    ComPtr<IStringable> stringable;
    const char16_t* text = nullptr;
    if (source && SUCCEEDED(source->QueryInterface(IID_PPV_ARGS(&stringable)))) stringable->get_String(&text);
    return std::u16string(text::view(text));
}

}  // namespace

CSourceListDlg::CSourceListDlg(IUnknown* context) : CEditDlg(kSourceListTemplate, context, nullptr) {}

CSourceListDlg::~CSourceListDlg() = default;

// The base is asked first, so its answer wins for an interface that both could serve. Each cast
// fixes the interface type before the pointer becomes void*, since the caller will use the address
// as exactly that interface.
void* CSourceListDlg::query_Face(REFIID iid) {
    if (void* face = CEditDlg::query_Face(iid)) return face;
    if (iid == com::iid_of<IClassInfo>) return static_cast<IClassInfo*>(&classInfo_);
    if (iid == com::iid_of<ISelection>) return static_cast<ISelection*>(&selection_);
    if (iid == com::iid_of<ISourceNotify>) return static_cast<ISourceNotify*>(&notify_);
    if (iid == com::iid_of<ISourceEvents>) return static_cast<ISourceEvents*>(&events_);
    return nullptr;
}

wxTreeCtrl* CSourceListDlg::tree() const {
    return ui::control_Of<wxTreeCtrl>(GetDlgItem(kTree));
}

// ---- objects

HRESULT CSourceListDlg::set_Objects(IUnknown* object, IUnknown* other) {
    // An object that is itself a source does not replace the container: it is only looked up and
    // selected in the list already shown, and the base keeps its earlier objects.
    ComPtr<ISource> source;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&source))) && source)
        return select_Source(source.Get());
    HRESULT hr = CEditDlg::set_Objects(object, other);
    if (SUCCEEDED(hr)) {
        // Attach takes over the reference that query_ObjectOrOther hands out, without adding a
        // second one.
        container_ = nullptr;
        container_.Attach(
            static_cast<ISourceable*>(query_ObjectOrOther(com::iid_of<ISourceable>, object, other)));
        if (container_)
            connect_Tree();
        else
            hr = E_FAIL;
    }
    // Reached after failures too. Without a container the list is emptied and the controls are
    // disabled, so nothing of the previous object stays on view.
    fill_List(container_.Get());
    update_Enable();
    return hr;
}

// Serves two interfaces only: ISourceable gives the container, ISource the selected source. Either
// is E_FAIL when there is none, and other interfaces give E_NOTIMPL.
HRESULT CSourceListDlg::get_Object(REFIID iid, void** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == com::iid_of<ISourceable>) {
        if (!container_) return E_FAIL;
        return container_->QueryInterface(iid, out);
    }
    if (iid == com::iid_of<ISource>) return get_Selected(reinterpret_cast<ISource**>(out));
    return E_NOTIMPL;
}

HRESULT CSourceListDlg::connect_Tree() {
    return connect_SourceEvents(*this, &events_, treeLink_);
}

// The other object is preferred; the tree is asked only when that object is missing or is not an
// ISourceable.
HRESULT CSourceListDlg::get_TreeSources(ISourceable** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IUnknown* other = get_OtherPtr(); other && SUCCEEDED(other->QueryInterface(IID_PPV_ARGS(out))))
        return S_OK;
    ComPtr<IUnknown> tree;
    if (SUCCEEDED(get_Tree(&tree)) && tree && SUCCEEDED(tree->QueryInterface(IID_PPV_ARGS(out)))) return S_OK;
    return E_FAIL;
}

// ---- the list

HRESULT CSourceListDlg::fill_List(ISourceable* container) {
    wxTreeCtrl* items = tree();
    if (!items) return S_FALSE;
    // The selection follows the source's number, not the item.
    ComPtr<ISource> selected;
    // This reference keeps the selected source alive while its item and the old list go. It stays
    // null when nothing is selected, and select_Source then clears the selection.
    get_Selected(&selected);
    items->Freeze();
    {
        // The former value is put back rather than false, so a caller that had already silenced
        // the handler stays silenced.
        const bool was = selecting_;
        selecting_ = true;
        items->DeleteAllItems();
        // DeleteAllItems takes the root away as well, and insert_Item needs one to append to.
        items->AddRoot(wxString());
        selecting_ = was;
    }
    // The earlier sources go once the new ones are in.
    const std::vector<ComPtr<ISource>> previous = std::move(listed_);
    listed_.clear();
    if (container) {
        ComPtr<IUnknown> made;
        ComPtr<ISourceCollection> sources;
        LONG count = 0;
        if (SUCCEEDED(container->get_Sources(&made)) && made && SUCCEEDED(made.As(&sources))) {
            for (com::CursorOf<ISourceCollection> cursor(sources.Get()); !cursor.at_End(); cursor.advance())
                insert_Item(cursor.get());
            // The number comes from the collection, not from the items inserted. It stays 0 when
            // the sources cannot be read.
            sources->get_Count(&count);
        }
        // A count of 1 gives "1 " and the kOneSource text; 0 or 3 gives "0 " or "3 " and the
        // kSources text.
        const char16_t* word = load_String(count == 1 ? kOneSource : kSources);
        set_CountText(text::widen(std::to_string(count)) + u" " + std::u16string(text::view(word)));
    }
    select_Source(selected.Get());
    items->Thaw();
    return S_OK;
}

// The tree control owns the CItemSource and deletes it with its item. The source itself is held by
// listed_, which gets its entry only once the item exists, so a refused item leaves no entry
// behind.
HRESULT CSourceListDlg::insert_Item(ISource* source) {
    if (!source) return E_INVALIDARG;
    wxTreeCtrl* items = tree();
    if (!items) return E_FAIL;
    const wxTreeItemId item =
        items->AppendItem(items->GetRootItem(), ui::to_Wx(text_Of(source)), -1, -1, new CItemSource(source));
    if (!item.IsOk()) return E_FAIL;
    listed_.emplace_back(source);
    return S_OK;
}

// Hands out a new reference that the caller releases, or E_FAIL when no item with a source is
// selected.
HRESULT CSourceListDlg::get_Selected(ISource** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    wxTreeCtrl* items = tree();
    ISource* source = items ? source_Of(items, items->GetSelection()) : nullptr;
    if (!source) return E_FAIL;
    return source->QueryInterface(IID_PPV_ARGS(out));
}

// Finds the item by the source's number, so another object for the same source matches too. A null
// source, one without a number or one not in the list clears the selection. The outcome is
// reported in each case, with null when nothing matched.
HRESULT CSourceListDlg::select_Source(ISource* source) {
    wxTreeCtrl* items = tree();
    ISource* matched = nullptr;
    if (items) {
        const bool was = selecting_;
        selecting_ = true;
        wxTreeItemId match;
        LONG number = 0;
        if (source && SUCCEEDED(source->get_Id(&number))) {
            wxTreeItemIdValue cookie;
            for (wxTreeItemId item = items->GetFirstChild(items->GetRootItem(), cookie); item.IsOk();
                 item = items->GetNextChild(items->GetRootItem(), cookie)) {
                LONG other = 0;
                ISource* listed = source_Of(items, item);
                if (listed && SUCCEEDED(listed->get_Id(&other)) && other == number) {
                    match = item;
                    break;
                }
            }
        }
        if (match.IsOk()) {
            // When the user's own click led here the item is already selected, and only the report
            // below remains to be done.
            if (items->GetSelection() != match) items->SelectItem(match);
            // The listed object is reported, not the pointer passed in, which may be a different
            // object with the same number.
            matched = source_Of(items, match);
        } else {
            items->UnselectAll();
        }
        selecting_ = was;
    }
    report_Selection(matched);
    return S_OK;
}

void CSourceListDlg::report_Selection(ISource* source) {
    // The notification's progress call carries the selection here: the source, possibly null, and
    // the other object as a plain number without a reference of its own.
    busy_Notify()->set_Progress(source, reinterpret_cast<LONG_PTR>(get_OtherPtr()));
}

HRESULT CSourceListDlg::set_CountText(const std::u16string& text) {
    if (!IsWindow()) return E_FAIL;
    // The counter keeps its text whole: it grows to the text, where a static of its height would wrap it.
    wxWindow* count = ui::window_Of(GetDlgItem(kCount));
    if (!count) {
        ui::SetWindowText(GetDlgItem(kCount), text);
    } else {
        count->SetLabel(ui::to_Wx(text));
        // The control caches its best size, so the cache is dropped before measuring the new
        // label. The result becomes the minimum size, which the layout then respects.
        count->InvalidateBestSize();
        count->SetMinSize(count->GetBestSize());
        wx()->Layout();
    }
    return S_OK;
}

// ---- commands

bool CSourceListDlg::is_Writable() {
    int mode = -1;
    (void)get_Mode(&mode);  // fails only for a null out
    // The value -1 needs its own test because all its bits are set, 0x100 among them. So -1 and 0
    // are writable, and 0x100 is not.
    return mode == -1 || (mode & 0x100) == 0;
}

// Makes a source among the tree's sources and then cites it in the container. A failure of the
// handler returns before the container is touched; once a source is made, out receives it even if
// citing it fails.
HRESULT CSourceListDlg::add_Citation(ISource** out) {
    if (out) *out = nullptr;
    if (!container_) return E_INVALIDARG;
    ComPtr<ISourceable> sources;
    HRESULT hr = get_TreeSources(&sources);
    if (FAILED(hr)) return hr;
    ComPtr<ISource> made;
    if (FAILED(hr = handler_.new_SourceFor(sources.Get(), &made))) return hr;
    if (!made) return E_FAIL;
    if (SUCCEEDED(hr = container_->add_Source(made.Get()))) {
        if (handler_.confirm_Change() == S_OK) {
            // The new source has no item yet, so select_Source could not find it; it is reported
            // directly before its dialog opens.
            report_Selection(made.Get());
            handler_.edit_Source(made.Get());
        }
        // The reset comes before the selection because select_Source finds only sources that are
        // already listed.
        notify_.OnSourcesReset(container_.Get());
        select_Source(made.Get());
    }
    if (out) *out = made.Detach();
    return hr;
}

// Cites an existing source picked through the handler. Unlike add_Citation, out is filled only
// when the citation succeeded.
HRESULT CSourceListDlg::find_Citation(ISource** out) {
    if (out) *out = nullptr;
    if (!container_) return E_INVALIDARG;
    ComPtr<ISource> chosen;
    HRESULT hr = handler_.choose_Source(&chosen);
    if (FAILED(hr)) return hr;
    if (!chosen) return E_FAIL;
    if (FAILED(hr = container_->add_Source(chosen.Get()))) return hr;
    notify_.OnSourcesReset(container_.Get());
    select_Source(chosen.Get());
    if (out) *out = chosen.Detach();
    return S_OK;
}

// The container removes by number, so the number is read first. If either step fails, no reset is
// sent and the list stays as it is.
HRESULT CSourceListDlg::remove_Citation(ISource* source) {
    if (!container_ || !source || !is_Writable()) return E_INVALIDARG;
    LONG number = 0;
    const HRESULT hr = source->get_Id(&number);
    if (FAILED(hr)) return hr;
    if (const HRESULT removed = container_->remove_Source(number); FAILED(removed)) return removed;
    // The list is rebuilt by the notification the family tree passes back.
    return notify_.OnSourcesReset(container_.Get());
}

HRESULT CSourceListDlg::edit_Selected() {
    // A double click gets here without passing the command's enabling rule, so the mode is checked
    // again.
    if (!is_Writable()) return E_INVALIDARG;
    ComPtr<ISource> source;
    HRESULT hr = get_Selected(&source);
    if (FAILED(hr)) return hr;
    report_Selection(source.Get());
    ComPtr<IConfigurable> configurable;
    // A source that cannot be configured counts as confirmed, so the result is then S_OK.
    bool confirmed = true;
    if (SUCCEEDED(source.As(&configurable)) && configurable) {
        ComPtr<IUnknown> context;
        get_Context(&context);
        confirmed =
            configurable->Configure(hwnd(), get_OtherPtr(), reinterpret_cast<LONG_PTR>(context.Get()));
    }
    // Runs after a cancelled dialog as well; only the return value tells the two outcomes apart.
    refresh_List(container_.Get());
    return confirmed ? S_OK : E_FAIL;
}

HRESULT CSourceListDlg::reset_Citations() {
    if (!container_) return E_INVALIDARG;
    const HRESULT hr = handler_.remove_AllSources(container_.Get());
    // The list is refilled even after a failure, since some sources may be gone although another
    // was refused.
    fill_List(container_.Get());
    return hr;
}

HRESULT CSourceListDlg::copy_Selected() {
    ComPtr<ISource> source;
    const HRESULT hr = get_Selected(&source);
    return FAILED(hr) ? hr : handler_.copy_Source(source.Get());
}

HRESULT CSourceListDlg::cut_Selected() {
    ComPtr<ISource> source;
    const HRESULT hr = get_Selected(&source);
    // The handler copies first and removes only after a successful copy, so a refused copy leaves
    // the citation in place.
    return FAILED(hr) ? hr : handler_.cut_Source(source.Get(), container_.Get());
}

// ---- faces

HRESULT CSourceListDlg::CSelectionFace::get_Selected(REFIID iid, void** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (iid == com::iid_of<ISource>) return owner_->get_Selected(reinterpret_cast<ISource**>(out));
    return owner_->get_Object(iid, out);
}

// Which source changed is not looked at: the text of each item is read anew. Items, selection and
// counter stay, which makes this lighter than fill_List.
HRESULT CSourceListDlg::CEventsFace::OnSourceChanged(IUnknown*) {
    // The items show the sources' texts as they are now.
    wxTreeCtrl* items = owner_->tree();
    if (!items) return S_OK;
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = items->GetFirstChild(items->GetRootItem(), cookie); item.IsOk();
         item = items->GetNextChild(items->GetRootItem(), cookie))
        items->SetItemText(item, ui::to_Wx(text_Of(source_Of(items, item))));
    owner_->wx()->Refresh();
    return S_OK;
}

// ---- window

HRESULT CSourceListDlg::enable_Pane(bool enable) {
    return enable_Controls(enable, {kMenuButton, kCount, kTree});
}

HRESULT CSourceListDlg::update_Enable() {
    if (!IsWindow()) return E_FAIL;
    return enable_Pane(container_ != nullptr);
}

void CSourceListDlg::prepare(ui::DialogBuilder& builder) {
    CEditDlg::prepare(builder);
    tavdlgx::make_MenuButton(builder, kMenuButton);
}

bool CSourceListDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    tavdlgx::attach_PaneMenu(*this, kMenuButton, kMenu, kSourceListIcon, kSourceListIconHot);
    if (wxWindow* count = ui::window_Of(GetDlgItem(kCount))) count->SetWindowStyle(wxALIGN_CENTRE_HORIZONTAL);
    if (wxTreeCtrl* items = tree()) {
        items->Bind(wxEVT_TREE_SEL_CHANGED, [this](wxTreeEvent& event) {
            // Only the user's selections pass; those made by select_Source itself would otherwise
            // lead back into it.
            if (selecting_) return;
            if (ISource* source = source_Of(tree(), event.GetItem())) select_Source(source);
        });
        items->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { edit_Selected(); });
        // select_Source walks the children of the root, so there must be one even before the first
        // fill_List.
        if (!items->GetRootItem().IsOk()) items->AddRoot(wxString());
    }
    ui::apply_Panes(wx(),
                    ui::hpane(5) << ui::item(kTree, ui::grow)
                                 << (ui::vpane(5) << ui::item(kMenuButton, ui::centre)
                                                  << ui::item(kCount, ui::grow_v | ui::centre)),
                    0);
    add_Commands();
    OnInit({});
    // Until set_Objects has found a container, the controls stay disabled.
    update_Enable();
    return true;
}

void CSourceListDlg::OnDestroy() {
    if (treeLink_) treeLink_->clear();
    treeLink_ = nullptr;
    // The items point at the listed sources: they go first.
    if (wxTreeCtrl* items = tree()) {
        // Not set back afterwards: the window is going, and no selection event from the deletion
        // should be handled.
        selecting_ = true;
        items->DeleteAllItems();
    }
    CEditDlg::OnDestroy();
    listed_.clear();
}

void CSourceListDlg::add_Commands() {
    ui::CommandMap& map = commands();
    const auto writable = [this](ui::CmdUI& state) { state.Enable(container_ && is_Writable()); };
    const auto selectedWritable = [this](ui::CmdUI& state) {
        ComPtr<ISource> source;
        state.Enable(is_Writable() && SUCCEEDED(get_Selected(&source)));
    };
    const auto selected = [this](ui::CmdUI& state) {
        ComPtr<ISource> source;
        state.Enable(SUCCEEDED(get_Selected(&source)));
    };
    map.on(kNew, [this] { add_Citation(nullptr); });
    map.on_update(kNew, writable);
    map.on(kFind, [this] { find_Citation(nullptr); });
    map.on_update(kFind, writable);
    map.on(kEdit, [this] { edit_Selected(); });
    map.on_update(kEdit, selectedWritable);
    // The local reference keeps the source alive through remove_Citation, while rebuilding the
    // list drops the one in listed_.
    map.on(kDelete, [this] {
        ComPtr<ISource> source;
        if (SUCCEEDED(get_Selected(&source))) remove_Citation(source.Get());
    });
    map.on_update(kDelete, selectedWritable);
    map.on(kReset, [this] { reset_Citations(); });
    map.on_update(kReset, [this](ui::CmdUI& state) { state.Enable(container_ != nullptr); });
    map.on(kCopy, [this] { copy_Selected(); });
    map.on_update(kCopy, selected);
    map.on(kCut, [this] { cut_Selected(); });
    map.on_update(kCut, selected);
    map.on(kPaste, [this] { paste_Citation(); });
    // Paste is offered only while reserved_Third answers S_OK. CSourceHandler's own version
    // answers E_FAIL, so the command stays disabled unless the handler's class replaces it.
    map.on_update(kPaste, [this](ui::CmdUI& state) { state.Enable(handler_.reserved_Third() == S_OK); });
}
