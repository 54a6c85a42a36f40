#include "Quivet/document/CQuivetDoc.h"

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/statusbr.h>

#include "Quivet/app/QuivetModule.h"
#include "Quivet/document/CDocInnerFrame.h"
#include "Quivet/document/CQuivetDocManager.h"
#include "Quivet/document/FileProblems.h"
#include "Quivet/document/FilePrompts.h"
#include "Quivet/document/MainFrameLink.h"
#include "Quivet/views/CFileEncodingDialog.h"
#include "Quivet/views/CObjectView.h"
#include "TavCommon/connections/AdviseList.h"
#include "TavDlgX/dialogs/MessageBox.h"
#include "appcontext/CAppContext.h"
#include "model/IDocumentFile.h"
#include "model/IEditDialog.h"
#include "model/IFamily.h"
#include "model/IFamilyTree.h"
#include "model/IFileEncoding.h"
#include "model/IImageEvents.h"
#include "model/IMessageEvents.h"
#include "model/IMessageNotify.h"
#include "model/IObjectFactory.h"
#include "model/IPerson.h"
#include "model/IProgressEvents.h"
#include "model/IUndoManager.h"
#include "model/IValidationMessage.h"
#include "model/IValidationMessageList.h"
#include "model/IValidationResults.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/win/safefile.h"
#include "streams/stringable.h"

namespace quivet {

wxIMPLEMENT_DYNAMIC_CLASS(CQuivetDoc, wxDocument);

namespace {

constexpr LONG kUndoManagerComponent = 5;
// The path and the reason.
constexpr UINT kOpenFailed = 4670;
constexpr UINT kSaveFailed = 4669;
constexpr UINT kOpened = 4655;
// The program's name, the caption of its own boxes.
constexpr UINT kProgramCaption = 4096;
// Information to the tree's message listeners only: no box is shown.
constexpr DWORD kAnnounceOnly = 0x60000040;
constexpr DWORD kErrorBox = 16;
// The ids of the undo and redo drop-down entries.
constexpr UINT kFirstHistoryId = 16819;
constexpr UINT kHistoryLimit = 17075;

// Bars of the main frame (search, picture, person information, tasks, navigation page).
constexpr int kSearchBar = 0;
constexpr int kPictureBar = 1;
constexpr int kPersonBar = 3;
constexpr int kTaskBar = 6;
constexpr int kPageBar = 8;

CQuivetDoc* g_barsDocument = nullptr;

std::u16string to_U16(const wxString& text) {
    return text::from_Utf8(text.utf8_string());
}

HRESULT set_DialogObjects(IUnknown* dialog, IUnknown* first, IUnknown* second) {
    ComPtr<IEditDialog> edit;
    if (!dialog || FAILED(dialog->QueryInterface(IID_PPV_ARGS(&edit)))) return S_FALSE;
    return edit->set_Objects(first, second);
}

}  // namespace

CQuivetDoc::CQuivetDoc() : inner_(com::make_object<CDocInnerFrame>(this)) {
    add_Commands();
}

CQuivetDoc::~CQuivetDoc() {
    if (g_barsDocument == this) g_barsDocument = nullptr;
    inner_->detach();
    if (connections_) connections_->clear();
    connections_.Reset();
    history_.reset();
    undo_.Reset();
    // A destructor has nowhere to report; the tree is released next and its connections with it.
    if (tree_) (void)tree_->reset_Connections();
    tree_.Reset();
    help_.Reset();
}

CQuivetDoc* CQuivetDoc::bars_Document() {
    return g_barsDocument;
}

HWND CQuivetDoc::main_Window() {
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top ? ui::hwnd_Of(top) : nullptr;
}

HRESULT CQuivetDoc::AssertTree() {
    if (tree_) return S_OK;
    CAppContext* context = get_AppContext();
    ComPtr<IFamilyTree> tree;
    const HRESULT hr = context ? context->create_FamilyTree(&tree) : E_FAIL;
    if (FAILED(hr) || !tree) return log_Failure("CQuivetDoc::AssertTree", FAILED(hr) ? hr : E_FAIL);
    return attach_Tree(std::move(tree));
}

HRESULT CQuivetDoc::attach_Tree(ComPtr<IFamilyTree> tree) {
    tree_ = std::move(tree);
    HRESULT hr = connect_Tree();
    if (FAILED(hr)) return log_Failure("CQuivetDoc::attach_Tree", hr);
    ComPtr<IUnknown> component;
    hr = tree_->get_Component(kUndoManagerComponent, &component);
    if (FAILED(hr)) return log_Failure("CQuivetDoc::attach_Tree", hr);
    undo_.Reset();
    return component.As(&undo_);
}

HRESULT CQuivetDoc::get_Tree(IFamilyTree** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    HRESULT hr = AssertTree();
    if (FAILED(hr)) {
        log_Failure("CQuivetDoc::get_Tree", hr);
        return E_FAIL;
    }
    return tree_.CopyTo(out);
}

HRESULT CQuivetDoc::get_HelpTarget(IHelpTarget** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!help_) {
        ComPtr<IFamilyTree> tree;
        ComPtr<IObjectFactory> factory;
        ComPtr<IUnknown> made;
        if (SUCCEEDED(get_Tree(&tree)) && SUCCEEDED(tree.As(&factory)) &&
            SUCCEEDED(factory->create_Object(IID_IHelpTarget, &made)))
            made.As(&help_);
    }
    return help_ ? help_.CopyTo(out) : E_FAIL;
}

