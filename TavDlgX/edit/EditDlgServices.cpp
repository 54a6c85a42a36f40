// The user-interface services of the edit-dialog base: commands, help, menus, hints, icons, clipboard, drag
// and drop, the tree and its factory, and the persons a dialog shows.
#include <set>
#include <utility>
#include <vector>

#include "TavCore/record/attachments/CAttachmentCollector.h"
#include "TavDlgX/edit/CEditDlgBase.h"
#include "TavDlgX/edit/EditDlgLog.h"
#include "TavDlgX/edit/MessageStyles.h"
#include "TavDlgX/edit/PersonCollection.h"
#include "TavDlgX/edit/PersonData.h"
#include "general/GuiBridge.h"
#include "model/IFamilyTree.h"
#include "model/IMailSender.h"
#include "model/IObjectCollection.h"
#include "model/IParentLink.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "platform/com/ComObject.h"
#include "platform/com/clipboard.h"
#include "platform/com/enum.h"
#include "platform/ui/messages.h"
#include "platform/win/sync.h"

namespace {

// Works from three pointers the dialog holds: tree_, other_ and object_. Help and menus start at
// get_Tree, which climbs parent links to find the tree, and then ask that tree for the interface
// that does the work; create_Object does the same for its factory. ShowHint and send_Mail go on
// with a null window, while the other callers of get_Window give up without one. The person
// queries share persons_, which build_PersonCache fills on first use and drop_PersonCache empties.
// Drag and drop keeps state between calls: the registration, the dragged data and the frame that
// DragEnter puts up.
constexpr UINT kCommandMessage = 0x0111;  // WM_COMMAND
constexpr WPARAM kReturnKey = 0x0D;       // VK_RETURN

// The hint keys offered in this run.
std::set<std::u16string>& offered_Hints() {
    // Allocated once and never freed, so the set stays usable even while the process shuts down.
    static auto* keys = new std::set<std::u16string>;
    return *keys;
}

// Gives -1 for a null item, an object that is not a person, or a person whose id cannot be read.
// read_Ids stores that value like any other, so whoever compares ids must leave negative ones out.
LONG person_Id(IUnknown* item) {
    ComPtr<IPerson> person;
    LONG id = 0;
    if (!item || FAILED(item->QueryInterface(IID_PPV_ARGS(&person))) || FAILED(person->get_Id(&id)))
        return -1;
    return id;
}

// The person ids of a collection.
HRESULT read_Ids(IObjectCollection* persons, std::set<LONG>& ids) {
    LONG count = 0;
    HRESULT hr = persons->get_Count(&count);
    if (FAILED(hr)) return hr;
    // Items count from 1. An item that cannot be fetched is skipped, and repeated ids collapse in
    // the set: persons 4 and 4 plus an object that is no person give {-1, 4}.
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        if (SUCCEEDED(persons->get_Item(i, &item)) && item) ids.insert(person_Id(item.Get()));
    }
    return S_OK;
}

}  // namespace

// ---- tree and factory

HRESULT CEditDlgBase::find_Tree(IUnknown* object, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A parent chain that loops would never end: the depth is bounded.
    ComPtr<IUnknown> current = object;
    // Each round tries the object itself as a tree, then the root its link reports, then moves up
    // to the parent. A null object never enters the loop and ends in E_FAIL with a null result. On
    // success the caller owns the reference that Detach hands over.
    for (int depth = 0; current && depth < 64; ++depth) {
        ComPtr<IFamilyTree> tree;
        if (SUCCEEDED(current->QueryInterface(IID_PPV_ARGS(&tree))) && tree) {
            *out = static_cast<IUnknown*>(tree.Detach());
            return S_OK;
        }
        // An object with neither a tree interface nor a parent link is a dead end, so the search
        // stops instead of using up the remaining rounds.
        ComPtr<IParentLink> link;
        if (FAILED(current->QueryInterface(IID_PPV_ARGS(&link))) || !link) break;
        ComPtr<IFamilyTree> root;
        if (SUCCEEDED(link->get_Root(&root)) && root) {
            *out = static_cast<IUnknown*>(root.Detach());
            return S_OK;
        }
        // A parent call that succeeds with null makes current null, and the loop condition then
        // ends the search.
        ComPtr<IUnknown> parent;
        if (FAILED(link->get_Parent(&parent))) break;
        current = parent;
    }
    return E_FAIL;
}

