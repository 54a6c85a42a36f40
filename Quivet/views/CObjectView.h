// The view every document page is: one dialog of the dialog library, made by its kind into the Panelnub
// control 8538 of form 8860, which fills the notebook page inside an etched edge. The view hands the dialog
// its tree and objects, connects it to the tree's changes, to the main frame and to itself, routes commands
// to it and asks it for their state, and prints through it. wx's document manager owns the view; the COM
// reference counts of its faces never free it.
#pragma once

#include <wx/docview.h>

#include <optional>
#include <string>

#include "Quivet/views/CDialogHost.h"
#include "Quivet/views/ViewHost.h"
#include "TavDlgX/edit/CEditHandlerImpl.h"
#include "model/IDialogEvents.h"
#include "model/IExport.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "platform/com/ComExtension.h"
#include "platform/ui/dialogs/Dialog.h"
#include "platform/ui/print/PrintLoop.h"

struct IFamilyTree;
struct IPerson;
struct IFamily;

namespace quivet {

class CQuivetDoc;

inline constexpr UINT kObjectViewTemplate = 8860;

// IUnknown of every face: the edit-dialog part's, then the view's own.
class CObjectView : public wxView,
                    public com::AddFaces<CDialogHost, IDialogEvents, ISelection>,
                    public CEditHandlerImpl,
                    private ui::PrintClient {
public:
    explicit CObjectView(int kind = 70);
    ~CObjectView() override;

    // wxView: the page in the main frame's notebook, its activation and closing.
    bool OnCreate(wxDocument* document, long flags) override;
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView* sender, wxObject* hint) override;
    bool OnClose(bool deleteWindow) override;
    void OnChangeFilename() override;
    void OnActivateView(bool activate, wxView* activated, wxView* deactivated) override;
    using wxView::OnPrint;

    // The view's creation after its window exists: the hosted dialog and its connections.
    virtual void OnInitialUpdate();
    // The initial update once: at once for views the document makes, after the file opened for its first.
    void initial_Update();

    // IEditDialog of the edit-dialog part.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override { return S_OK; }
    HRESULT set_Tree(IUnknown* tree) override;
    HRESULT get_DialogId(int* out) override;

    // ICommandTarget: to the hosted dialog; disabled while the main frame is busy.
    using ui::Dialog::OnCommand;
    HRESULT OnCommand(UINT window, WPARAM id, LPARAM parameter) override;
    HRESULT OnCommandUI(UINT id, BOOL* enabled, BOOL* checked) override;

