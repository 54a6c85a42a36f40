/*
 * Shows a box design as a tree of panes, backgrounds and objects, and lets the user rearrange,
 * configure, validate, open and save it. root_ holds the design, while the tree items carry bare
 * pointers into it, so structural changes are followed by refill(), and moves also by reselect().
 * Selecting an item updates the status line, the text and the embedded editor. Insertions and a
 * newly chosen layout go through apply_Designer(), where the design holder found from root_
 * supplies a new root. File commands reach the same holder through the nested DocumentFile.
 */
#include "TavNode/dialogs/CConfigDlg.h"

#include <wx/artprov.h>
#include <wx/imaglist.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include "TavNode/dialogs/DialogHelpers.h"
#include "TavNode/dialogs/DialogToolbar.h"
#include "TavNode/dialogs/MenuButton.h"
#include "TavNode/module/NodeLog.h"
#include "TavNode/module/NodeModule.h"
#include "appcontext/CAppContext.h"
#include "model/IBabel.h"
#include "model/IConfigurable.h"
#include "model/IObjectFactory.h"
#include "model/IParentLink.h"
#include "model/IValidate.h"
#include "platform/log/log.h"
#include "platform/ui/Balloon.h"
#include "platform/ui/ControlLookup.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/WxText.h"
#include "platform/ui/dialogs/DialogMenu.h"
#include "platform/ui/dialogs/Layout.h"
#include "platform/ui/menus/Menus.h"
#include "platform/win/module.h"
#include "streams/stringable.h"

namespace node {

namespace {

constexpr UINT kContainerText = 4546, kBackgroundText = 4540, kObjectText = 4556;
constexpr UINT kHolderNotDeleted = 4561, kFileFailed = 4566;
constexpr const char* kSource = ".\\ConfigDlg";
const IID kReportId = com::make_guid("B3AC65F5-C292-4324-A056-1704CA660D54");

// The tree item's object, not held: the design owns its objects.
struct DrawableItem : wxTreeItemData {
    explicit DrawableItem(IDrawable* drawable) : object(drawable) {}
    IDrawable* object;
};

// Tells whether the object supports an interface; a null object gives false. The reference gained
// by the query is dropped on return.
template <class T>
bool answers(IUnknown* object) {
    ComPtr<T> face;
    return object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&face)));
}

}  // namespace

CConfigDlg::CConfigDlg(IDrawable* root, IUnknown* familyTree, IUnknown* context, HWND parent)
    : CDlgBase(kTemplate, context, parent), root_(root) {
    // Both queries are optional: a member stays null when its interface is not there.
    // get_FamilyTree() fills a missing tree_ on first use.
    if (familyTree) familyTree->QueryInterface(IID_PPV_ARGS(&tree_));
    if (context) context->QueryInterface(IID_PPV_ARGS(&notifier_));
    // The nested document file works on this window's root_ and tree, so it needs the way back
    // before any file command runs.
    file_.window = this;
    commands().on(kOpen, [this] { file_.FileOpen(nullptr, hwnd()); });
    commands().on(kSave, [this] { file_.FileSave(hwnd()); });
    commands().on(kSaveAs, [this] { file_.FileSave(hwnd()); });
    commands().on(kChooseLayout, [this] { OnChooseLayout(); });
    commands().on(kOptions, [this] { OnConfigure(); });
    commands().on(kTreeOptions, [this] { OnConfigure(); });
    commands().on(kInsertObject, [this] { OnInsertObject(); });
    commands().on(kInsertContainer, [this] { OnInsertContainer(); });
    commands().on(kDelete, [this] { OnDelete(); });
    // The command id is captured by value, since the loop variable is gone when the handler runs.
    for (UINT move : {kUp, kDown, kDemote, kPromote})
        commands().on(move, [this, move] { OnMove(move); });
    commands().on(kValidate, [this] { validate_Design(); });
    // Information has nothing to show in this window.
    commands().on(kInformation, [] {});
    commands().on(kMenuButton, [this] { show_TreeMenu(menu_Point(hwnd(), kMenuButton)); });
    auto needs_Selection = [this](ui::CmdUI& state) { state.Enable(selected_Object() != nullptr); };
    for (UINT command :
         {static_cast<UINT>(kOptions), kTreeOptions, kInsertObject, kInsertContainer, kDelete, kInformation})
        commands().on_update(command, needs_Selection);
    // A background has no place among the objects of its pane, so the move commands are disabled
    // for it.
    auto not_Background = [this](ui::CmdUI& state) {
        IDrawable* object = selected_Object();
        state.Enable(object && !answers<IBackground>(object));
    };
    commands().on_update(kUp, not_Background);
    commands().on_update(kDown, not_Background);
    // Demoting moves the object into a neighbouring container, so there must be one beside it for
    // the command to be enabled.
    commands().on_update(kDemote, [this](ui::CmdUI& state) {
        IDrawable* object = selected_Object();
        state.Enable(object && !answers<IBackground>(object) && tree() &&
                     sibling_Pane(tree()->GetSelection()));
    });
    // Promoting needs a pane two levels up. For an object directly in the top pane that level is
    // the hidden root, which carries no object, so the command is disabled.
    commands().on_update(kPromote, [this](ui::CmdUI& state) {
        IDrawable* object = selected_Object();
        wxTreeCtrl* items = tree();
        bool grandparent = false;
        if (object && items && !answers<IBackground>(object)) {
            const wxTreeItemId parent = items->GetItemParent(items->GetSelection());
            grandparent = parent.IsOk() && pane_Of(items->GetItemParent(parent));
        }
        state.Enable(grandparent);
    });
    commands().on_update(kValidate, [this](ui::CmdUI& state) { state.Enable(root_ != nullptr); });
}

