/*
 * Turns a command list into groups of clickable tasks. A list comes in through set_Objects,
 * through the menu listener or from the default menu's resource, and each way ends in
 * show_Commands. That clears the old content and starts add_Group, fill_Group and add_Item, which
 * call each other again for sub-menus. A task carries only its index into shownItems_, where a
 * click finds the command to run. The flags shown_, busy_ and defaultDue_ tell the paint handler
 * whether the default menu is still wanted.
 */
#include "TavDlgX/tasks/CTaskDlg.h"

#include <wx/window.h>

#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/entry/ObjectEntryPoints.h"
#include "TavDlgX/menus/MenuObjects.h"
#include "model/ICommandItemList.h"
#include "model/IEnumCommandItems.h"
#include "platform/com/guid.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/widgets/TaskPane.h"
#include "streams/stringable.h"

namespace {

// The About dialog's kind of object.
const GUID kAboutInfo = com::make_guid("A8260841-8003-4939-8C48-B3844DCE771E");

// The first token of the text split at line ends and tabs: a menu text without its shortcut or hint.
std::u16string first_Token(const char16_t* text) {
    if (!text) return {};
    const std::u16string_view all(text);
    constexpr std::u16string_view kDelimiters = u"\r\n\t";
    // Leading delimiters are skipped, so "\r\nOpen\tStrg+O" gives "Open"; a text of nothing but
    // delimiters gives an empty caption.
    const auto start = all.find_first_not_of(kDelimiters);
    if (start == std::u16string_view::npos) return {};
    const auto end = all.find_first_of(kDelimiters, start);
    return std::u16string(all.substr(start, end == std::u16string_view::npos ? end : end - start));
}

// The caption of a list or an item: its text, else (an item) the command's own text.
HRESULT caption_Of(IUnknown* object, std::u16string& caption) {
    caption.clear();
    ComPtr<IStringable> stringable;
    // An object that has IStringable is judged by it alone: if get_String fails, that failure is
    // the result and the command's own text is not tried.
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&stringable))) && stringable) {
        const char16_t* text = nullptr;
        const HRESULT hr = stringable->get_String(&text);
        if (SUCCEEDED(hr)) caption = first_Token(text);
        return hr;
    }
    ComPtr<ICommandItem> item;
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&item))) && item) {
        const char16_t* text = nullptr;
        const HRESULT hr = item->get_Text(&text);
        if (SUCCEEDED(hr)) caption = first_Token(text);
        return hr;
    }
    return E_NOINTERFACE;
}

}  // namespace

CTaskDlg::CTaskDlg(IUnknown* context) : CEditDlg(kTaskTemplate, context, nullptr) {}

CTaskDlg::~CTaskDlg() = default;

// The pane's own menu listener comes before the base's relay of menus to the tree.
void* CTaskDlg::query_Face(REFIID iid) {
    if (iid == com::iid_of<IMenuSink>) return static_cast<IMenuSink*>(&menuSink_);
    if (iid == com::iid_of<ICollectionSource>) return static_cast<ICollectionSource*>(&itemSource_);
    return CEditDlg::query_Face(iid);
}

HRESULT CTaskDlg::set_Objects(IUnknown* object, IUnknown* other) {
    const HRESULT base = CEditDlg::set_Objects(object, other);
    if (FAILED(base)) return base;
    ComPtr<ICommandItems> list;
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&list))) && list) {
        // The list given to the pane itself is shown once the window exists: its host shows it afterwards.
        if (!IsWindow() || !wx()->IsEnabled()) return base;
        return show_Commands(list.Get());
    }
    if (!object && !other) return reset();
    // The old connections go before new ones are made, so the pane listens only to the objects of
    // the latest call. query_Face answers IMenuSink with menuSink_, which passes a menu on to
    // on_MenuList.
    if (connections_) connections_->clear();
    connections_.Reset();
    const HRESULT hr = create_ConnectionList(&connections_);
    if (FAILED(hr) || !connections_) return FAILED(hr) ? hr : E_FAIL;
    IUnknown* self = static_cast<IEditDialog*>(this);
    if (object) connections_->advise(object, self, com::iid_of<IMenuSink>);
    if (other) connections_->advise(other, self, com::iid_of<IMenuSink>);
    return S_OK;
}