    // IDialogEvents
    HRESULT OnDialogEvent(IUnknown*) override { return S_OK; }
    HRESULT OnPersonDropped(IDataObject* data) override;
    HRESULT OnDialogNotify(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT OnDialogChange(IUnknown*, LONG_PTR) override { return S_OK; }
    HRESULT OnObjectSelected(IUnknown* object) override;
    HRESULT OnDialogMessage(IUnknown*, LONG_PTR, LONG_PTR, LONG_PTR) override { return S_OK; }

    // ISelection: the hosted dialog's.
    HRESULT get_Selected(REFIID iid, void** out) override;

    // The view's own operations.
    virtual HRESULT hook_Object() { return S_OK; }
    virtual HRESULT internal_set_Object(IUnknown* object, IUnknown* other);
    virtual void update_CommandUI(UINT id, ui::CmdUI& state);
    virtual HRESULT Advise();
    // The document's tree is about to go: undoes every connection Advise made and lets the dialog drop the
    // tree's objects it shows.
    void release_Document();
    virtual HRESULT apply_Plugin(REFGUID plugin);
    // Extras > Plausibilität: the tree's check over all its persons.
    HRESULT check_Data();
    virtual HRESULT get_PersonManager(IUnknown* object, IPersonManager** out);
    virtual HRESULT get_SelectionPersons(int mode, IPersonManager** out);
    virtual HRESULT get_PersonManager(int mode, IPerson* person, IPersonManager** out);
    virtual HRESULT get_CurrentPersons(IPersonManager** out);
    virtual HRESULT open_View(int type, int mode);
    virtual HRESULT new_View(int type, int mode, IUnknown** out);
    virtual HRESULT open_Graphics(int layout);
    virtual HRESULT new_Graphics(int layout, IUnknown** out);
    virtual HRESULT query_Control(REFIID iid, void** out);
    virtual HRESULT notify_Activate(bool active);
    virtual HRESULT notify_ToolBars(DWORD mask);
    virtual HRESULT get_SelectedFamily(IFamily** out);
    virtual HRESULT get_SelectedPerson(IPerson** out);
    // The person the user chose last (ViewHost::chosen_Person) when it is of this view's tree, else the
    // selected one: the charts and person views start from it.
    HRESULT get_ChosenPerson(IPerson** out);
    // A new child of a person of several families goes into the one the user picks from their partners.
    bool can_ChooseFamily() const override { return true; }
    HRESULT choose_Family(IPerson* person, IUnknown* families, IFamily** out) override;

    // The printing commands (57607, 57609, 57606).
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    // The command line's printing: every page on the printer given, without the print dialog (the file
    // device writes the output file). False when the dialog does not print page by page or nothing was
    // printed.
    bool print_Direct(const ui::PrinterSettings& printer, const std::u16string& outputFile);
    // A chart view of the selected person, else of the family file's first root person.
    HRESULT new_RootChart(IUnknown** out);

    // The person editing commands' host: editing while the frame is not busy and a tree is open, the view's
    // own edit manager, the hosted dialog's selection.
    bool is_Locked() const;
    HRESULT get_TreeOf(IFamilyTree** out);
    HRESULT can_Edit() override { return is_Locked() ? E_ACCESSDENIED : S_OK; }
    HRESULT get_EditManager(IEditManager** out) override;
    HRESULT show_Object(IUnknown* object) override;
    // The edit manager's host: the document's tree (after one given to the view), which is also the current
    // object, and the program's service object as the context.
    HRESULT get_Tree(IUnknown** out) override;
    HRESULT get_Object(IUnknown** out) override;
    HRESULT get_Context(IUnknown** out) override;

    CQuivetDoc* document() const;
    int kind() const { return kind_; }
    IUnknown* hosted() const { return hosted_.Get(); }
    ICommandTarget* hosted_Commands() const { return commands_.Get(); }
    IUnknown* service() const { return service_.Get(); }
    // The dialog's icon as the view would show it (WM_GETICON).
    HICON get_HostedIcon(WPARAM size);
    // The window the frame shows as the page.
    wxWindow* page() const { return wx(); }

    const char16_t* get_ClassKeyText() const override { return u"ObjectView"; }
    using CDialogHost::query_Control;

protected:
    // Framework print steps.
    bool OnPreparePrinting(ui::PrintInfo& info) override;
    void OnBeginPrinting(HDC dc, ui::PrintInfo& info) override;
    void OnPrepareDC(HDC dc, ui::PrintInfo& info) override;
    void OnPrint(HDC dc, ui::PrintInfo& info) override;
    void OnEndPrinting(HDC dc, ui::PrintInfo& info) override;

    bool OnInitDialog() override;
    void OnDestroy() override;
    bool WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) override;

    void set_Kind(int kind) { kind_ = kind; }
    DWORD toolBarMask_ = 33;

private:
    void add_Commands();
    void drop_Connections();
    void add_ViewCommands();
    void release_Cached();
    HWND hosted_Control() const { return GetDlgItem(kHostedControl); }
    // An interface of the hosted dialog asked of control 8538 at the moment it is needed.
    template <class I>
    HRESULT ask_Control(ComPtr<I>& out) {
        return query_Control(hosted_Control(), com::iid_of<I>,
                             reinterpret_cast<void**>(out.ReleaseAndGetAddressOf()));
    }
    bool person_Selected();
    // Selects the person in the hosted dialog; null clears the selection.
    HRESULT select_Person(IPerson* person);
    // "Person bearbeiten", which an activated person opens.
    static constexpr UINT kEditPersonCommand = 16413;

    ComPtr<IUnknown> service_;
    ComPtr<IUnknown> hosted_;
    ComPtr<ITreeHolder> treeTarget_;
    ComPtr<ISelection> selection_;
    ComPtr<IPersonManager> persons_;
    ComPtr<IExport> exporter_;
    ComPtr<IConfigurable> configurable_;
    ComPtr<ICommandTarget> commands_;
    bool painted_ = false;
    int kind_;
    bool hasEditManager_ = false;
    ComPtr<common::IAdviseList> sinks_;
    bool updated_ = false;
    // The printer of a direct print, which takes the place of the dialog's own.
    std::optional<ui::PrinterSettings> directPrinter_;
};

}  // namespace quivet