// Takes the window down while the members that its handlers use still exist.
CConfigDlg::~CConfigDlg() {
    DestroyWindow();
}

bool CConfigDlg::OnInitDialog() {
    CDlgBase::OnInitDialog();
    create_DialogToolbar(hwnd(), kToolbar, kToolbarId, kToolbarPlace, false);
    translate_Dialog(kTemplate);
    setup_MenuButton(hwnd(), kMenuButton);
    create_DialogControl(kEditorKind, GetDlgItem(kEditor), context());
    menuBar_ = ui::LoadMenu(win::this_Module(), kMenuBar);
    if (CAppContext* app = get_AppContext(); app && app->get_Language() && menuBar_)
        app->get_Language()->translate_Menu(menuBar_);
    if (menuBar_) prepare_Popups(menuBar_);
    if (wxTreeCtrl* items = tree()) {
        auto* images = new wxImageList(16, 16);
        // An image's index is its place in this sequence: folder 0, file 1, tip 2. The image
        // constants passed to the tree items depend on that order.
        for (const char* art : {wxART_FOLDER, wxART_NORMAL_FILE, wxART_TIP})
            images->Add(wxArtProvider::GetBitmap(art, wxART_OTHER, wxSize(16, 16)));
        // The tree control takes ownership of the image list, so it is not deleted here.
        items->AssignImageList(images);
        refill();
        wxTreeItemIdValue cookie;
        const wxTreeItemId first = items->GetFirstChild(items->GetRootItem(), cookie);
        if (first.IsOk()) {
            // The selection handler is bound further down, so the first item's status line and
            // text are filled by a direct call.
            items->SelectItem(first);
            on_Selection(item_Object(first));
        }
        items->Bind(wxEVT_TREE_SEL_CHANGED,
                    [this](wxTreeEvent& event) { on_Selection(item_Object(event.GetItem())); });
        items->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent&) { OnConfigure(); });
        items->Bind(wxEVT_TREE_BEGIN_DRAG, [this](wxTreeEvent& event) { on_BeginDrag(event); });
        items->Bind(wxEVT_TREE_END_DRAG, [this](wxTreeEvent& event) { on_EndDrag(event); });
    }
    set_SmallIcon(hwnd(), kIcon);
    using namespace ui;
    apply_Panes(wx(), vpane() << item(kToolbarId, grow_h)
                              << (hpane() << (vpane() << item(kCaption, grow_h) << item(kTree, grow))
                                          << (vpane() << item(kMenuButton) << item(kText, grow_v))
                                          << (vpane() << item(1) << item(2) << item_growing()
                                                      << item(kOptions) << item(kHelp)))
                              << item(kEditor, grow_h) << item(kStatus, grow_h));
    if (menuBar_) ui::attach_DialogMenu(*this, menuBar_);
    wx()->DragAcceptFiles(true);
    wx()->Bind(wxEVT_DROP_FILES, [this](wxDropFilesEvent& event) {
        // When several files are dropped, the first one is opened and the rest are ignored.
        if (event.GetNumberOfFiles() > 0) file_.FileOpen(ui::from_Wx(event.GetFiles()[0]).c_str(), hwnd());
    });
    wx()->Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        const wxPoint at = event.GetPosition();
        show_TreeMenu(POINT{at.x, at.y});
    });
    // Last, so the first selection above does not reach the editor.
    query_ControlInterface(GetDlgItem(kEditor), editor_);
    return true;
}