// A tree given through set_Tree wins; after it comes the one reachable from other_, and last the
// one reachable from object_. A successful answer is never null and carries a reference the caller
// must release. A tree found by searching is not stored, so the next call searches again.
HRESULT CEditDlgBase::get_Tree(IUnknown** out) {
    if (!out) return E_POINTER;
    if (tree_) {
        *out = tree_.Get();
        tree_->AddRef();
        return S_OK;
    }
    if (SUCCEEDED(find_Tree(other_.Get(), out))) return S_OK;
    return find_Tree(object_.Get(), out);
}

// Null clears the stored tree although the answer is E_INVALIDARG; get_Tree then goes back to
// searching.
HRESULT CEditDlgBase::set_Tree(IUnknown* tree) {
    tree_ = tree;
    return tree ? S_OK : E_INVALIDARG;
}

HRESULT CEditDlgBase::create_Object(REFIID clsid, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IUnknown> tree;
    ComPtr<IObjectFactory> factory;
    // The dialog's own objects are asked for a factory only when there is no tree. A tree that
    // does not offer IObjectFactory ends in E_NOINTERFACE below, without trying them.
    if (SUCCEEDED(get_Tree(&tree)) && tree)
        tree->QueryInterface(IID_PPV_ARGS(&factory));
    else
        factory.Attach(static_cast<IObjectFactory*>(
            query_ObjectOrOther(com::iid_of<IObjectFactory>, object_.Get(), other_.Get())));
    if (!factory) {
        log_EditFailed("CEditDlgBase::create_Object");
        return E_NOINTERFACE;
    }
    return factory->create_Object(clsid, out);
}

HRESULT CEditDlgBase::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = nullptr;
    ComPtr<IStringable> source;
    // Attach takes the returned pointer over without adding a reference. When neither object
    // offers IStringable, source stays null and the method answers E_FAIL.
    source.Attach(static_cast<IStringable*>(
        query_ObjectOrOther(com::iid_of<IStringable>, object_.Get(), other_.Get())));
    return source ? source->get_String(text) : E_FAIL;
}

// ---- commands and help

HRESULT CEditDlgBase::OnCommand(UINT, WPARAM wparam, LPARAM lparam) {
    HWND window = nullptr;
    HRESULT hr = get_Window(&window);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::OnCommand", hr);
    LRESULT result = 0;
    // wparam and lparam go on unchanged, so the window sees the command as if it came from its own
    // menu or control. The result is read only after a successful send.
    hr = send_Message(window, kCommandMessage, wparam, lparam, &result);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::OnCommand", hr);
    // The window answers non-zero for a command it handled: that is S_OK, one it let pass is S_FALSE.
    return result ? S_OK : S_FALSE;
}

HRESULT CEditDlgBase::OnCommandUI(UINT id, BOOL* enabled, BOOL* checked) {
    if (!enabled || !checked) return E_POINTER;
    HWND window = nullptr;
    // The handle is not used further; asking for it makes the method fail as long as the dialog
    // has no window whose commands could be updated.
    HRESULT hr = get_Window(&window);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::OnCommandUI", hr);
    (void)update_Command(id, enabled, checked);  // a command without a button or item
    return S_OK;
}

HRESULT CEditDlgBase::get_Viewer(IHelpTarget** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IUnknown> tree;
    HRESULT hr = get_Tree(&tree);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::get_Viewer", hr);
    // No null check is needed, because get_Tree succeeds only with a tree. A tree without
    // IHelpTarget gives the code of its QueryInterface.
    return tree->QueryInterface(IID_PPV_ARGS(out));
}

namespace {
// Shared path of the help methods: it holds the viewer for the length of the call and logs under
// the caller's name when there is none. The code of the call itself goes back unlogged.
template <class Call>
HRESULT with_Viewer(CEditDlgBase& dialog, const char* name, Call call) {
    ComPtr<IHelpTarget> viewer;
    HRESULT hr = dialog.get_Viewer(&viewer);
    if (FAILED(hr)) return log_EditFailure(name, hr);
    return call(viewer.Get());
}
}  // namespace

HRESULT CEditDlgBase::set_HelpFile(const char16_t* name) {
    return with_Viewer(*this, "CEditDlgBase::set_HelpFile",
                       [&](IHelpTarget* v) { return v->set_HelpFile(name); });
}

