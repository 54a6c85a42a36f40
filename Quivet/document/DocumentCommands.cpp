// The document's commands: export, compress into a ZIP package, the Ghostscript settings, undo and redo with
// the entries of their drop-down lists, and plug-ins applied to the document's tree.
#include "Pixelon/base/GeneralRef.h"
#include "Quivet/app/QuivetModule.h"
#include "Quivet/document/CQuivetDoc.h"
#include "Quivet/document/FilePrompts.h"
#include "Quivet/document/MainFrameLink.h"
#include "Quivet/services/CServiceObject.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "model/IConfigurable.h"
#include "model/IDocumentFile.h"
#include "model/IEditDialog.h"
#include "model/IExport.h"
#include "model/IFamilyTree.h"
#include "model/IMessageNotify.h"
#include "model/IObjectFactory.h"
#include "model/IObjectSnapshot.h"
#include "model/IPluginManager.h"
#include "model/ITreeClass.h"
#include "model/IUndoManager.h"
#include "platform/ui/StandardCommands.h"
#include "streams/stringable.h"

namespace quivet {

namespace {

constexpr UINT kExport = 16743;
constexpr UINT kCompress = 16742;
constexpr UINT kGhostscript = 32902;
constexpr UINT kUndo = ui::commands::kEditUndo;
constexpr UINT kRedo = ui::commands::kEditRedo;
// The ids that history_ hands out must lie in this range, or their menu items reach neither
// execute nor update. The two ends are 256 apart.
constexpr UINT kFirstHistory = 16819;
constexpr UINT kLastHistory = 17075;
constexpr UINT kArchiveWritten = 4654;
// An information box that the frame's message listeners hear of too.
constexpr DWORD kArchiveBox = 0x20000040;
// The settings object of the Ghostscript output.
constexpr IID kGhostscriptSettings = com::make_guid("5435F7A8-56E7-4C0D-BB5F-801D28562C41");

// The factory's object of the interface `iid`, asked for T.
template <class T>
HRESULT create_From(IUnknown* tree, REFIID iid, ComPtr<T>& out) {
    // Each step runs only if the one before it succeeded. A null tree ends as E_POINTER, and a
    // factory that reports success without an object ends as E_FAIL, so a caller that sees success
    // can use `out` without a further check.
    ComPtr<IObjectFactory> factory;
    HRESULT hr = tree ? tree->QueryInterface(IID_PPV_ARGS(&factory)) : E_POINTER;
    ComPtr<IUnknown> made;
    if (SUCCEEDED(hr)) hr = factory->create_Object(iid, &made);
    if (SUCCEEDED(hr)) hr = made ? made.As(&out) : E_FAIL;
    return hr;
}

}  // namespace

// The handlers capture this document and look at tree_ and undo_ when they run, not when they are
// added. Registering them before a tree is loaded is therefore fine, but the map must not call
// them once the document is gone.
void CQuivetDoc::add_Commands() {
    ui::CommandMap& map = commands();
    map.on(kExport, [this] { OnFileExport(); });
    map.on_update(kExport, [this](ui::CmdUI& state) {
        MainFrameLink* frame = nullptr;
        // A missing main frame counts as not busy, so export then depends on the tree alone.
        const bool busy = SUCCEEDED(get_MainFrame(&frame)) && frame->is_Busy();
        state.Enable(!busy && tree_ != nullptr);
    });
    map.on(kCompress, [this] { compress_File(tree_.Get()); });
    map.on_update(kCompress, [this](ui::CmdUI& state) { state.Enable(tree_ != nullptr); });
    map.on(kGhostscript, [this] { OnGhostScript(); });
    map.on(kUndo, [this] {
        if (undo_) undo_->undo_To(nullptr);
    });
    map.on(kRedo, [this] {
        if (undo_) undo_->redo_To(nullptr);
    });
    // The count stays 0 without an undo manager, which greys both buttons. The update handlers
    // below each keep their own copy of this lambda, because the local one ends with the method.
    const auto steps = [this](bool undo) {
        LONG count = 0;
        if (undo_) undo ? undo_->get_UndoCount(&count) : undo_->get_RedoCount(&count);
        return count;
    };
    map.on_update(kUndo, [steps](ui::CmdUI& state) { state.Enable(steps(true) > 0); });
    map.on_update(kRedo, [steps](ui::CmdUI& state) { state.Enable(steps(false) > 0); });
    map.on_range(kFirstHistory, kLastHistory, [this](UINT id) { history_.execute(id); });
    map.on_update(kFirstHistory, kLastHistory, [this](ui::CmdUI& state) { history_.update(state); });
}

// `out` is cleared before the undo manager is checked, so a caller that gets E_FAIL holds null and
// not an old pointer.
HRESULT CQuivetDoc::get_UndoHistory(bool undo, IObjectSnapshot** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!undo_) return E_FAIL;
    return undo ? undo_->get_UndoList(out) : undo_->get_RedoList(out);
}