void CConfigDlg::OnDestroy() {
    // The editor interface belongs to a control inside this window, so it is released before the
    // base class handles the destruction.
    editor_.Reset();
    CDlgBase::OnDestroy();
}

LRESULT CConfigDlg::OnKickIdle(WPARAM, LPARAM) {
    // The toolbar and menu bar states follow on every eleventh idle pass.
    if (idle_ < 10) {
        ++idle_;
        return 0;
    }
    idle_ = 0;
    if (wxWindow* bar = ui::window_Of(GetDlgItem(kToolbarId))) bar->UpdateWindowUI();
    if (menuBar_) update_MenuUI(menuBar_, hwnd());
    return 0;
}

wxTreeCtrl* CConfigDlg::tree() const {
    return ui::control_Of<wxTreeCtrl>(GetDlgItem(kTree));
}

// Gives a borrowed pointer, or null for an invalid item and for the hidden root, which has no
// data. The other lookups rely on this to treat the edges of the tree as having no object.
IDrawable* CConfigDlg::item_Object(const wxTreeItemId& item) const {
    wxTreeCtrl* items = tree();
    if (!items || !item.IsOk()) return nullptr;
    auto* data = dynamic_cast<DrawableItem*>(items->GetItemData(item));
    return data ? data->object : nullptr;
}

IDrawable* CConfigDlg::selected_Object() const {
    wxTreeCtrl* items = tree();
    return items ? item_Object(items->GetSelection()) : nullptr;
}

// Null means that the item is not a container. Callers use that both as a test and to fall back to
// the parent pane.
ComPtr<IPane> CConfigDlg::pane_Of(const wxTreeItemId& item) const {
    ComPtr<IPane> pane;
    if (IDrawable* object = item_Object(item)) object->QueryInterface(IID_PPV_ARGS(&pane));
    return pane;
}

ComPtr<IPane> CConfigDlg::parent_Pane() const {
    wxTreeCtrl* items = tree();
    if (!items || !items->GetSelection().IsOk()) return {};
    return pane_Of(items->GetItemParent(items->GetSelection()));
}

// With siblings A, x, B, where A and B are containers, x gets B. With A, x, y it gets A, as
// nothing after x is a container.
ComPtr<IPane> CConfigDlg::sibling_Pane(const wxTreeItemId& item) const {
    wxTreeCtrl* items = tree();
    if (!items || !item.IsOk()) return {};
    // The first container among the following siblings, else the nearest among the preceding ones.
    for (wxTreeItemId next = items->GetNextSibling(item); next.IsOk(); next = items->GetNextSibling(next))
        if (ComPtr<IPane> pane = pane_Of(next)) return pane;
    for (wxTreeItemId before = items->GetPrevSibling(item); before.IsOk();
         before = items->GetPrevSibling(before))
        if (ComPtr<IPane> pane = pane_Of(before)) return pane;
    return {};
}

// Adds the object and, for a pane, everything below it by recursion. A null object or one that is
// not drawable adds nothing. The background goes in before the children, so it is the pane's first
// child item, which OnConfigure() relies on.
void CConfigDlg::fill(IUnknown* object, const wxTreeItemId& parent) {
    wxTreeCtrl* items = tree();
    ComPtr<IDrawable> drawable;
    if (!items || !object || FAILED(object->QueryInterface(IID_PPV_ARGS(&drawable)))) return;
    ComPtr<IPane> pane;
    drawable->QueryInterface(IID_PPV_ARGS(&pane));
    // A pane is recognised first, so an object answering both interfaces counts as a container;
    // on_Selection() tests in the same order.
    const int image = pane                                   ? kContainerImage
                      : answers<IBackground>(drawable.Get()) ? kBackgroundImage
                                                             : kObjectImage;
    const char16_t* name = nullptr;
    if (FAILED(drawable->get_ClassText(&name))) name = nullptr;
    const wxTreeItemId item = items->AppendItem(parent, ui::to_Wx(name ? name : u""), image, image,
                                                new DrawableItem(drawable.Get()));
    if (pane) {
        ComPtr<IBackground> background;
        // The pane's getters hand over a reference, so the results are attached here and in the
        // loop below. The tree item itself holds none.
        background.Attach(pane->get_Background());
        if (background) fill(background.Get(), item);
        const int count = pane->get_Count();
        for (int i = 0; i < count; ++i) {
            ComPtr<IDrawable> child;
            child.Attach(pane->get_Object(i));
            fill(child.Get(), item);
        }
    }
    items->Expand(item);
}