HRESULT CEditDlgBase::search_Keyword(const char16_t* text, HWND window) {
    return with_Viewer(*this, "CEditDlgBase::search_Keyword",
                       [&](IHelpTarget* v) { return v->search_Keyword(text, window); });
}

HRESULT CEditDlgBase::show_Help(LONG helpId, HWND window) {
    return with_Viewer(*this, "CEditDlgBase::show_Help",
                       [&](IHelpTarget* v) { return v->show_Help(helpId, window); });
}

HRESULT CEditDlgBase::show_Topic(const char16_t* topic, HWND window) {
    return with_Viewer(*this, "CEditDlgBase::show_Topic",
                       [&](IHelpTarget* v) { return v->show_Topic(topic, window); });
}

// The dialog's resource id doubles as its help id: a dialog with id 120 asks for help 120, with
// its own window as the parent.
HRESULT CEditDlgBase::show_Help() {
    int id = 0;
    HRESULT hr = get_DialogId(&id);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::show_Help", hr);
    HWND window = nullptr;
    if (FAILED(hr = get_Window(&window))) return log_EditFailure("CEditDlgBase::show_Help", hr);
    return show_Help(static_cast<LONG>(id), window);
}

HRESULT CEditDlgBase::show_CtrlHelp(HWND control) {
    int id = 0;
    // The control's id is the help id here, and the control takes the place of the dialog window
    // in the call.
    HRESULT hr = get_WindowId(control, &id);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::show_CtrlHelp", hr);
    return show_Help(static_cast<LONG>(id), control);
}

// ---- menus

HRESULT CEditDlgBase::show_ContextMenu() {
    int menu = -1;
    HRESULT hr = get_MenuId(&menu);
    if (FAILED(hr)) return hr;
    // A dialog without a menu is no error: an id of 0 or below returns the success code of
    // get_MenuId and nothing opens.
    return menu > 0 ? FireOnMenu(menu) : hr;
}

HRESULT CEditDlgBase::FireOnMenu(int menuId) {
    int id = 0;
    HRESULT hr = get_DialogId(&id);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::FireOnMenu", hr);
    HWND window = nullptr;
    if (FAILED(hr = get_Window(&window))) return log_EditFailure("CEditDlgBase::FireOnMenu", hr);
    // The built menu is held here until on_Menu returns, so the sink can work with it for the
    // whole call.
    ComPtr<IUnknown> menu;
    if (FAILED(hr = create_MenuCommands(id, menuId, window, &menu)))
        return log_EditFailure("CEditDlgBase::FireOnMenu", hr);
    return on_Menu(menu.Get());
}

HRESULT CEditDlgBase::on_Menu(IUnknown* menu) {
    ComPtr<IUnknown> tree;
    HRESULT hr = get_Tree(&tree);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::FireOnMenu", hr);
    ComPtr<IMenuSink> sink;
    // The tree receives the menu; one that does not offer IMenuSink is answered with E_INVALIDARG.
    if (FAILED(tree->QueryInterface(IID_PPV_ARGS(&sink))) || !sink) return E_INVALIDARG;
    return sink->on_Menu(menu);
}

// ---- hints and control helpers

HRESULT CEditDlgBase::ShowHint(int controlId, int textId, const char16_t* key) {
    HWND control = nullptr;
    HRESULT hr = get_DlgItem(&control, controlId);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::ShowHint", hr);
    // The key is recorded only after the control was found, so a call that comes before the
    // control exists does not use the hint up. From the second call in the same run insert reports
    // false and the settings are not opened again.
    if (!key || !offered_Hints().insert(key).second) return S_OK;
    ComPtr<IProperties> store;
    if (FAILED(open_Settings(&store)) || !store) return S_OK;
    // From here on the section is open and must be closed by pop_Section on the way out, so no
    // return may be added in between.
    if (!store->push_Section(u"TavHint")) return S_OK;
    bool shown = false;
    store->read_Bool(key, &shown, false);
    // The stored flag carries over to later runs. In the first run it reads false, the hint shows
    // and true is written; in the next run the key is new to the set again, but the flag reads
    // true and nothing shows.
    if (!shown) {
        HWND window = nullptr;
        (void)get_Window(&window);  // null before the window exists
        show_Message(window, dlgx::kBalloonInformation, static_cast<UINT>(textId), nullptr);
        store->write_Bool(key, true);
    }
    store->pop_Section();
    return S_OK;
}