// Any button other than kUndo is treated as redo. The map is reset before the list is fetched, so
// items of the previous drop-down lose their entries even when this returns 0.
int CQuivetDoc::fill_HistoryMenu(UINT button, HMENU popup) {
    history_.reset();
    ComPtr<IObjectSnapshot> entries;
    LONG count = 0;
    if (FAILED(get_UndoHistory(button == kUndo, &entries)) || FAILED(entries->get_Count(&count))) return 0;
    int added = 0;
    for (LONG index = 0; index < count; ++index) {
        ComPtr<IUnknown> item;
        ComPtr<ICommandItem> entry;
        // An item that is no command is passed over and uses up no id: if the second of three is
        // such an item, two are added with neighbouring ids. A refusal by add_Entry ends the loop
        // instead, since a used-up range would refuse all the later ones too.
        if (FAILED(entries->get_Item(&item, index)) || !item || FAILED(item.As(&entry))) continue;
        if (!history_.add_Entry(popup, entry.Get())) break;
        ++added;
    }
    return added;
}

void CQuivetDoc::OnFileExport() {
    CLogMethod method(doc_Logger(), "CQuivetDoc::OnFileExport", __FILE__, __LINE__);
    ComPtr<IExport> exporter;
    if (!tree_ || FAILED(tree_.As(&exporter))) return;
    // The services travel as a plain number, so the receiver must turn it back into exactly the
    // pointer type that was put in, an IUnknown*. Going through IHostServices first fixes which
    // base of the services object that pointer refers to.
    IUnknown* services = static_cast<IHostServices*>(&get_Services());
    // The exporters report what goes wrong themselves.
    (void)exporter->Export(nullptr, reinterpret_cast<LONG_PTR>(services), main_Window());
}

// Asks for the archive's path and then writes it with the other overload. The suggested name comes
// from tree_, even if `tree` is another object. A cancelled prompt leaves by the failure branch,
// so nothing is written.
HRESULT CQuivetDoc::compress_File(IUnknown* tree) {
    std::u16string path;
    const HRESULT hr = get_CompressFileName(path);
    if (FAILED(hr)) return log_Failure("CQuivetDoc::compress_File", hr);
    return compress_File(path.c_str(), tree);
}

HRESULT CQuivetDoc::get_CompressFileName(std::u16string& path) {
    path.clear();
    if (!tree_) return E_INVALIDARG;
    ComPtr<ITreeClass> treeClass;
    ComPtr<IStringable> named;
    if (FAILED(tree_.As(&treeClass)) || FAILED(tree_.As(&named))) return E_FAIL;
    const char16_t* folder = nullptr;
    // A folder that cannot be had is no obstacle, only a shorter suggestion; a failing name ends
    // the method.
    if (FAILED(treeClass->get_Folder(&folder))) folder = nullptr;
    const char16_t* name = nullptr;
    const HRESULT hr = named->get_String(&name);
    if (FAILED(hr)) return log_Failure("CQuivetDoc::get_CompressFileName", hr);
    // A tree never saved has no folder: the dialog's own folder is offered then.
    std::u16string initial = folder && *folder ? std::u16string(folder) + u"/" : std::u16string();
    // Folder "/home/trees" and name "Family" give "/home/trees/Family.zip"; without a folder it is
    // just "Family.zip".
    initial += std::u16string(name ? name : u"") + u".zip";
    pixelon::GeneralRef general;
    if (general) general->normalize_Path(initial.data());
    // The path is normalized in place, inside the string's own buffer, and may come out shorter.
    // The string would still carry its old length, so it is cut at the terminator before the
    // prompt gets it.
    initial.resize(std::char_traits<char16_t>::length(initial.c_str()));
    return prompt_ArchivePath(initial, main_Window(), path);
}

HRESULT CQuivetDoc::compress_File(const char16_t* path, IUnknown* tree) {
    CLogMethod method(doc_Logger(), "CQuivetDoc::compress_File", __FILE__, __LINE__);
    ComPtr<IDocumentFile> file;
    // A tree that cannot save files writes no archive; that is a failure, not a success.
    if (!tree || FAILED(tree->QueryInterface(IID_PPV_ARGS(&file))))
        return log_Failure("CQuivetDoc::compress_File", E_NOINTERFACE);
    // The tree packs the family file with its media because the path ends in ".zip".
    HRESULT hr = file->FileSaveAs(path, main_Window());
    if (FAILED(hr)) return log_Failure("CQuivetDoc::compress_File", hr);

    ComPtr<IUnknown> inner;
    ComPtr<IMessageNotify> notify;
    // Without an inner frame `notify` stays null and the box is still shown, only with no
    // listeners to tell.
    if (SUCCEEDED(get_InnerFrame(&inner)) && inner) inner.As(&notify);
    TavMessageBoxW(notify.Get(), get_OwnerWindow(), kArchiveBox, kArchiveWritten, path);

    // The archive's folder in the desktop's file manager: the folder goes to the opener as one argument,
    // never through a command line.
    pixelon::GeneralRef general;
    // The archive is already written here. Whatever goes wrong with showing its folder is at most
    // logged, and the result stays S_OK.
    if (general) {
        const std::u16string full = general->get_FullPathName(path);
        const char16_t* folder = general->get_FolderOrDot(full.c_str());
        if (folder && !general->shell_Open(folder))
            tavlog::log_Failed(doc_Logger(), CLogContext("CQuivetDoc::compress_File", __FILE__, __LINE__));
    }
    return S_OK;
}