// Rebuilds the whole tree from root_, because items may point to objects that a change has
// removed. The selection is lost; callers that want it back call reselect(). Freezing the control
// hides the steps in between.
void CConfigDlg::refill() {
    wxTreeCtrl* items = tree();
    if (!items) return;
    items->Freeze();
    items->DeleteAllItems();
    // A hidden root holds the design's top item.
    const wxTreeItemId top = items->AddRoot(wxEmptyString);
    if (root_) fill(root_.Get(), top);
    ui::SetWindowText(GetDlgItem(kStatus), u"");
    // An editor that keeps the old object shows it until the next selection gives it another.
    if (editor_) (void)editor_->set_Objects(nullptr, nullptr);
    items->Thaw();
}

// Searches depth first and stops at the first match; an object no longer in the tree leaves the
// selection alone. Selecting the item raises the tree's selection event, which brings the status
// line and editor up to date through on_Selection().
void CConfigDlg::reselect(IUnknown* object) {
    wxTreeCtrl* items = tree();
    ComPtr<IDrawable> wanted;
    if (!items || !object || FAILED(object->QueryInterface(IID_PPV_ARGS(&wanted)))) return;
    std::function<bool(const wxTreeItemId&)> search = [&](const wxTreeItemId& item) {
        // Both pointers come from a query for IDrawable, the form in which the items store their
        // objects, so they can be compared directly.
        if (item_Object(item) == wanted.Get()) {
            items->SelectItem(item);
            return true;
        }
        wxTreeItemIdValue cookie;
        for (wxTreeItemId child = items->GetFirstChild(item, cookie); child.IsOk();
             child = items->GetNextChild(item, cookie))
            if (search(child)) return true;
        return false;
    };
    search(items->GetRootItem());
}

void CConfigDlg::on_Selection(IDrawable* object) {
    if (!object) {
        ui::SetWindowText(GetDlgItem(kStatus), u"");
        // An editor that keeps the old object shows it until the next selection gives it another.
        if (editor_) (void)editor_->set_Objects(nullptr, nullptr);
        return;
    }
    const UINT kind = answers<IPane>(object)         ? kContainerText
                      : answers<IBackground>(object) ? kBackgroundText
                                                     : kObjectText;
    ComPtr<IClassInfo> info;
    std::u16string id;
    // An object without a class id is still described by its kind; the part after the colon is
    // then empty.
    if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&info))) && info->get_ClassId())
        id = guid_Text(*info->get_ClassId());
    ui::SetWindowText(GetDlgItem(kStatus), std::u16string(dialog_Text(kind)) + u": " + id);
    enable_Control(hwnd(), kOptions, answers<IConfigurable>(object));
    // An editor that refuses the object stays empty; the status line still names it.
    if (editor_) (void)editor_->set_Objects(object, nullptr);
    show_SelectionText();
}

HRESULT CConfigDlg::show_SelectionText() {
    ComPtr<IStringable> text;
    IDrawable* object = selected_Object();
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&text)))) return E_NOINTERFACE;
    const char16_t* shown = nullptr;
    text->get_String(&shown);
    return set_SelectionText(shown);
}

// Null clears the text, so a caller can pass on what get_String() left in its pointer.
HRESULT CConfigDlg::set_SelectionText(const char16_t* text) {
    ui::SetWindowText(GetDlgItem(kText), text ? text : u"");
    return S_OK;
}