HRESULT CEditDlgBase::enable_Controls(bool enable, std::initializer_list<int> ids) {
    for (int id : ids) {
        // A zero ends the list early: {5, 0, 7} changes control 5 only. Ids without a control are
        // passed over, and the answer is S_OK either way.
        if (id == 0) break;
        HWND control = nullptr;
        if (SUCCEEDED(get_DlgItem(&control, id)) && control) (void)enable_Window(control, enable);
    }
    return S_OK;
}

LRESULT CEditDlgBase::notify_Parent(int code) {
    HWND window = nullptr;
    HRESULT hr = get_Window(&window);
    if (FAILED(hr)) return hr;
    int id = 0;
    if (FAILED(hr = get_WindowId(window, &id))) return hr;
    // The header lives on this stack frame and is valid only during the send, so the parent must
    // copy what it wants to keep.
    NMHDR header{window, static_cast<UINT_PTR>(id), static_cast<UINT>(code)};
    LRESULT result = 0;
    hr = send_Message(parent_Of(window), WM_NOTIFY, static_cast<WPARAM>(id),
                      reinterpret_cast<LPARAM>(&header), &result);
    // The caller gets either the parent's answer or a failure code through the same return value.
    return FAILED(hr) ? hr : result;
}

LRESULT CEditDlgBase::forward_Enter() {
    HWND window = nullptr;
    const HWND focus = get_FocusWindow();
    // The key goes on only to a focused control within this dialog, so Enter typed elsewhere is
    // left alone. A return of 0 can mean that nothing was sent or that the control itself answered
    // 0.
    if (!focus || FAILED(get_Window(&window)) || !is_Inside(window, focus)) return 0;
    LRESULT result = 0;
    return SUCCEEDED(send_Message(focus, WM_KEYDOWN, kReturnKey, 0, &result)) ? result : 0;
}

HRESULT CEditDlgBase::set_FocusCtrl(HWND* out, int id) {
    // Cleared before the lookup, so a missing control leaves null with the caller, who may also
    // pass no pointer at all.
    if (out) *out = nullptr;
    HWND control = nullptr;
    HRESULT hr = get_DlgItem(&control, id);
    if (FAILED(hr)) return hr;
    (void)focus_Control(control, false);  // a control that takes no focus is still found
    if (out) *out = control;
    return S_OK;
}

// ---- icons

int CEditDlgBase::get_IconInfo(int* id, HINSTANCE* module) {
    // The id is both returned and stored, and both pointers are optional: get_IconId uses the
    // return value, get_Icon the two outputs.
    const int icon = get_IconResource();
    if (module) *module = get_ResourceModule();
    if (id) *id = icon;
    return icon;
}

HRESULT CEditDlgBase::get_IconId(LONG* out) {
    if (!out) return E_POINTER;
    *out = get_IconInfo(nullptr, nullptr);
    return S_OK;
}

HRESULT CEditDlgBase::get_Icon(HICON* icon) {
    if (!icon) return E_POINTER;
    HINSTANCE module = nullptr;
    int id = -1;
    // A negative id stands for no icon and ends in E_FAIL with a null handle. LoadIconW returns a
    // shared icon, so callers must not destroy it.
    get_IconInfo(&id, &module);
    *icon = id < 0 ? nullptr : LoadIconW(module, MAKEINTRESOURCEW(static_cast<UINT_PTR>(id)));
    return *icon ? S_OK : E_FAIL;
}

HRESULT CEditDlgBase::CIconImage::get_Size(int* width, int* height) {
    if (!width || !height) return E_POINTER;
    *width = *height = 32;
    return S_OK;
}

HRESULT CEditDlgBase::CIconImage::draw(HDC dc, const RECT* bounds) {
    if (!dc || !bounds) return E_INVALIDARG;
    HICON icon = nullptr;
    // The owner is asked at each draw, so nothing here has to be refreshed when the dialog's icon
    // changes.
    if (FAILED(owner_->get_Icon(&icon))) return E_FAIL;
    return gdi::draw_IconSquare(dc, *bounds, icon) ? S_OK : E_FAIL;
}

// ---- clipboard