HRESULT CQuivetDoc::connect_Tree() {
    if (!tree_) return S_OK;
    connections_.Reset();
    if (FAILED(common::CreateAdviseList(&connections_))) return S_OK;
    IUnknown* tree = tree_.Get();
    ComPtr<IUnknown> frameInner;
    if (SUCCEEDED(get_InnerFrame(&frameInner))) {
        connections_->advise(tree, frameInner.Get(), IID_IMessageEvents);
        connections_->advise(tree, frameInner.Get(), IID_IProgressEvents);
    }
    IUnknown* inner = static_cast<IChildState*>(inner_.Get());
    connections_->advise(tree, inner, IID_IPersonListEvents);
    connections_->advise(tree, inner, IID_IStructureEvents);
    connections_->advise(tree, inner, IID_IChildState);
    connections_->advise(tree, inner, IID_IHelpTarget);
    ComPtr<IUnknown> picture;
    if (SUCCEEDED(get_DlgBar(kPictureBar, &picture))) {
        connections_->advise(picture.Get(), tree, IID_IImageEvents);
        connections_->advise(tree, picture.Get(), IID_IImageEvents);
    }
    ComPtr<IUnknown> person;
    if (SUCCEEDED(get_DlgBar(kPersonBar, &person)))
        connections_->advise(tree, person.Get(), IID_IImageEvents);
    return S_OK;
}

HRESULT CQuivetDoc::update_DlgBars(int activate) {
    if (!tree_ || g_barsDocument == this || (activate & 0xFF) == 0) return S_OK;
    g_barsDocument = this;
    struct Feed {
        int bar;
        bool treeFirst;
    };
    for (Feed feed : {Feed{kSearchBar, false}, Feed{kPageBar, false}, Feed{kTaskBar, true}}) {
        ComPtr<IUnknown> dialog;
        HRESULT hr = get_DlgBar(feed.bar, &dialog);
        if (FAILED(hr)) {
            log_Failure("CQuivetDoc::update_DlgBars", hr);
            continue;
        }
        if (feed.treeFirst)
            set_DialogObjects(dialog.Get(), tree_.Get(), nullptr);
        else
            set_DialogObjects(dialog.Get(), nullptr, tree_.Get());
    }
    return connect_Tree();
}

HRESULT CQuivetDoc::reset_Object() {
    for (int bar : {kSearchBar, kPictureBar, kPersonBar, kTaskBar, kPageBar}) {
        ComPtr<IUnknown> dialog;
        HRESULT hr = get_DlgBar(bar, &dialog);
        if (FAILED(hr)) {
            log_Failure("CQuivetDoc::reset_Object", hr);
            continue;
        }
        ComPtr<IEditDialog> edit;
        // A clean-up: a bar that cannot reset is given its objects anew by the next document.
        if (SUCCEEDED(dialog.As(&edit))) (void)edit->reset();
    }
    // The map and the undo manager undo their connections before the tree drops its points: undoing them
    // afterwards would reach points that are gone.
    if (connections_) connections_->clear();
    connections_.Reset();
    undo_.Reset();
    // The tree is released next: connections it cannot drop go with it.
    if (tree_) (void)tree_->reset_Connections();
    tree_.Reset();
    return S_OK;
}