void CConfigDlg::OnConfigure() {
    wxTreeCtrl* items = tree();
    IDrawable* object = selected_Object();
    ComPtr<IConfigurable> configurable;
    if (items && object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&configurable)))) {
        const wxTreeItemId item = items->GetSelection();
        wxTreeItemIdValue cookie;
        // fill() places a background ahead of the children, so looking at the first child is
        // enough to find it.
        const wxTreeItemId first = items->GetFirstChild(item, cookie);
        // The background may change: its item goes and comes back from the container afterwards.
        if (first.IsOk() && answers<IBackground>(item_Object(first))) items->Delete(first);
        // With the background's item gone, no tree item is left pointing to a background that is
        // replaced while the settings are open.
        configurable->Configure(hwnd(), nullptr, reinterpret_cast<LONG_PTR>(context()));
        ComPtr<IPane> pane;
        if (SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&pane)))) {
            ComPtr<IBackground> background;
            background.Attach(pane->get_Background());
            ComPtr<IDrawable> drawable;
            const char16_t* name = nullptr;
            if (background && SUCCEEDED(background.As(&drawable))) {
                if (FAILED(drawable->get_ClassText(&name))) name = nullptr;
                // Goes in at position 0 to keep the background as the first child, as the next
                // call expects.
                items->InsertItem(item, 0, ui::to_Wx(name ? name : u""), kBackgroundImage, kBackgroundImage,
                                  new DrawableItem(drawable.Get()));
            }
        }
    }
    wx()->Refresh();
}

// Puts the chosen object into the selected pane, or into the pane around the selection when that
// is no container. Applying the custom designer afterwards marks the design as edited by hand, and
// its success also refills the tree. A cancelled choice or a refused addition ends before that.
void CConfigDlg::OnInsertObject() {
    ComPtr<IDesignerManager> manager;
    if (FAILED(create_DesignerManager(manager)) || !manager) return;
    ComPtr<IDrawable> chosen;
    if (FAILED(manager->choose_Object(&chosen, context(), hwnd())) || !chosen) return;
    ComPtr<IPane> target = pane_Of(tree() ? tree()->GetSelection() : wxTreeItemId());
    if (!target) target = parent_Pane();
    if (!target || !target->add_Object(chosen.Get(), 0)) return;
    ComPtr<IDesigner> custom;
    if (SUCCEEDED(manager->find_Designer(&custom, &CLSID_CustomDesigner))) apply_Designer(custom.Get());
}

void CConfigDlg::OnInsertContainer() {
    ComPtr<IPane> target = pane_Of(tree() ? tree()->GetSelection() : wxTreeItemId());
    if (!target) target = parent_Pane();
    ComPtr<IPane> container;
    // new_Container() has already added the container to the target when it succeeds, so just the
    // designer mark remains to be applied.
    if (!target || FAILED(new_Container(&container, target.Get()))) return;
    ComPtr<IDesignerManager> manager;
    ComPtr<IDesigner> custom;
    if (SUCCEEDED(create_DesignerManager(manager)) &&
        SUCCEEDED(manager->find_Designer(&custom, &CLSID_CustomDesigner)))
        apply_Designer(custom.Get());
}

void CConfigDlg::OnDelete() {
    IDrawable* object = selected_Object();
    ComPtr<IPane> pane = parent_Pane();
    if (!object || !pane) return;
    // Applying a designer and opening or saving a file all go through the design holder, so it may
    // not be taken out of the design.
    if (answers<IDesignHolder>(object)) {
        ui::MessageBoxW(hwnd(), dialog_Text(kHolderNotDeleted), dialog_Text(kTemplate), MB_OK | MB_ICONERROR);
        return;
    }
    if (pane->remove_Object(object)) refill();
}

void CConfigDlg::OnMove(UINT command) {
    wxTreeCtrl* items = tree();
    // Holds a reference, because moving takes the object out of its pane, and reselect() still
    // needs it after the tree is rebuilt.
    ComPtr<IDrawable> object = selected_Object();
    ComPtr<IPane> pane = parent_Pane();
    if (!items || !object || !pane) return;
    const wxTreeItemId item = items->GetSelection();
    switch (command) {
        case kUp:
            move_Up(object.Get(), pane.Get());
            break;
        case kDown:
            move_Down(object.Get(), pane.Get());
            break;
        case kDemote:
            // With no container beside the object the sibling is null; demote_Object() then
            // returns an error before anything is removed.
            demote_Object(object.Get(), sibling_Pane(item).Get(), pane.Get());
            break;
        case kPromote:
            promote_Object(object.Get(), pane.Get(),
                           pane_Of(items->GetItemParent(items->GetItemParent(item))).Get());
            break;
        default:
            return;
    }
    // The rebuild drops the selection, so the moved object is selected again and can be moved
    // another step at once.
    refill();
    reselect(object.Get());
}