HRESULT CEditDlgBase::copy() {
    ComPtr<ISelection> selection;
    // Having nothing to copy is not a failure: no selection, no selected person or no person
    // manager returns S_OK and leaves the clipboard as it was.
    if (FAILED(QueryInterface(IID_PPV_ARGS(&selection))) || !selection) return S_OK;
    ComPtr<IPerson> person;
    if (FAILED(selection->get_Selected(IID_PPV_ARGS(&person))) || !person) return S_OK;
    ComPtr<IPersonManager> manager;
    if (FAILED(get_Object(IID_PPV_ARGS(&manager))) || !manager) return S_OK;
    ComPtr<IUnknown> tree;
    // Without a tree the list itself stands for it in the clip.
    (void)find_Tree(manager.Get(), &tree);
    PersonClip clip;
    // Tree tokens are counted from 1 within one process, so the same number can mean another tree
    // elsewhere. The process id beside it tells which count the token belongs to.
    clip.processId = GetCurrentProcessId();
    clip.treeToken = tree_Token(tree ? tree.Get() : static_cast<IUnknown*>(manager.Get()));
    person->get_Id(&clip.personId);
    ComPtr<IDataObject> data;
    if (FAILED(create_PersonData(clip, &data))) return S_OK;
    // The desktop clipboard when there is a display; else the process's own.
    ui::IGuiServices* gui = general::get_Gui();
    // The system clipboard call is made when there is no GUI service or when that service fails.
    // OleSetClipboard takes its own reference, so data may be released on return.
    if (!gui || FAILED(gui->set_Clipboard(data.Get()))) OleSetClipboard(data.Get());
    return S_OK;
}

// ---- drag and drop

HRESULT CEditDlgBase::get_DropFormats(const CLIPFORMAT** out) {
    // The list ends with 0, and here that is its only entry, so DragEnter finds no format and
    // leaves the effect at none. It is static because the caller receives a bare pointer to it.
    static const CLIPFORMAT none[] = {0};
    if (!out) return E_POINTER;
    *out = none;
    return S_OK;
}