HRESULT CTaskDlg::reset() {
    const HRESULT hr = CEditDlg::reset();
    if (FAILED(hr) || !shown_) return hr;
    if (pane_) {
        pane_->remove_AllGroups();
        pane_->recalc_Layout();
        pane_->Update();
    }
    shown_ = false;
    return hr;
}

HRESULT CTaskDlg::on_MenuList(IUnknown* list) {
    // A menu that arrives while the pane is hidden or disabled is not kept for later; the content
    // shown before stays.
    if (!IsWindow() || !wx()->IsEnabled() || !wx()->IsShownOnScreen()) return S_OK;
    return show_Commands(list);
}

void CTaskDlg::clear_Pane() {
    if (pane_) {
        pane_->remove_AllGroups();
        pane_->recalc_Layout();
    }
    shown_ = false;
}

HRESULT CTaskDlg::show_Commands(IUnknown* list) {
    // While busy_ is above zero a paint does not ask for the default menu. The local struct lowers
    // it again on every return path, and a counter is used because add_Group can come back here
    // through show_Default.
    ++busy_;
    struct Lower {
        int& busy;
        ~Lower() { --busy; }
    } lower{busy_};
    // From here until the end shown_ is false, so a list that fails leaves an empty pane and the
    // next paint can bring the default menu.
    if (shown_) clear_Pane();
    source_.Reset();
    shownItems_.clear();
    if (!list) return E_FAIL;
    HRESULT hr = list->QueryInterface(IID_PPV_ARGS(&source_));
    if (FAILED(hr)) return hr;
    hr = add_Group(source_.Get());
    if (FAILED(hr)) {
        clear_Pane();
        return hr;
    }
    if (pane_) {
        pane_->set_Images(images_ ? images_->images() : nullptr);
        pane_->recalc_Layout();
    }
    shown_ = true;
    return hr;
}

HRESULT CTaskDlg::add_Group(ICommandItems* list) {
    if (!list) return show_Default();
    std::u16string caption;
    const HRESULT hr = caption_Of(list, caption);
    if (FAILED(hr)) return hr;
    // A list without a caption gets no group and its items are not visited. The result is still
    // S_OK, so show_Commands counts the list as shown.
    if (caption.empty() || !pane_) return S_OK;
    const int group = pane_->add_Group(caption);
    return group < 0 ? S_OK : fill_Group(group, list);
}

HRESULT CTaskDlg::fill_Group(int group, ICommandItems* list) {
    ComPtr<ICommandItemList> items;
    HRESULT hr = list->get_Items(&items);
    if (FAILED(hr) || !items) return S_OK;
    ComPtr<IEnumCommandItems> walk;
    if (FAILED(items->get_Enum(&walk)) || !walk) return S_OK;
    // Sixteen at a time, as the items come.
    ICommandItem* batch[16] = {};
    for (;;) {
        ULONG fetched = 0;
        // A short last batch comes with S_FALSE and is still added before the loop ends: 20 items
        // arrive as 16 with S_OK, then 4 with S_FALSE. The result of add_Item is ignored, so one
        // bad item does not stop the rest.
        hr = walk->Next(16, batch, &fetched);
        if (FAILED(hr)) break;
        for (ULONG i = 0; i < fetched; ++i) {
            ComPtr<ICommandItem> item;
            // Attach takes over the reference that Next handed out; a plain assignment would add a
            // second one and leak the item.
            item.Attach(batch[i]);
            add_Item(group, item.Get());
        }
        if (hr != S_OK || fetched == 0) break;
    }
    return S_OK;
}

HRESULT CTaskDlg::add_Item(int group, ICommandItem* item) {
    if (!item) return E_POINTER;
    LONG flags = 0;
    HRESULT hr = item->get_State(&flags);
    if (FAILED(hr)) return hr;
    // The order of the tests decides: flags 3 (enabled command) make a task, 9 (enabled separator)
    // are skipped, and 1 alone is taken as a sub-menu. A disabled item drops out here, together
    // with anything below it.
    if (!(flags & kEnabled)) return S_OK;
    if (flags & kCommand) {
        std::u16string caption;
        // An item without a text is left out; the group goes on.
        if (FAILED(caption_Of(item, caption)) || caption.empty() || !pane_) return S_OK;
        // The item goes in first because its position is the task's index. Indices run on across
        // groups: for A, a sub-menu holding B, then C, they are 0, 1 and 2, though C joins A's
        // group.
        shownItems_.emplace_back(item);
        const int image = images_ ? images_->add_CommandIcon(item) : -1;
        pane_->set_Images(images_ ? images_->images() : nullptr);
        pane_->add_Task(group, caption, image, shownItems_.size() - 1);
        return S_OK;
    }
    if (flags & kSeparator) return S_OK;
    return add_SubGroup(item);
}