// Looks up a plug-in by class id and runs it. The plug-in manager comes from the factory of tree_,
// so without a tree this fails with E_POINTER before any search. A search that succeeds but finds
// nothing is turned into E_FAIL, so apply_FoundPlugin is not reached with null from here.
HRESULT CQuivetDoc::apply_Plugin(const GUID& classId, IUnknown* object, LONG_PTR argument, HWND window) {
    CLogMethod method(doc_Logger(), "CQuivetDoc::apply_Plugin", __FILE__, __LINE__);
    ComPtr<IPluginManager> manager;
    HRESULT hr = create_From(tree_.Get(), IID_IPluginManager, manager);
    if (FAILED(hr)) return log_Failure("CQuivetDoc::apply_Plugin", hr);
    ComPtr<IPluginFilter> plugin;
    hr = manager->find_Plugin(&plugin, &classId, window);
    if (SUCCEEDED(hr) && !plugin) hr = E_FAIL;
    if (FAILED(hr)) return log_Failure("CQuivetDoc::apply_Plugin", hr);
    return apply_FoundPlugin(plugin.Get(), object, argument, window);
}

HRESULT CQuivetDoc::apply_FoundPlugin(IUnknown* plugin, IUnknown* object, LONG_PTR argument, HWND window) {
    if (!plugin) return E_POINTER;
    ComPtr<IEditDialog> dialog;
    // A plug-in that takes no such object starts without it; its run is given the object anyway.
    if (SUCCEEDED(plugin->QueryInterface(IID_PPV_ARGS(&dialog)))) (void)dialog->set_Objects(nullptr, object);
    // The order decides for a plug-in that offers both interfaces: it runs as a tree filter on the
    // whole tree, and `object` then reaches it only through set_Objects above.
    ComPtr<ITreeFilter> treeFilter;
    if (SUCCEEDED(plugin->QueryInterface(IID_PPV_ARGS(&treeFilter))))
        return apply_TreeFilter(treeFilter.Get(), argument, window);
    ComPtr<IObjectFilter> objectFilter;
    if (SUCCEEDED(plugin->QueryInterface(IID_PPV_ARGS(&objectFilter))))
        return apply_Plugin(objectFilter.Get(), object, argument, window);
    return E_NOINTERFACE;
}

// Runs a filter on one object. It is the object, not the filter, that is asked for IConfigurable
// and configured first; an object without that interface, or a null one, never gets to the filter.
HRESULT CQuivetDoc::apply_Plugin(IObjectFilter* filter, IUnknown* object, LONG_PTR argument, HWND window) {
    if (!filter) return E_INVALIDARG;
    ComPtr<IConfigurable> settings;
    HRESULT hr = object ? object->QueryInterface(IID_PPV_ARGS(&settings)) : E_POINTER;
    // Configure answers with a truth value, not an HRESULT, so false is translated to E_FAIL here
    // and the filter is not applied.
    if (SUCCEEDED(hr) && !settings->Configure(window, tree_.Get(), argument)) hr = E_FAIL;
    if (FAILED(hr)) return log_Failure("CQuivetDoc::apply_Plugin", hr);
    return filter->apply(object, tree_.Get(), argument, window);
}

// Unlike the object filter, a tree filter has no Configure step here; its own result goes straight
// back to the caller.
HRESULT CQuivetDoc::apply_TreeFilter(ITreeFilter* filter, LONG_PTR argument, HWND window) {
    if (!filter) return E_INVALIDARG;
    return filter->apply(tree_.Get(), argument, window);
}

void CQuivetDoc::OnGhostScript() {
    CLogMethod method(doc_Logger(), "CQuivetDoc::OnGhostScript", __FILE__, __LINE__);
    ComPtr<IFamilyTree> tree;
    HRESULT hr = get_Tree(&tree);
    if (FAILED(hr)) {
        log_Failure("CQuivetDoc::OnGhostScript", hr);
        return;
    }
    ComPtr<IConfigurable> settings;
    hr = create_From(tree.Get(), kGhostscriptSettings, settings);
    if (FAILED(hr)) {
        log_Failure("CQuivetDoc::OnGhostScript", hr);
        return;
    }
    // The answer of Configure is dropped because nothing follows that depends on it.
    settings->Configure(main_Window(), tree.Get(), 0);
}

}  // namespace quivet