void CQuivetDoc::keep_Name(const wxString& path) {
    const wxString name = wxFileName(path).GetFullName();
    show_Title(marked_ ? name + " *" : name);
}

void CQuivetDoc::show_Title(const wxString& title) {
    SetTitle(title);
    for (wxView* view : GetViewsVector())
        view->OnChangeFilename();
}

HRESULT CQuivetDoc::set_Modified(int flag) {
    bool modified = (flag & 0xFF) != 0;
    Modify(modified);
    // Only the mark this document added comes off: a file name may itself end in "*".
    wxString name = GetTitle();
    if (marked_ && name.EndsWith(" *")) name.RemoveLast(2);
    marked_ = modified;
    show_Title(modified ? name + " *" : name);
    return S_OK;
}

HRESULT CQuivetDoc::has_Person(IUnknown* person) {
    ComPtr<IPerson> face;
    if (!tree_ || !person || FAILED(person->QueryInterface(IID_PPV_ARGS(&face)))) return E_INVALIDARG;
    LONG id = -1;
    if (FAILED(face->get_Id(&id))) id = -1;
    ComPtr<IPerson> found;
    if (FAILED(tree_->find_Person(id, &found))) return E_FAIL;
    return com::is_SameObject(found.Get(), person) ? S_OK : E_FAIL;
}

HRESULT CQuivetDoc::has_Family(IUnknown* family) {
    ComPtr<IFamily> face;
    if (!tree_ || !family || FAILED(family->QueryInterface(IID_PPV_ARGS(&face)))) return E_INVALIDARG;
    ComPtr<IPerson> first, second;
    HRESULT hr = face->get_Partners(&first, &second);
    if (FAILED(hr)) return log_Failure("CQuivetDoc::has_Family", hr);
    hr = has_Person(first.Get());
    if (SUCCEEDED(hr)) hr = has_Person(second.Get());
    if (FAILED(hr)) return log_Failure("CQuivetDoc::has_Family", hr);
    return S_OK;
}

HRESULT CQuivetDoc::get_MainFrame(MainFrameLink** out) {
    if (!out) return E_POINTER;
    *out = dynamic_cast<MainFrameLink*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    return *out ? S_OK : E_FAIL;
}

HRESULT CQuivetDoc::get_InnerFrame(IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    MainFrameLink* frame = nullptr;
    if (FAILED(get_MainFrame(&frame))) return E_FAIL;
    return frame->get_InnerFrame(out);
}

HRESULT CQuivetDoc::get_DlgBar(int index, IUnknown** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    MainFrameLink* frame = nullptr;
    if (FAILED(get_MainFrame(&frame))) {
        tavlog::log_Failed(doc_Logger(), log_Context("CQuivetDoc::get_DlgBar"));
        return E_FAIL;
    }
    return frame->get_DlgBar(index, out);
}

HRESULT CQuivetDoc::done_DlgBars() {
    MainFrameLink* frame = nullptr;
    return SUCCEEDED(get_MainFrame(&frame)) ? frame->done_DlgBars() : E_FAIL;
}

HRESULT CQuivetDoc::begin_Busy() {
    MainFrameLink* frame = nullptr;
    return SUCCEEDED(get_MainFrame(&frame)) ? frame->begin_Busy() : E_FAIL;
}

HRESULT CQuivetDoc::end_Busy() {
    MainFrameLink* frame = nullptr;
    return SUCCEEDED(get_MainFrame(&frame)) ? frame->end_Busy() : E_FAIL;
}

HWND CQuivetDoc::get_OwnerWindow() const {
    wxView* view = GetFirstView();
    if (view && view->GetFrame()) return ui::hwnd_Of(view->GetFrame());
    return main_Window();
}