void CConfigDlg::OnChooseLayout() {
    if (!root_) return;
    ComPtr<IDesignerManager> manager;
    ComPtr<IDesigner> designer;
    if (FAILED(create_DesignerManager(manager)) ||
        FAILED(manager->choose_Designer(&designer, context(), hwnd())))
        return;
    apply_Designer(designer.Get());
}

// The root may be the holder itself; otherwise its pane is asked for the content. Null when there
// is no root or neither way finds one.
ComPtr<IUnknown> CConfigDlg::design_Holder() const {
    ComPtr<IUnknown> holder;
    if (!root_) return holder;
    ComPtr<IDesignHolder> own;
    if (SUCCEEDED(root_->QueryInterface(IID_PPV_ARGS(&own)))) return own;
    ComPtr<IPane> pane;
    if (SUCCEEDED(root_->QueryInterface(IID_PPV_ARGS(&pane)))) holder.Attach(pane->find_Content());
    return holder;
}

void CConfigDlg::apply_Designer(IDesigner* designer) {
    if (!designer) return;
    // The holder is found through root_, so this must come before root_ is reset. The two local
    // references keep it alive while the old design is let go.
    ComPtr<IUnknown> found = design_Holder();
    ComPtr<IDesignHolder> holder;
    if (!found || FAILED(found.As(&holder))) return;
    // The items point into the old design without holding it, so they go before its root is
    // released.
    if (wxTreeCtrl* items = tree()) items->DeleteAllItems();
    root_.Reset();
    ComPtr<IDrawable> root;
    if (SUCCEEDED(holder->apply(&root, designer)) && root) {
        root_ = root;
        refill();
    }
}

void CConfigDlg::OnHelp() {
    ComPtr<IHelpTarget> help;
    if (SUCCEEDED(get_HelpTarget(&help)) && help) help->show_Help(kTemplate, hwnd());
}

void CConfigDlg::show_TreeMenu(POINT at) {
    track_MenuResource(kTreeMenu, at, hwnd());
}

void CConfigDlg::on_BeginDrag(wxTreeEvent& event) {
    // The object and its item are both remembered: the object is what moves, the item later tells
    // which pane it came from.
    dragged_ = item_Object(event.GetItem());
    draggedItem_ = event.GetItem();
    // The tree control refuses a drag unless the handler allows it, so items without an object
    // cannot be dragged.
    if (dragged_) event.Allow();
}

// The item under the pointer is the target, and the pane around it receives the dragged object. A
// drop outside the items moves nothing, though the tree is still rebuilt and the object selected
// again.
void CConfigDlg::on_EndDrag(wxTreeEvent& event) {
    wxTreeCtrl* items = tree();
    ComPtr<IDrawable> source = dragged_;
    if (items && source && event.GetItem().IsOk() && draggedItem_.IsOk()) {
        drop_Object(item_Object(event.GetItem()), pane_Of(items->GetItemParent(event.GetItem())).Get(),
                    source.Get(), pane_Of(items->GetItemParent(draggedItem_)).Get());
    }
    refill();
    reselect(source.Get());
    dragged_ = nullptr;
    // refill() has deleted the item the drag began on, so its id is dropped.
    draggedItem_ = wxTreeItemId();
}

// Runs the design's own validation against a fresh report. A design that is missing or does not
// support validation counts as S_OK.
HRESULT CConfigDlg::validate_Design() {
    ComPtr<IUnknown> report;
    if (const HRESULT hr = new_Report(&report); FAILED(hr)) return hr;
    ComPtr<IValidate> validate;
    LONG flags = 0;
    HRESULT hr = S_OK;
    if (root_ && SUCCEEDED(root_->QueryInterface(IID_PPV_ARGS(&validate))))
        hr = validate->Validate(report.Get(), &flags);
    // The comparison is with S_OK rather than FAILED, so a success code such as S_FALSE also opens
    // the report.
    if (hr != S_OK) edit_Settings(report.Get());
    return hr;
}

HRESULT CConfigDlg::edit_Settings(IUnknown* object) {
    ComPtr<IConfigurable> configurable;
    // Hands over the design's root as the second argument, where OnConfigure() passes null.
    if (object && SUCCEEDED(object->QueryInterface(IID_PPV_ARGS(&configurable))))
        configurable->Configure(hwnd(), root_.Get(), reinterpret_cast<LONG_PTR>(context()));
    return E_FAIL;
}

