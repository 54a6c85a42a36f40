// The persons page (kind 11, template 8876): the persons of any object with IPersonManager (the children
// of a family, a person list, a selection, a whole tree) in one virtual list, in several views and sort
// orders, embedded in other dialogs. Hosts listen to it through IDialogEvents (filled, dropped, moved,
// selected, activated, context menu; see model/IDialogEvents.h), select in it through ISelectionTarget and
// read its selection through ISelection.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <wx/imaglist.h>

#include "TavDlgX/dragdrop/DropFaces.h"
#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/edit/CEditHandlerImpl.h"
#include "TavDlgX/persons/PersonRows.h"
#include "TavDlgX/tooltips/CTavToolTipCtrl.h"
#include "model/IPersonOrder.h"
#include "platform/com/ConnectionContainer.h"
#include "platform/ui/StandardCommands.h"

class wxListCtrl;
class wxListEvent;

inline constexpr UINT kPersonsTemplate = 8876;

class CPersonsPage : public CEditDlg, public CEditHandlerImpl {
public:
    static constexpr int kList = 8352, kMenuButton = 8355, kCount = 8309, kSelectedPerson = 8470,
                         kUnused = 8402;
    static constexpr UINT kMenu = 9069;
    // View modes (set_View) and sort modes (sort_List).
    enum ViewMode { kLargeIcons = 0, kDetails = 1, kSmallIcons = 2, kListView = 3, kNormal = 4 };
    static constexpr int kSortIndex = 0, kSortBirth = 4, kSortDeath = 5, kSortOutside = 8;
    // Commands of the page's menu.
    static constexpr UINT kInformation = 16682, kRedraw = 16683, kFind = ui::commands::kEditFind,
                          kAttachments = 16684, kExportFile = 16743, kExport = 16686, kClipboard = 16685,
                          kReport = 16687, kStatistics = 16688, kTable = 16689, kPlugins = 16690,
                          kFirstView = 16386, kLastView = 16390, kFirstSort = 16393, kLastSort = 16401;

    explicit CPersonsPage(IUnknown* context);
    ~CPersonsPage() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"Persons"; }
    HRESULT get_MenuId(int* out) override;
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT set_Mode(int mode) override;
    HRESULT save_State(IProperties* store) override;
    HRESULT get_DropFormats(const CLIPFORMAT** out) override;
    HRESULT get_DropRegistrar(IDropRegistrar** out) override;

    // The page's own operations.
    HRESULT fire_Filled();
    HRESULT on_SelectionChanged(IPerson* person);
    HRESULT fire_Moved(IPerson* person);
    HRESULT fire_Selected(IPerson* person);
    HRESULT fire_Activated(IPerson* person);
    HRESULT fire_ContextMenu(int x, int y, IPerson* person);
    // The selected persons in row order; without a selection every listed person, following later fills.
    HRESULT get_SelectedPersons(IPersonManager** out);
    // The first selected person; E_INVALIDARG and null without a selection.
    HRESULT get_SelectedPerson(IPerson** out);
    // The outside comparer (sort mode 8); null clears it (E_INVALIDARG).
    HRESULT set_Comparer(IPersonOrder* comparer);
    void enable_Page(bool enable);
    HRESULT set_View(int mode);
    HRESULT size_Columns();
    // The width the rows are shown in.
    int rows_Width() const;
    HRESULT fill_List(IPersonManager* manager);
    void clear_List();
    // Whether the list asks for its rows (the report views); the icon and list views hold their items.
    bool is_Report() const { return view_ == kDetails || view_ == kNormal; }
    HRESULT get_Comparer(int mode, IPersonOrder** out);
    HRESULT sort_List(int mode);
    // A click on a column's header.
    HRESULT sort_Column(int column);
    HRESULT select_Id(LONG id);
    HRESULT select_Person(IPerson* person);
    // The tree of the page's objects, else of the manager or the comparer; E_FAIL without one. The edit
    // manager and the person editing commands use it too.
    HRESULT get_Tree(IUnknown** out) override;

    // The person editing commands' host: the page's edit manager on its selection.
    HRESULT can_Edit() override { return is_EditAllowed() ? S_OK : E_ACCESSDENIED; }
    HRESULT get_EditManager(IEditManager** out) override;
    HRESULT get_Selected(REFIID iid, void** out) override;
    HRESULT show_Object(IUnknown* object) override;
    // The row under a point of the screen; -1 for none.
    long row_At(POINT screen) const;
    // A mouse event over the rows goes to the tip (made on the first one); the tip asks for the row's
    // person ("CTavToolTipCtrl::TTN_NEEDITEM").
    void relay_Mouse(wxEventType type, wxPoint screen);
    HRESULT need_Item(REFIID iid, void** out);
    long hot_Row() const { return hotRow_; }
    // A drop on the list (the row under the drop or -1): the drop object learns the page's persons and the
    // row's person as its destinations and goes to the listeners.
    HRESULT on_Drop(IDataObject* data, long row, DWORD* effect);
    // Starts dragging the person of a row; the effect the drag ended with.
    DWORD drag_Row(long row);
    // The person data of the page's persons onto the clipboard (plain and Unicode text).
    HRESULT copy_List();

    // Display of a row: column 0 the name, 1 birth, 2 death; the icon of the view.
    std::u16string row_Text(long row, long column);
    int row_Image(long row);
    // The state image of the row's sex, in the state bits (0xF000).
    UINT row_State(long row);

    int view_Mode() const { return view_; }
    int sort_Mode() const { return sortMode_; }
    bool is_Ascending() const { return ascending_; }
    bool sort_Chosen() const { return sortChosen_; }
    size_t person_Count() const { return persons_->size(); }
    IPerson* row_Person(long row) const;
    std::vector<long> selected_Rows() const;
    const CPersonRowCache& row_Cache() const { return cache_; }
    IPersonManager* manager() const { return manager_.Get(); }
    wxListCtrl* list() const;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool WindowProc(UINT message, WPARAM w, LPARAM l, LRESULT& result) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CFaces;
    class View;

    void add_Commands();
    void init_List();
    void bind_List();
    // Shows the rows anew: the count of a report view, the items of an icon or list view.
    void show_Rows();
    // The texts and icons computed again, the selection kept.
    void redraw_Rows();
    void show_Count();
    void show_CountText(const std::u16string& text);
    void show_Menu(POINT at);
    void select_Rows(const std::vector<IPerson*>& persons);
    void rebuild_Index();
    CPersonRowCache::Entry& cached(long row);
    IUnknown* context_Object();
    HRESULT show_Hosted(int kind, int captionId, IUnknown* other);
    HRESULT show_Attachments();

    std::unique_ptr<CFaces> faces_;
    ComPtr<IPersonManager> manager_;
    std::unique_ptr<wxImageList> smallIcons_, largeIcons_;
    std::map<LONG, int> smallIds_, largeIds_;
    int view_ = kNormal;
    CPersonRowCache cache_;
    std::shared_ptr<PersonList> persons_ = std::make_shared<PersonList>();
    std::vector<IPerson*> rows_;
    std::map<IPerson*, long> rowIndex_;
    ComPtr<IPersonOrder> comparer_;
    ComPtr<IPersonOrder> outside_;
    int sortMode_ = kSortOutside;
    bool ascending_ = true;
    bool sortChosen_ = false;
    CTavToolTipCtrl tip_;
    bool tipReady_ = false;
    long hotRow_ = -1;
    ComPtr<common::IAdviseList> connections_;
    ComPtr<IUnknown> context_;
};
