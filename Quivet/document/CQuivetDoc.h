// The document of one family file. It owns the family tree, made through the application context when it
// is first needed; opening and saving go through the tree's IDocumentFile, never through the framework's
// archive. Around the tree it keeps the modified state (" *" after the name) and connects the tree's events
// to its own inner component and to the main frame. Its commands (export, compress, plug-ins, Ghostscript
// settings, undo and redo with their histories) are a stop on the frame's command route.
#pragma once

#include <wx/docview.h>

#include <string>

#include "Quivet/document/HistoryMenuMap.h"
#include "Quivet/document/HistoryMenuSource.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Commands.h"
#include "platform/win/types.h"

struct IFamilyTree;
struct IHelpTarget;
struct IObjectFilter;
struct IObjectSnapshot;
struct ITreeFilter;
struct IUndoManager;
namespace common {
struct IAdviseList;
}

namespace quivet {

class CDocInnerFrame;
class MainFrameLink;

class CQuivetDoc : public wxDocument, public ui::CommandTarget, public quivet::HistoryMenuSource {
public:
    CQuivetDoc();
    ~CQuivetDoc() override;

    // Framework steps.
    bool OnNewDocument() override;
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveDocument(const wxString& path) override;
    bool OnCloseDocument() override;
    // Refused while the main frame is busy: the running work may still use the document.
    bool Close() override;
    // Save writes a file that has a name under that name; Save As, and Save of a new document, ask for the
    // name first, pre-filled with the current path.
    bool Save() override;
    bool SaveAs() override;

    // Makes sure the tree exists (with its connections and undo manager).
    HRESULT AssertTree();
    // Makes the tree the document's: connects it and takes its undo manager.
    HRESULT attach_Tree(ComPtr<IFamilyTree> tree);
    // The tree with a reference; null and E_FAIL when it cannot be made.
    HRESULT get_Tree(IFamilyTree** out);
    HRESULT get_HelpTarget(IHelpTarget** out);
    HRESULT connect_Tree();
    HRESULT update_DlgBars(int activate);
    HRESULT reset_Object();
    // The modified flag, with " *" after the title while it is set.
    HRESULT set_Modified(int flag);
    // S_OK when the person (or both partners of the family) belong to this document's tree.
    HRESULT has_Person(IUnknown* person);
    HRESULT has_Family(IUnknown* family);

    HRESULT get_MainFrame(MainFrameLink** out);
    HRESULT get_InnerFrame(IUnknown** out);
    HRESULT get_DlgBar(int index, IUnknown** out);
    HRESULT done_DlgBars();
    HRESULT begin_Busy();
    HRESULT end_Busy();

    // A new view of the kind (0 chart to 6 picture) in a page of its own, given the tree, the mode and the
    // objects; the view's edit-dialog part in `out` when asked. Defined with the view classes.
    HRESULT OnNewView(int kind, int mode, IUnknown* object, IUnknown* other, IUnknown* tree, IUnknown** out);

    // The window that owns the document's messages: the first view's, else the main window.
    HWND get_OwnerWindow() const;
    // The document whose tree the dialog bars show; null after any document closed.
    static CQuivetDoc* bars_Document();
    // The program's top-level window; null before it exists.
    static HWND main_Window();

    // Document commands.
    // The undo manager's undo list (undo set) or redo list. E_INVALIDARG for a null out; E_FAIL without an
    // undo manager.
    HRESULT get_UndoHistory(bool undo, IObjectSnapshot** out);
    // The undo (57643) or redo (57644) button's drop-down: one item per entry of that history, each with the
    // next id of the document's history range.
    int fill_HistoryMenu(UINT button, HMENU popup) override;
    // Asks for the archive's name, then compresses into it.
    HRESULT compress_File(IUnknown* tree);
    // Saves the tree as a ZIP package with its media, tells the user and opens the archive's folder.
    // E_NOINTERFACE for a tree that cannot save files.
    HRESULT compress_File(const char16_t* path, IUnknown* tree);
    // The archive's name the user chose, offered as the family file's folder and the tree's name with ".zip".
    HRESULT get_CompressFileName(std::u16string& path);
    // The plug-in of the class, found by the tree's plug-in manager, applied to the object.
    HRESULT apply_Plugin(const GUID& classId, IUnknown* object, LONG_PTR argument, HWND window);
    // A found plug-in: an edit dialog gets the object first; a tree filter is applied to the tree, else an
    // object filter to the object; E_NOINTERFACE for anything else.
    HRESULT apply_FoundPlugin(IUnknown* plugin, IUnknown* object, LONG_PTR argument, HWND window);
    // The object's settings dialog first (E_FAIL when cancelled), then the filter on the object for the tree.
    HRESULT apply_Plugin(IObjectFilter* filter, IUnknown* object, LONG_PTR argument, HWND window);
    HRESULT apply_TreeFilter(ITreeFilter* filter, LONG_PTR argument, HWND window);
    // The tree's export, which asks for the file and its type.
    void OnFileExport();
    // The settings of the Ghostscript output.
    void OnGhostScript();
    // The entries of the undo and redo drop-down lists.
    CHistoryMenuMap& history() { return history_; }

private:
    // The title: the file's name, with the modified mark when it is shown.
    void keep_Name(const wxString& path);
    // Sets the title and has the views show it.
    void show_Title(const wxString& title);
    HRESULT report_OpenFailure(const std::u16string& path, HRESULT hr);
    // The warnings of the tree's report of the read, if it gives any, in a box beside "opened".
    void show_OpenReport(const std::u16string& path);
    // The error box with the path and the reason; false.
    bool report_SaveFailure(const std::u16string& path, const std::u16string& reason);
    void add_Commands();

    ComPtr<IFamilyTree> tree_;
    ComPtr<IUndoManager> undo_;
    ComPtr<IHelpTarget> help_;
    ComPtr<common::IAdviseList> connections_;
    ComPtr<CDocInnerFrame> inner_;
    CHistoryMenuMap history_;
    bool marked_ = false;  // the title ends in the " *" this document added

    wxDECLARE_DYNAMIC_CLASS(CQuivetDoc);
};

}  // namespace quivet