HRESULT CTaskDlg::add_SubGroup(ICommandItem* item) {
    ComPtr<ICommandItems> list;
    if (!item || FAILED(item->QueryInterface(IID_PPV_ARGS(&list))) || !list) return E_NOINTERFACE;
    return add_Group(list.Get());
}

HRESULT CTaskDlg::run_Item(ICommandItem* item) {
    if (!item) return E_POINTER;
    LONG flags = 0;
    const HRESULT hr = item->get_State(&flags);
    if (FAILED(hr)) return hr;
    // The state is asked again at the click, since the command may have been disabled after the
    // pane was filled; then nothing runs and the result is S_OK.
    if ((flags & (kEnabled | kCommand)) != (kEnabled | kCommand)) return S_OK;
    return item->execute();
}

HRESULT CTaskDlg::show_MenuResource(UINT textId, UINT menuId) {
    ComPtr<IUnknown> list;
    const HRESULT hr = tavdlgx::create_MenuCommands(&list, load_String(textId), menuId, hwnd());
    if (FAILED(hr)) return hr;
    return show_Commands(list.Get());
}

void CTaskDlg::on_TaskClicked(std::uintptr_t index) {
    if (index >= shownItems_.size()) return;
    // The item stays while it runs, even when its command replaces the pane's content.
    ComPtr<ICommandItem> item = shownItems_[index];
    run_Item(item.Get());
}

void CTaskDlg::show_DefaultOnPaint() {
    if (shown_ || busy_ > 0 || defaultDue_) return;
    // Windows are not made inside a paint: the default menu comes right after it.
    defaultDue_ = true;
    pane_->CallAfter([this] {
        defaultDue_ = false;
        // Checked again because a real list may have been shown between the paint and this call.
        if (!shown_ && busy_ <= 0) show_Default();
    });
}

bool CTaskDlg::OnInitDialog() {
    CEditDlg::OnInitDialog();
    pane_ = new ui::TaskPane(wx(), kPane);
    images_ = std::make_unique<CTavImageList>(CTavImageList::create_Small(wx()));
    pane_->set_Images(images_->images());
    pane_->set_OnClick([this](std::uintptr_t index) { on_TaskClicked(index); });
    pane_->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        show_DefaultOnPaint();
        // Without Skip the pane's own paint handling would not run.
        event.Skip();
    });
    ui::apply_Panes(wx(), ui::vpane(0) << ui::item(kPane, ui::grow), 0);
    commands().on(kAbout, [this] {
        ComPtr<IUnknown> context;
        // The context crosses as a plain number, so this ComPtr has to hold it until
        // ConfigureObjectW returns.
        get_Context(&context);
        ConfigureObjectW(kAboutInfo, nullptr, nullptr, reinterpret_cast<LONG_PTR>(context.Get()), hwnd());
    });
    commands().on_update(kAbout, kAbout, [](ui::CmdUI& state) { state.Enable(true); });
    // Help goes to the dialog base's topic, which every pane has.
    commands().on_update(kHelp, kHelp, [](ui::CmdUI& state) { state.Enable(true); });
    OnInit({});
    return true;
}

// The connections end first, so that no menu reaches a pane that is going away. The click handler
// captures this and is removed before the pointer to the pane is dropped.
void CTaskDlg::OnDestroy() {
    if (connections_) connections_->clear();
    connections_.Reset();
    source_.Reset();
    shownItems_.clear();
    if (pane_) pane_->set_OnClick({});
    pane_ = nullptr;
    CEditDlg::OnDestroy();
}

HRESULT CTaskDlg::CItemSourceFace::get_Collection(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The collection is flat and in task index order; the groups are not part of it.
    std::vector<ICommandItem*> items;
    for (const ComPtr<ICommandItem>& item : owner_->shownItems_)
        items.push_back(item.Get());
    ComPtr<ICommandItemList> list;
    const HRESULT hr = tavdlgx::create_CommandItemList(&list, items);
    if (FAILED(hr)) return hr;
    *out = list.Detach();
    return S_OK;
}