bool CQuivetDoc::OnNewDocument() {
    CLogMethod method(doc_Logger(), "CQuivetDoc::OnNewDocument", __FILE__, __LINE__);
    // The new tree exists before the framework tells the views of the new document: the first view then
    // lists the persons of the tree the document keeps, not of one made for it and dropped.
    reset_Object();
    history_.set_Range(kFirstHistoryId, kHistoryLimit);
    if (FAILED(AssertTree())) return false;
    return wxDocument::OnNewDocument();
}

HRESULT CQuivetDoc::report_OpenFailure(const std::u16string& path, HRESULT hr) {
    ComPtr<IMessageNotify> notify;
    if (tree_) tree_.As(&notify);
    const std::u16string reason = open_Problem(path, hr);
    TavMessageBoxW(notify.Get(), get_OwnerWindow(), kErrorBox, kOpenFailed, path.c_str(), reason.c_str());
    return log_Failure("CQuivetDoc::OnOpenDocument", hr);
}

bool CQuivetDoc::report_SaveFailure(const std::u16string& path, const std::u16string& reason) {
    ComPtr<IMessageNotify> notify;
    if (tree_) tree_.As(&notify);
    TavMessageBoxW(notify.Get(), get_OwnerWindow(), kErrorBox, kSaveFailed, path.c_str(), reason.c_str());
    return false;
}

void CQuivetDoc::show_OpenReport(const std::u16string& path) {
    // What the read had to say about the file (lines it could not read, a file that ends early) comes in
    // the tree's report of its last read; the user sees it beside the news that the file was opened.
    constexpr LONG kShownLines = 12;
    ComPtr<IValidationResults> report;
    ComPtr<IValidationMessageList> messages;
    LONG count = 0;
    if (!tree_ || FAILED(tree_.As(&report)) || FAILED(report->get_Messages(&messages)) || !messages ||
        FAILED(messages->get_Count(&count)) || count <= 0)
        return;
    std::u16string lines;
    for (LONG index = 1; index <= std::min(count, kShownLines); ++index) {
        ComPtr<IValidationMessage> message;
        ComPtr<IStringable> named;
        const char16_t* text = nullptr;
        if (SUCCEEDED(messages->get_Item(index, &message)) && message && SUCCEEDED(message.As(&named)) &&
            SUCCEEDED(named->get_String(&text)) && text && *text)
            lines += u"\n" + std::u16string(text);
    }
    if (lines.empty()) return;
    if (count > kShownLines) lines += u"\n…";
    const char16_t* opened = format_String(kOpened, path.c_str());
    const std::u16string text = opened && *opened ? std::u16string(opened) : path;
    const char16_t* caption = load_String(kProgramCaption);
    ui::MessageBoxW(get_OwnerWindow(), text + u"\n" + lines, caption ? caption : u"", MB_ICONWARNING | MB_OK);
}

bool CQuivetDoc::OnOpenDocument(const wxString& file) {
    const std::u16string path = to_U16(file);
    TAV_LOG_INFO(doc_Logger(), "Opening data file: " << file.utf8_string());
    // The framework's step opens the file for reading; a file that cannot be read is reported as any
    // failed open.
    if (!wxFileName::IsFileReadable(file)) {
        report_OpenFailure(path, HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND));
        return false;
    }
    // The file of the command line may have been read while the window was being built: its tree then
    // becomes this document's, and the open below keeps what it read.
    HRESULT hr = S_OK;
    if (auto* manager = dynamic_cast<CQuivetDocManager*>(GetDocumentManager()); manager && !tree_)
        if (ComPtr<IFamilyTree> read = manager->read_Ahead().take(file)) hr = attach_Tree(std::move(read));
    if (SUCCEEDED(hr)) hr = AssertTree();
    if (FAILED(hr)) {
        report_OpenFailure(path, hr);
        return false;
    }
    // A tree that cannot read files leaves nothing to show: the open fails.
    ComPtr<IDocumentFile> documentFile;
    hr = tree_.As(&documentFile);
    if (SUCCEEDED(hr)) hr = documentFile->FileOpen(path.c_str(), main_Window());
    if (FAILED(hr)) {
        report_OpenFailure(path, hr);
        return false;
    }
    ComPtr<IMessageNotify> notify;
    tree_.As(&notify);
    TavMessageBoxW(notify.Get(), get_OwnerWindow(), kAnnounceOnly, kOpened, path.c_str());
    // A save that was killed left its temporary file beside the family file: it goes now.
    win::remove_OrphanedSafeFiles(to_U16(wxFileName(file).GetPath()));
    marked_ = false;
    SetFilename(file, false);
    Modify(false);
    SetDocumentSaved(true);
    keep_Name(file);
    // Opened documents fill their undo and redo drop-downs as new ones do.
    history_.set_Range(kFirstHistoryId, kHistoryLimit);
    // What the read had to say comes once the window names the file.
    show_OpenReport(path);
    return true;
}

