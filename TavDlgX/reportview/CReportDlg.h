// The index pane (kind 22, template 8887): the indexes of a set of persons (lists by name, place, year …) as
// a tree of bold entries, each expandable to its persons; a list chooses the index. For printing, preview,
// page setup and export the core writes the chosen index as an HTML report that a browser, out of sight
// otherwise, prints.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/treebase.h>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/reportview/CDisplayCache.h"
#include "TavDlgX/reportview/ReportBrowser.h"
#include "model/IHtmlReport.h"
#include "model/IIndexes.h"
#include "model/IPersonManager.h"
#include "model/IReportFactory.h"
#include "platform/ui/StandardCommands.h"

class wxTreeCtrl;
class wxTreeEvent;
struct IPerson;
namespace common {
struct IAdviseList;
}

inline constexpr UINT kIndexTemplate = 8887;
inline constexpr UINT kIndexMenu = 9075;

class CReportDlg : public CEditDlg {
public:
    static constexpr int kStatus = 8309, kListTypeLabel = 8500, kListType = 8501, kBrowser = 8252,
                         kMenuButton = 8355, kTree = 8715;
    static constexpr UINT kCopy = ui::commands::kEditCopy, kExport = 16743, kPersonList = 16644,
                          kConsidered = 16643, kRefresh = 16683, kInformation = 16682,
                          kPrint = ui::commands::kFilePrint, kPrintPreview = ui::commands::kFilePrintPreview,
                          kPrintSetup = ui::commands::kFilePrintSetup, kSave = ui::commands::kFileSave,
                          kSaveAs = ui::commands::kFileSaveAs, kHelp = ui::commands::kHelp;

    explicit CReportDlg(IUnknown* context);
    ~CReportDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"ReportDlg"; }
    HRESULT get_MenuId(int* out) override;
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;
    HRESULT get_Object(REFIID iid, void** out) override;

    HRESULT build_Indexes(IPersonManager* persons);
    // Lets go of the indexes, the report and everything that holds the persons.
    void release_Indexes();
    HRESULT rebuild_Indexes() { return build_Indexes(persons_.Get()); }
    void fill_ListTypes();
    HRESULT select_Index(LONG kind);
    HRESULT load_Entries(IIndex* list);
    void fill_Tree();
    HRESULT expand_Entry(const wxTreeItemId& item);
    HRESULT select_Person(IPerson* person);
    HRESULT select_Entry(IPerson* person, IIndexEntry* entry);
    HRESULT get_SelectedPerson(IPerson** out);
    HRESULT get_ConsideredPersons(IPersonManager** out);
    void refresh();
    HRESULT get_Report(IHtmlReport** out);
    HRESULT prepare_Print();
    HRESULT print_Report(HWND owner, int command);
    HRESULT page_Setup();
    HRESULT export_Report(const char16_t* path, LONG_PTR context, HWND owner);
    void set_Layout(bool withBrowser);
    void set_Status(const std::u16string& text);
    void enable_Controls();

    wxTreeCtrl* tree() const;
    IIndex* current_List() const { return current_.Get(); }
    const std::vector<ComPtr<IIndexEntry>>& entries() const { return entries_; }
    CDisplayCache& cache() { return cache_; }
    bool is_Busy() const { return busy_ != 0; }
    bool shows_Browser() const { return withBrowser_; }
    ui::WebBrowser* browser() const { return browser_.browser(); }
    const std::u16string& status() const { return status_; }

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CFaces;
    void add_Commands();
    void bind_Tree();
    IUnknown* context_Object();
    std::optional<long> selected_Kind() const;
    // The text and icon of the object through the cache.
    const std::u16string& item_Text(IUnknown* object);
    int item_Icon(IUnknown* object);
    IUnknown* item_Object(const wxTreeItemId& item) const;
    HRESULT show_Persons(IPersonManager* persons);

    ComPtr<IPersonManager> persons_;
    ComPtr<IIndexManager> manager_;
    ComPtr<IIndexList> collection_;
    std::map<LONG, ComPtr<IIndex>> lists_;
    ComPtr<IIndex> current_;
    std::vector<ComPtr<IIndexEntry>> entries_;
    std::map<IUnknown*, std::vector<ComPtr<IUnknown>>> children_;
    ComPtr<common::IAdviseList> connections_;
    int busy_ = 0;
    CDisplayCache cache_;
    std::map<LONG, int> icons_;  // icon id → image index
    ComPtr<IReportFactory> factory_;
    ComPtr<IHtmlReport> report_;
    tavdlgx::ReportBrowser browser_;
    bool withBrowser_ = true;
    std::u16string status_;
    ComPtr<IUnknown> context_;
    std::unique_ptr<CFaces> faces_;
};