// The caller receives a new reference. Without a design the result is E_INVALIDARG, the same as
// for a null pointer.
HRESULT CConfigDlg::get_Design(IDrawable** out) {
    if (!out) return E_INVALIDARG;
    *out = root_.Get();
    if (!*out) return E_INVALIDARG;
    (*out)->AddRef();
    return S_OK;
}

HRESULT CConfigDlg::new_Report(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IFamilyTree> family;
    if (const HRESULT hr = get_FamilyTree(&family); FAILED(hr)) return hr;
    ComPtr<IObjectFactory> factory;
    // The family tree doubles as the object factory here; a tree without that interface ends in
    // E_NOINTERFACE.
    if (FAILED(family.As(&factory))) return E_NOINTERFACE;
    return factory->create_Object(kReportId, out);
}

// Climbs from the object towards the top. At each level it tries the object itself, then the root
// its parent link names, then moves to the parent. A null object, a missing link or the end of the
// chain gives E_FAIL.
HRESULT CConfigDlg::lookup_Tree(IUnknown* object, IFamilyTree** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IUnknown> current = object;
    while (current) {
        if (SUCCEEDED(current->QueryInterface(IID_PPV_ARGS(out))) && *out) return S_OK;
        ComPtr<IParentLink> link;
        if (FAILED(current.As(&link))) break;
        if (SUCCEEDED(link->get_Root(out)) && *out) return S_OK;
        ComPtr<IUnknown> parent;
        if (FAILED(link->get_Parent(&parent))) break;
        current = parent;
    }
    return E_FAIL;
}

HRESULT CConfigDlg::get_FamilyTree(IFamilyTree** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // The tree passed to the constructor comes first, then one found from the design, then a new
    // one from the application context. The result stays in tree_, so later calls get the same
    // tree. A null root_ makes the lookup fail and leads to the new one.
    if (!tree_ && FAILED(lookup_Tree(root_.Get(), &tree_))) {
        CAppContext* app = get_AppContext();
        if (!app || FAILED(app->create_FamilyTree(&tree_))) return E_FAIL;
    }
    if (!tree_) return E_FAIL;
    *out = tree_.Get();
    (*out)->AddRef();
    return S_OK;
}

HRESULT CConfigDlg::move_ToPane(IUnknown* object, IPane* from, IPane* to) {
    if (!object || !from || !to) return E_INVALIDARG;
    // The container may hold the last reference.
    ComPtr<IUnknown> kept = object;
    if (!from->remove_Object(object)) return E_FAIL;
    // Returns 1 when the target took the object and 0 when it refused. Both pass SUCCEEDED, so a
    // caller has to compare the number.
    return to->add_Object(object, 0) ? 1 : 0;
}

HRESULT CConfigDlg::move_InPane(IUnknown* object, IPane* pane, int direction) {
    if (!object || !pane) return E_INVALIDARG;
    return pane->move_Object(object, direction) ? S_OK : E_FAIL;
}

HRESULT CConfigDlg::promote_Object(IUnknown* object, IPane* parent, IPane* grandparent) {
    return move_ToPane(object, parent, grandparent);
}

// The destination comes before the source here, the reverse of move_ToPane() and promote_Object();
// swapping the two panes would move the object the wrong way.
HRESULT CConfigDlg::demote_Object(IUnknown* object, IPane* sibling, IPane* parent) {
    return move_ToPane(object, parent, sibling);
}

