// The base of the person dialog's relation pages (partners, parents): two persons pages (kind 11) and the
// events pane (kind 8) in dialog-hosting controls, the hint button, the tree's change events, the events of
// both lists, their context menus, and the clipboard on the list whose menu was shown last (the active
// list). The pages change relations only through the edit manager their host gives them, and show what the
// tree reports afterwards.
//
//     class CPersonPartnerPage : public CPersonPageBase { ... the lists' objects and commands ... };
#pragma once

#include <array>

#include "TavDlgX/edit/CEditDlg.h"
#include "model/IDialogEvents.h"
#include "model/IEditManagerClient.h"
#include "model/IFamilyEvents.h"
#include "model/IPersonEvents.h"
#include "platform/com/MemberFace.h"
#include "platform/ui/StandardCommands.h"
#include "platform/ui/dialogs/Layout.h"

namespace common {
struct IAdviseList;
}
struct IObjectSource;
struct IPerson;
struct ISelection;

class CPersonPageBase : public CEditDlg {
public:
    // The two lists of a page, in control order.
    enum List { kNoList = -1, kFirst = 0, kSecond = 1 };

    // What tells the pages apart.
    struct PageSpec {
        UINT templateId;
        int icon;
        const char16_t* classKey;
        std::array<int, 2> lists;       // the persons pages' controls
        std::array<int, 3> labels;      // the labels of both lists and of the events pane
        std::array<UINT, 2> menus;      // the context menu of each list
        std::array<UINT, 2> activated;  // the command a double click on a row runs
    };

    static constexpr int kUnused = 8402, kEvents = 8369, kHint = 8738;
    static constexpr int kPersonsKind = 11, kEventsKind = 8;
    static constexpr UINT kCut = ui::commands::kEditCut, kCopy = ui::commands::kEditCopy,
                          kPaste = ui::commands::kEditPaste;
    // The persons pages' view modes and sort orders, which go to the active list.
    static constexpr UINT kFirstListCommand = 16385, kLastListCommand = 16402;
    static constexpr int kHintIcon = 9012, kHintIconAway = 9013;
    static constexpr UINT kHintText = 4589;
    static constexpr DWORD kHintStyle = 0x12000040;

    CPersonPageBase(const PageSpec& spec, IUnknown* context);
    ~CPersonPageBase() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return spec_.classKey; }
    HRESULT get_DialogId(int* out) override;
    int get_IconResource() override { return spec_.icon; }

    // Context, person and tree from the objects; E_INVALIDARG without a person or a tree (only the labels
    // follow). Then the page shows the person.
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    // The clipboard on the active list: copy and cut put the selected person with its family there; paste
    // links the person on the clipboard to the active list.
    HRESULT cut() override;
    HRESULT copy() override;
    HRESULT paste() override;
    HRESULT can_Paste() override;

    // The host's edit manager; the page's own until the host gave one.
    IEditManager* edit_Manager();
    IPerson* person() const { return person_.Get(); }
    IUnknown* context() const { return context_.Get(); }
    IUnknown* shown_Tree() const { return shownTree_.Get(); }
    ISelection* menu_Source() const { return menuSource_.Get(); }

    // The dialog services' context menu at a screen point: E_FAIL when it was shown (the list then shows
    // none of its own), S_OK when it could not be.
    HRESULT show_Menu(UINT menu, int x, int y);
    // Listens to both lists and to the context's tree changes, in a new connection list.
    HRESULT connect();
    HRESULT update_Labels();
    // The events pane: set_Objects (events, context), or emptied for null.
    HRESULT show_Events(IUnknown* events);
    // A list's persons page: set_Objects (list, context), or emptied for null.
    HRESULT show_List(List which, IUnknown* list);
    // An interface of the dialog hosted in a control.
    HRESULT query_Pane(int control, REFIID iid, void** out);
    // The person selected in a list's persons page.
    HRESULT selected_In(List which, IPerson** out);
    // The list whose context menu was shown last: the second when the menu source is its selection.
    List active_List();
    // The list the object is (by identity); kNoList for none.
    List list_Of(IUnknown* manager);
    // The page marks itself modified after a change made through its own edit manager.
    HRESULT mark_Changed(HRESULT hr);

protected:
    // ---- What each page adds.
    // The object shown in a list (null when none).
    virtual IUnknown* list_Object(List which) = 0;
    virtual HRESULT show_Person(IPerson* person) = 0;
    // A person dropped or pasted on a list, and one dragged out of it with a move.
    virtual HRESULT link_Person(List which, IPerson* person) = 0;
    virtual HRESULT unlink_Person(List which, IPerson* person) = 0;
    virtual HRESULT on_Selected(List, IPerson*) { return S_OK; }
    // The selected person of the list and its family into the collector.
    virtual HRESULT copy_Selection(List which, IObjectSource* collector) = 0;
    // The command that removes the selected person's link after a cut (0: the cut only copies).
    virtual UINT cut_Command(List which) = 0;
    // The second notification of the family listener and the fourth of the person listener.
    virtual HRESULT on_ChildrenChanged(IUnknown* person, IUnknown* family) = 0;
    virtual HRESULT on_PartnerChanged(IUnknown* first, IUnknown* second) = 0;
    // The page's own faces; null for an id it does not answer.
    virtual void* query_PageFace(REFIID iid) = 0;
    virtual void add_PageCommands() = 0;
    virtual ui::Pane page_Layout() = 0;

    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;
    bool PreTranslateMessage(ui::KeyMsg& key) override;

    IUnknown* self() { return static_cast<IEditDialog*>(this); }

private:
    class CListEvents;
    class CFamilyChanges;
    class CPersonChanges;
    class CManagerClient;

    HRESULT list_Drop(IDataObject* data);
    HRESULT list_Activated(IUnknown* person);
    HRESULT list_ContextMenu(IUnknown* person, int x, int y, IUnknown* manager);
    void add_Commands();
    void release_Connections();

    PageSpec spec_;
    ComPtr<IUnknown> context_;
    ComPtr<IPerson> person_;
    ComPtr<IUnknown> shownTree_;
    ComPtr<ISelection> menuSource_;
    IEditManager* editManager_ = nullptr;  // not counted: the host outlives its pages
    ComPtr<common::IAdviseList> connections_;
    ComPtr<IUnknown> appContext_;
    std::unique_ptr<CListEvents> listEvents_;
    std::unique_ptr<CFamilyChanges> familyChanges_;
    std::unique_ptr<CPersonChanges> personChanges_;
    std::unique_ptr<CManagerClient> managerClient_;
};