bool CQuivetDoc::OnSaveDocument(const wxString& file) {
    const std::u16string path = to_U16(file);
    TAV_LOG_INFO(doc_Logger(), "Saving data file: " << file.utf8_string());
    // A read-only file or folder is never replaced: the user marked it so.
    if (const std::u16string obstacle = save_Obstacle(path); !obstacle.empty()) {
        log_Failure("CQuivetDoc::OnSaveDocument", E_ACCESSDENIED);
        return report_SaveFailure(path, obstacle);
    }
    const wxString title = GetTitle();
    HRESULT hr = AssertTree();
    // A tree that cannot write files saves nothing: the save fails and the document stays modified.
    ComPtr<IDocumentFile> documentFile;
    if (SUCCEEDED(hr)) hr = tree_.As(&documentFile);
    if (SUCCEEDED(hr)) hr = documentFile->FileSaveAs(path.c_str(), main_Window());
    // The status bar no longer names the file being written.
    if (auto* frame = dynamic_cast<wxFrame*>(wxTheApp ? wxTheApp->GetTopWindow() : nullptr))
        if (wxStatusBar* status = frame->GetStatusBar()) status->SetStatusText(wxString(), 0);
    if (FAILED(hr)) {
        // The document keeps its name, its modified flag and its mark; the user hears why.
        log_Failure("CQuivetDoc::OnSaveDocument", hr);
        show_Title(title);
        return report_SaveFailure(path, save_Problem(path, hr));
    }
    marked_ = false;
    Modify(false);
    SetFilename(file, false);
    SetDocumentSaved(true);
    keep_Name(file);
    return true;
}

bool CQuivetDoc::Save() {
    // A family file with a name is written under it again; a new document, or one read from another
    // format (an archive, an import), asks for its name.
    const wxString name = GetFilename();
    if (!GetDocumentSaved() || name.empty() || wxFileName(name).GetExt().Lower() != "ged") return SaveAs();
    return OnSaveDocument(GetFilename());
}

bool CQuivetDoc::SaveAs() {
    // A tree that knows its encoding lets the user choose the one the file is written in.
    ComPtr<IFileEncoding> encoding;
    std::u16string path = SUCCEEDED(AssertTree()) && SUCCEEDED(tree_.As(&encoding))
                              ? prompt_SaveWithEncoding(to_U16(GetFilename()), main_Window(), tree_.Get())
                              : prompt_SavePath(to_U16(GetFilename()), main_Window());
    if (path.empty()) return false;
    return OnSaveDocument(wxString::FromUTF8(text::to_Utf8(path)));
}

bool CQuivetDoc::Close() {
    MainFrameLink* frame = nullptr;
    if (SUCCEEDED(get_MainFrame(&frame)) && frame->is_Busy()) return false;
    return wxDocument::Close();
}

bool CQuivetDoc::OnCloseDocument() {
    CLogMethod method(doc_Logger(), "CQuivetDoc::OnCloseDocument", __FILE__, __LINE__);
    if (connections_) connections_->clear();
    connections_.Reset();
    // The views let go of the tree before it drops its points.
    for (wxView* view : GetViewsVector())
        if (auto* objectView = dynamic_cast<CObjectView*>(view)) objectView->release_Document();
    done_DlgBars();
    MainFrameLink* frame = nullptr;
    if (SUCCEEDED(get_MainFrame(&frame))) frame->clear_Person();
    g_barsDocument = nullptr;
    history_.reset();
    reset_Object();
    return wxDocument::OnCloseDocument();
}

}  // namespace quivet