HRESULT CConfigDlg::new_Container(IPane** out, IPane* pane) {
    if (!out || !pane) return E_FAIL;
    *out = nullptr;
    ComPtr<IDesignerManager> manager;
    ComPtr<IDrawable> container;
    if (FAILED(create_DesignerManager(manager)) || FAILED(manager->find_Object(&container, &CLSID_StdPane)) ||
        !container)
        return E_FAIL;
    // The pane takes the container before the caller sees it, so on success it is already part of
    // the design and out holds a further reference.
    if (!pane->add_Object(container.Get(), 0)) return E_FAIL;
    return container->QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CConfigDlg::drop_Object(IUnknown* target, IPane* targetPane, IUnknown* source, IPane* sourcePane) {
    // Checked before anything is removed. A drop on the top item has no target pane, since its
    // parent is the hidden root, and so leaves the design unchanged.
    if (!source || !target || !targetPane || !sourcePane) return E_INVALIDARG;
    // The source pane may hold the last reference, so the object is kept alive between removal and
    // insertion.
    ComPtr<IUnknown> kept = source;
    if (!sourcePane->remove_Object(source)) return 0;
    return targetPane->insert_Object(target, source) ? 1 : 0;
}

HRESULT CConfigDlg::query_ParentAs(IUnknown* object, REFIID iid, void** out) {
    ComPtr<IParentLink> link;
    if (!object || FAILED(object->QueryInterface(IID_PPV_ARGS(&link)))) return E_INVALIDARG;
    ComPtr<IUnknown> parent;
    // A successful call that yields no parent is turned into E_FAIL, so success means that a
    // parent was really asked for the interface.
    if (const HRESULT hr = link->get_Parent(&parent); FAILED(hr) || !parent) return FAILED(hr) ? hr : E_FAIL;
    return parent->QueryInterface(iid, out);
}

HRESULT CConfigDlg::get_HelpTarget(IHelpTarget** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IFamilyTree> family;
    if (const HRESULT hr = get_FamilyTree(&family); FAILED(hr)) return hr;
    return family->QueryInterface(IID_PPV_ARGS(out));
}

void CConfigDlg::file_Failed(const char* scope, HRESULT hr, const char16_t* path) {
    // An error balloon at the centre of the window, as the designer's message box shows it.
    ui::Balloon balloon;
    balloon.title = dialog_Text(kTemplate);
    balloon.text = format_String(kFileFailed, path ? path : u"");
    balloon.icon = ui::Balloon::Icon::error;
    balloon.owner = hwnd();
    if (wxWindow* window = wx()) {
        const wxSize size = window->GetClientSize();
        // The balloon points to the middle of the client area: for 400 by 300 pixels the anchor is
        // (200, 150).
        balloon.anchor = {size.x / 2, size.y / 2};
    }
    balloon.show();
    tavlog::log_Failure(get_NodeLogger(), CLogContext(scope, kSource, __LINE__), hr);
}

HRESULT CConfigDlg::DocumentFile::FileOpen(const char16_t* path, HWND owner) {
    ComPtr<IPane> pane;
    if (!window->root_ || FAILED(window->root_->QueryInterface(IID_PPV_ARGS(&pane))))
        return tavlog::log_Failure(get_NodeLogger(), CLogContext("CConfigDlg::FileOpen", kSource, __LINE__),
                                   E_NOINTERFACE, "Drawable does not support the IPane interface.");
    ComPtr<IUnknown> holder;
    holder.Attach(pane->find_Content());
    ComPtr<IDocumentFile> file;
    HRESULT hr = holder ? holder.As(&file) : E_NOINTERFACE;
    // The menu command passes a null path, which goes on as an empty text; a dropped file passes
    // its name.
    if (SUCCEEDED(hr)) hr = file->FileOpen(path ? path : u"", owner);
    if (FAILED(hr)) window->file_Failed("CConfigDlg::FileOpen", hr, path);
    // Loading can replace objects below the holder, so the tree is rebuilt from the same root_,
    // after a failure as well.
    window->refill();
    return hr;
}

// Reaches the document through the root pane's content, as FileOpen() does. Failures to save are
// shown in a balloon and logged, while a root that is not a pane is just logged.
HRESULT CConfigDlg::DocumentFile::FileSaveAs(const char16_t* path, HWND owner) {
    ComPtr<IPane> pane;
    if (!window->root_ || FAILED(window->root_->QueryInterface(IID_PPV_ARGS(&pane)))) {
        tavlog::log_Failure(get_NodeLogger(), CLogContext("CConfigDlg::FileSaveAs", kSource, __LINE__),
                            E_FAIL, "Drawable does not support the IPane interface.");
        return E_FAIL;
    }
    ComPtr<IUnknown> holder;
    holder.Attach(pane->find_Content());
    ComPtr<IDocumentFile> file;
    HRESULT hr = holder ? holder.As(&file) : E_NOINTERFACE;
    if (SUCCEEDED(hr)) hr = file->FileSaveAs(path, owner);
    if (FAILED(hr)) window->file_Failed("CConfigDlg::FileSaveAs", hr, path);
    return hr;
}

}  // namespace node