HRESULT CEditDlgBase::get_DropHelper(IDropTargetHelper** out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

HRESULT CEditDlgBase::get_DragHelper(IDragSourceHelper** out) {
    if (out) *out = nullptr;
    return E_FAIL;
}

HRESULT CEditDlgBase::register_DragDrop(bool enable) {
    if (enable) {
        // Registering twice is harmless to the caller: OLE refuses a second target on the same
        // window, so the call stops here instead.
        if (dropRegistered_) return S_OK;
        dropRegistrar_ = nullptr;
        ComPtr<IDropRegistrar> registrar;
        // A registrar takes precedence over the window. Once one is found its answer is final, and
        // a failure does not fall through to RegisterDragDrop.
        if (SUCCEEDED(get_DropRegistrar(&registrar)) && registrar) {
            const HRESULT hr = registrar->register_DropTarget();
            // Only a registration that took is revoked later; a failed one may be tried again.
            if (SUCCEEDED(hr)) {
                dropRegistrar_ = std::move(registrar);
                dropWindow_ = nullptr;
                dropRegistered_ = true;
            }
            return hr;
        }
        HWND window = nullptr;
        HRESULT hr = get_Window(&window);
        if (FAILED(hr)) return log_EditFailure("CEditDlgBase::register_DragDrop", hr);
        hr = RegisterDragDrop(window, static_cast<IDropTarget*>(this));
        if (SUCCEEDED(hr)) {
            // Kept so that the revoke goes to the very window that was registered, without asking
            // get_Window again.
            dropWindow_ = window;
            dropRegistered_ = true;
        }
        return hr;
    }
    if (!dropRegistered_) return S_OK;
    dragData_ = nullptr;
    // The flag falls before the revoke, so a revoke that fails is not repeated by the next call.
    // dropRegistrar_ and dropWindow_ must stay until after it, because they decide which of the
    // two ways is taken.
    dropRegistered_ = false;
    const HRESULT hr = dropRegistrar_ ? dropRegistrar_->revoke_DropTarget() : RevokeDragDrop(dropWindow_);
    dropRegistrar_ = nullptr;
    dropWindow_ = nullptr;
    return hr;
}

// The argument is not read; each call flips trackShown_. Calls must therefore come in pairs, as
// DragEnter and DragLeave make them. Without a window or client area the method returns before the
// flip, so the state stays as it was.
HRESULT CEditDlgBase::draw_TrackRect(bool) {
    HWND window = nullptr;
    HRESULT hr = get_Window(&window);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::draw_TrackRect", hr);
    if (FAILED(hr = get_ClientRect(&trackRect_))) return log_EditFailure("CEditDlgBase::draw_TrackRect", hr);
    // A second call takes the frame away again.
    trackShown_ = !trackShown_;
    hr = show_TrackRect(trackRect_, trackShown_);
    return FAILED(hr) ? log_EditFailure("CEditDlgBase::draw_TrackRect", hr) : S_OK;
}

HRESULT CEditDlgBase::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
    if (!effect) return E_POINTER;
    // The reference is held until DragLeave, Drop or the end of the registration lets it go.
    dragData_ = data;
    draw_TrackRect(true);
    const CLIPFORMAT* formats = nullptr;
    *effect = DROPEFFECT_NONE;
    if (data && SUCCEEDED(get_DropFormats(&formats)) && formats)
        for (; *formats; ++formats) {
            FORMATETC format{*formats, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
            // Compared with S_OK itself, because S_FALSE would also count as success under
            // SUCCEEDED. The first match settles the effect, so the order of the list does not
            // change the result.
            if (data->QueryGetData(&format) == S_OK) {
                *effect = DROPEFFECT_LINK;
                break;
            }
        }
    return S_OK;
}

HRESULT CEditDlgBase::DragOver(DWORD, POINTL, DWORD* effect) {
    return effect ? S_OK : E_POINTER;
}

HRESULT CEditDlgBase::DragLeave() {
    dragData_ = nullptr;
    return draw_TrackRect(false);
}

HRESULT CEditDlgBase::Drop(IDataObject*, DWORD, POINTL, DWORD* effect) {
    dragData_ = nullptr;
    // Needed because draw_TrackRect flips the frame: without the check, a drop while no frame is
    // up would draw one. Both this and the release above come before the pointer check, so a null
    // effect still ends the drag.
    if (trackShown_) draw_TrackRect(false);
    if (!effect) return E_POINTER;
    *effect = DROPEFFECT_NONE;
    return S_OK;
}

// ---- display and mail

HRESULT CEditDlgBase::display_Object(REFIID iid, IUnknown* object) {
    ComPtr<IUnknown> tree;
    // Without a second object from the caller, the tree takes that place in the longer form.
    const HRESULT hr = get_Tree(&tree);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::display_Object", hr);
    return display_Object(iid, object, tree.Get());
}

HRESULT CEditDlgBase::display_Object(REFIID iid, IUnknown* object, IUnknown* other) {
    HWND window = nullptr;
    HRESULT hr = get_Window(&window);
    if (FAILED(hr)) return log_EditFailure("CEditDlgBase::display_Object", hr);
    ComPtr<IUnknown> context;
    // Window and context are both required here, unlike in send_Mail, which goes on without
    // either.
    if (FAILED(hr = get_Context(&context))) return log_EditFailure("CEditDlgBase::display_Object", hr);
    return display_Entry(iid, object, other, context.Get(), window);
}

HRESULT CEditDlgBase::send_Mail(IUnknown* object) {
    ComPtr<IUnknown> created;
    HRESULT hr = create_Object(com::iid_of<IMailSender>, &created);
    if (FAILED(hr)) return hr;
    ComPtr<IMailSender> mail;
    // A factory that succeeds without an object leaves hr at success, so the failure has to be
    // supplied here as E_FAIL.
    if (!created || FAILED(hr = created->QueryInterface(IID_PPV_ARGS(&mail))))
        return FAILED(hr) ? hr : E_FAIL;
    ComPtr<IEditDialog> editor;
    // A sender that refuses the object would send a mail without it.
    if (SUCCEEDED(created->QueryInterface(IID_PPV_ARGS(&editor))) && editor &&
        FAILED(hr = editor->set_Objects(object, other_.Get())))
        return hr;
    // IConfigurable is required, whereas a sender without IEditDialog is accepted and simply gets
    // no objects.
    ComPtr<IConfigurable> settings;
    if (FAILED(hr = created->QueryInterface(IID_PPV_ARGS(&settings))) || !settings)
        return FAILED(hr) ? hr : E_NOINTERFACE;
    HWND window = nullptr;
    (void)get_Window(&window);  // null before the window exists
    // Configure receives the context as a plain number, which holds no reference; this pointer
    // keeps the object alive during the call.
    ComPtr<IUnknown> context;
    (void)get_Context(&context);  // null without a context
    // Cancelled settings send nothing.
    if (!settings->Configure(window, other_.Get(), reinterpret_cast<LONG_PTR>(context.Get()))) return E_FAIL;
    return mail->send();
}

// ---- persons

HRESULT CEditDlgBase::build_PersonCache() {
    if (persons_) return S_OK;
    // Made before anything can go wrong, so a dialog without a person manager ends with an empty
    // map, not a null one. Callers rely on this when they use persons_ unchecked after success.
    // The empty result also stays until drop_PersonCache, so a manager that appears later is not
    // noticed before then.
    persons_ = std::make_unique<std::map<LONG, ComPtr<IPerson>>>();
    ComPtr<IPersonManager> manager;
    if (FAILED(QueryInterface(IID_PPV_ARGS(&manager))) || !manager) return S_OK;
    ComPtr<IObjectCollection> persons;
    if (FAILED(manager->get_Persons(&persons)) || !persons) return S_OK;
    LONG count = 0;
    persons->get_Count(&count);
    for (LONG i = 1; i <= count; ++i) {
        ComPtr<IUnknown> item;
        ComPtr<IPerson> person;
        LONG id = 0;
        // Persons without a readable id are left out, and emplace keeps the first of several with
        // the same id: ids 7, 3, 7 leave two entries, with the first person 7.
        if (SUCCEEDED(persons->get_Item(i, &item)) && item &&
            SUCCEEDED(item->QueryInterface(IID_PPV_ARGS(&person))) && SUCCEEDED(person->get_Id(&id)))
            persons_->emplace(id, person);
    }
    return S_OK;
}

HRESULT CEditDlgBase::get_Persons(IObjectCollection** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    HRESULT hr = build_PersonCache();
    if (FAILED(hr)) return hr;
    // The map is ordered by id, so the collection lists persons by ascending id and not in the
    // manager's order.
    std::vector<ComPtr<IPerson>> persons;
    for (const auto& entry : *persons_)
        persons.push_back(entry.second);
    // A copy of the cache, so that dropping the cache leaves the collection whole; it holds the dialog.
    return com::create_object<CPersonCollection>(out, std::move(persons), static_cast<IEditDialog*>(this));
}

HRESULT CEditDlgBase::get_Attachments(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    // A cache made only for this list goes with it: its persons belong to the tree and must not outlive it.
    const bool cached = persons_ != nullptr;
    // Whether a cache existed had to be noted before this call, since afterwards persons_ is set
    // in either case.
    HRESULT hr = build_PersonCache();
    if (FAILED(hr)) return hr;
    ComPtr<CAttachmentCollector> collector;
    if (SUCCEEDED(hr = create_AttachmentCollector(&collector))) {
        // A person without attachments adds nothing.
        for (const auto& entry : *persons_)
            collector->add(entry.second.Get());
        hr = collector->get_Attachments(out);
    }
    // Reached also when the collector could not be made, so a cache built for this call does not
    // stay behind after a failure.
    if (!cached) drop_PersonCache();
    return hr;
}

HRESULT CEditDlgBase::drop_PersonCache() {
    persons_.reset();
    return S_OK;
}

// The list ends with a null pointer, and one match is enough. Both answers are success codes, so
// callers must compare with S_OK instead of using SUCCEEDED.
HRESULT CEditDlgBase::contains_Person(IPerson* const* persons) {
    // No list names no person: none of them is shown.
    if (!persons) return S_FALSE;
    HRESULT hr = build_PersonCache();
    if (FAILED(hr)) return hr;
    for (; *persons; ++persons) {
        LONG id = 0;
        if (SUCCEEDED((*persons)->get_Id(&id)) && persons_->count(id)) return S_OK;
    }
    return S_FALSE;
}

HRESULT CEditDlgBase::share_Persons(IObjectCollection* first, IObjectCollection* second) {
    if (!first || !second) return E_INVALIDARG;
    std::set<LONG> a, b;
    HRESULT hr = read_Ids(first, a);
    if (FAILED(hr) || FAILED(hr = read_Ids(second, b))) return hr;
    // Walking the smaller set keeps the lookups few: 2 ids against 500 take at most 2. Equal sizes
    // walk the first.
    const auto& smaller = a.size() <= b.size() ? a : b;
    const auto& larger = a.size() <= b.size() ? b : a;
    // Negative ids are skipped because -1 marks an unreadable person: {-1, 4} and {-1, 9} have no
    // person in common and give S_FALSE.
    for (LONG id : smaller)
        if (id >= 0 && larger.count(id)) return S_OK;
    return S_FALSE;
}
