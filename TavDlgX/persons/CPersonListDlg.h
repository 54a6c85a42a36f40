// The person list (kind 10, template 8868): the persons of any person list in a tree control. Flat mode (0)
// shows one item per person in the list's order with each person's own icon; tree mode (1) shows the persons
// ordered by the current comparer, each opening to its families and each family to its children. Root
// levels fill on a worker of a task runner; opened levels fill on the UI thread. What happens in the list
// (filled, dropped, moved, selected, activated, context menu) goes to the IDialogEvents listeners, which may
// refuse the context menu.
#pragma once

#include <memory>
#include <set>
#include <string>

#include <wx/treebase.h>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/edit/CEditHandlerImpl.h"
#include "model/IPersonManager.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/StandardCommands.h"

struct IFamily;
struct IPerson;
struct ISortOrder;
struct IStandardEvents;
struct IFamilyTree;
namespace common {
struct IAdviseList;
}

namespace tavdlgx {
class CPersonTreeCtrl;
class CTaskRunner;
}  // namespace tavdlgx

inline constexpr UINT kPersonListTemplate = 8868;
inline constexpr UINT kPersonListMenu = 9068;
// The person editing commands the list's menu shows as a popup of its own.
inline constexpr UINT kPersonEditMenu = 9034;

class CPersonListDlg : public CEditDlg, public CEditHandlerImpl {
public:
    static constexpr int kTree = 8352, kProgress = 8309, kMenuButton = 8355, kStatus = 8470;
    static constexpr UINT kInformation = 16682, kPersonList = 16644, kCopy = ui::commands::kEditCopy,
                          kPaste = ui::commands::kEditPaste, kRefresh = 16683,
                          kFind = ui::commands::kEditFind, kMaxDescendants = 16807, kMaxAncestors = 16808,
                          kMaxDepth = 16809, kExpand = 16735, kSortByDate = 16394, kSortById = 16393,
                          kSortByLastName = 16396, kSortByGivenName = 16395,
                          kSendMail = ui::commands::kFileSendMail;

    explicit CPersonListDlg(IUnknown* context);
    ~CPersonListDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"PersonListDlg"; }
    HRESULT get_MenuId(int* out) override;

    // IEditDialog
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;
    HRESULT is_Modified() override { return S_OK; }
    bool Configure(HWND, IUnknown*, LONG_PTR) override { return true; }
    HRESULT can_Paste() override;

    // IDialogMode: a non-zero flag is tree mode; the list is shown again.
    HRESULT set_Mode(int flag) override;
    HRESULT get_Mode(int* out) override;

    // Showing.
    HRESULT Display(IPerson* person, IPersonManager* list);
    HRESULT refresh_List(IPersonManager* list) { return Display(nullptr, list); }
    HRESULT refresh_View();
    HRESULT set_ListMode(int mode);
    int list_Mode() const { return mode_; }
    bool is_Busy() const { return busy_; }
    // A fill runs on the worker (flat fills are not busy meanwhile).
    bool is_Filling() const;

    // Selecting.
    HRESULT set_Selected(IPerson* person);
    // A root person by id; 0 and below: the root item of row -id. Nothing changes without a match.
    HRESULT select_Id(LONG id);
    HRESULT select_Descendant(const wxTreeItemId& parent, IPerson* person);
    HRESULT select_Extreme(LONG kind);
    HRESULT expand_All(const wxTreeItemId& item);
    // The selection as the edit handler sees it: the current item's person, family or the list.
    HRESULT get_Selected(REFIID iid, void** out) override;

    // The item's objects.
    HRESULT get_ItemPerson(const wxTreeItemId& item, IPerson** out);
    HRESULT get_ItemFamily(const wxTreeItemId& item, IFamily** out);

    // The person list handed out: the merged set of the shown list.
    HRESULT get_List(IPersonManager** out);
    HRESULT get_FamilyTree(IFamilyTree** out);
    // The family tree for the edit manager and the edit commands: the dialog's, else the list's.
    HRESULT get_Tree(IUnknown** out) override;

    // The person editing commands' host: the list never refuses editing (S_FALSE while the dialog does not
    // allow it; its edit menu is not shown then); the dialog's edit manager.
    HRESULT can_Edit() override { return is_EditAllowed() ? S_OK : S_FALSE; }
    HRESULT get_EditManager(IEditManager** out) override;
    HRESULT show_Object(IUnknown* object) override;
    // Find (57636): the edit manager's find, then the found person selected.
    HRESULT find_AndSelect();
    // The edit manager's find chooses among the merged set in the selection dialog.
    HRESULT find_Person(IPerson** out) override;
    HRESULT run_Find(IPerson** out, IPersonManager* list);
    HRESULT get_Comparer(ISortOrder** out);
    // The comparer's text.
    std::u16string get_SortName();

    // Sorting (commands 16393-16396).
    HRESULT sort_By(LONG kind, const char* method);

    // Fills.
    HRESULT cancel_Fill();
    HRESULT wait_Fill();

    // The context menu at a screen point (the menu button: its bottom-left corner).
    HRESULT show_Menu(POINT at);

    tavdlgx::CPersonTreeCtrl* tree() const;
    void set_Status(const char16_t* text);
    void put_Progress(const char16_t* text);

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;
    bool WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) override;
    HRESULT get_DropRegistrar(IDropRegistrar** out) override;
    HRESULT get_DropFormats(const CLIPFORMAT** out) override;

private:
    class CFaces;
    class CItemSelection;

    HRESULT set_Object(IUnknown* object, IUnknown* other);
    HRESULT clear_Objects();
    void enable_Controls();
    HRESULT connect_Events();
    HRESULT fill_Flat(IPerson* person, IPersonManager* list);
    HRESULT fill_Tree(IPersonManager* list);
    HRESULT fill_Children(const wxTreeItemId& item);
    HRESULT assert_Merged();
    HRESULT get_ParentFamily(const wxTreeItemId& item, IFamily** out);
    HRESULT get_ItemPartner(const wxTreeItemId& item, IFamily* family, IPerson** out);
    HRESULT expand_Subtree(const wxTreeItemId& item, std::set<IUnknown*>& visited);
    HRESULT drop(IDataObject* data, LONG_PTR item, DWORD effect);
    void hide_Hint();
    void add_Commands();
    void on_SelectionChanged(const wxTreeItemId& item);
    // Drags the item's person out of the tree; a move answered by the drop is told to the listeners.
    void drag_Item(const wxTreeItemId& item);
    void on_Selected(IPerson* person);
    bool can_Work() const { return list_ && !busy_; }

    // The list events to the listeners; the first failure is the answer.
    HRESULT fire_Filled();
    HRESULT fire_Moved(IPerson* person);
    HRESULT fire_Selected(IPerson* person);
    HRESULT fire_Activated(IPerson* person);
    HRESULT fire_ContextMenu(LONG x, LONG y, IPerson* person);

    ComPtr<IPersonManager> list_;
    ComPtr<IPersonManager> merged_;
    ComPtr<IPerson> selectedPerson_;
    ComPtr<IFamily> selectedFamily_;
    ComPtr<ISortOrder> comparer_;
    ComPtr<IStandardEvents> sortFactory_;
    ComPtr<common::IAdviseList> connections_;
    ComPtr<IDropRegistrar> dropTarget_;
    std::unique_ptr<tavdlgx::CTaskRunner> runner_;
    std::unique_ptr<CFaces> faces_;
    bool busy_ = false;
    bool sortDirection_ = false;
    int mode_ = 0;
    bool showIcons_ = true;
    static constexpr LONG kInitialSort = 1;
};
