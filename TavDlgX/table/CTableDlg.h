// The table dialog (kind 25, template 8903): a set of persons as a table, one row per person and one column
// per field of the chosen table configuration. Sorting by a column header, selecting, copying, finding a
// person, the person list of the rows, and the export of the rows as a spreadsheet or CSV file through the
// export plug-ins.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/imaglist.h>

#include "TavDlgX/edit/CEditDlg.h"
#include "TavDlgX/table/CTableCellCache.h"
#include "TavDlgX/table/CTableGrid.h"
#include "model/IFieldInfo.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/IPluginManager.h"
#include "model/ITableConfig.h"
#include "model/ITableManager.h"
#include "platform/ui/StandardCommands.h"

namespace common {
struct IAdviseList;
}

inline constexpr UINT kTableTemplate = 8903;

class CTableDlg : public CEditDlg {
public:
    static constexpr int kTypeLabel = 8717, kConfigurations = 8716, kGrid = 8700, kStatus = 8309,
                         kMenuButton = 8355;
    static constexpr UINT kMenu = 9095;
    static constexpr UINT kCopy = ui::commands::kEditCopy, kSelectAll = ui::commands::kEditSelectAll,
                          kFind = ui::commands::kEditFind, kChoose = 16772, kPersonList = 16644,
                          kExport = 16743, kExportItem = 16720;
    static constexpr unsigned kCacheSize = 4096;

    explicit CTableDlg(IUnknown* context);
    ~CTableDlg() override;

    void* query_Face(REFIID iid) override;
    const char16_t* get_ClassKeyText() const override { return u"TableDlg"; }
    HRESULT get_MenuId(int* out) override;
    HRESULT set_Objects(IUnknown* object, IUnknown* other) override;

    // Export (the table's export file, see TableExport.cpp).
    HRESULT export_Table(IUnknown* context, HWND owner);
    HRESULT export_Persons(IPersonManager* persons, IUnknown* context, HWND owner);
    // An empty path asks for one; "xls" and "csv" (any case) choose the format, anything else is refused.
    HRESULT Export(const char16_t* path, IPersonManager* persons, IUnknown* context, HWND owner);
    HRESULT write_Export(const char16_t* path, IUnknown* filter, IPersonManager* persons, IFieldSet* fields,
                         IUnknown* context, HWND owner);
    HRESULT export_WithFields(const char16_t* path, IUnknown* filter, IPersonManager* persons,
                              IUnknown* context, HWND owner);
    HRESULT export_WithFormat(const char16_t* path, const GUID& format, IPersonManager* persons,
                              IUnknown* context, HWND owner);
    HRESULT export_Spreadsheet(const char16_t* path, IPersonManager* persons, IUnknown* context, HWND owner);
    HRESULT export_Csv(const char16_t* path, IPersonManager* persons, IUnknown* context, HWND owner);
    HRESULT find_ExportFilter(IPluginFilter** out, const GUID& format, HWND owner);
    virtual HRESULT get_PluginManager(IPluginManager** out);
    virtual HRESULT ask_ExportFile(std::u16string* path, HWND owner);
    // The selected columns when cells are selected, else the configuration.
    HRESULT get_ExportFields(IFieldSet** out);
    // The selected persons when cells are selected, else all rows in the row source's order.
    HRESULT get_ExportPersons(IPersonManager** out);

    // Selection.
    HRESULT get_SelectedFields(IFieldSet** out);
    HRESULT get_SelectedPersons(IPersonManager** out);
    HRESULT get_SelectedPerson(IPerson** out);
    HRESULT get_Selected(REFIID iid, void** out);

    // The current object: the person of the last selected row.
    HRESULT clear_Current();
    HRESULT set_Current(IUnknown* object);
    HRESULT notify_Current(IUnknown* object);
    IUnknown* current_Object() const { return current_.Get(); }

    // Navigation: the row of a person number selected and shown; another number clears the current object.
    HRESULT show_Id(LONG id);
    HRESULT show_Object(IUnknown* object);
    HRESULT find_Row(int* row, LONG id);
    HRESULT rebuild_IdMap();

    // Listens to the row source's changes of persons until the window goes.
    HRESULT watch_Rows();
    // The rows read again from the row source, the display order and the columns kept.
    HRESULT reload_Rows();
    HRESULT setup_Grid();
    HRESULT update_Enabling();
    HRESULT enable_Controls(bool enable);
    using CEditDlgBase::enable_Controls;
    HRESULT fill_Configurations(ITableManager* manager);
    HRESULT set_Rows(IPersonManager* source);
    HRESULT set_Columns(IFieldSet* configuration);
    HRESULT select_FirstConfiguration();
    HRESULT update_Status();
    HRESULT reset_Caches();
    HRESULT refresh();

    // The cell of a data row (the grid maps display rows before it asks): E_INVALIDARG outside the table.
    HRESULT cell_Content(GridCell& cell);
    // The cell from the cache, computed when it is not there.
    void display_Cell(GridCell& cell);
    // Orders two data rows by a column.
    int compare_Rows(int a, int b, int column);

    CTableGrid* grid() const { return grid_; }
    const CTableCellCache& cell_Cache() const { return cache_; }
    size_t row_Count() const { return rows_.size(); }
    size_t column_Count() const { return columns_.size(); }
    IPersonManager* row_Source() const { return rowSource_.Get(); }
    ITableManager* table_Manager() const { return manager_.Get(); }
    IFieldSet* configuration() const { return configuration_.Get(); }
    // The row object of a display row (1 to the row count); null for any other row.
    IUnknown* row_Object(int row) const;

protected:
    void prepare(ui::DialogBuilder& builder) override;
    bool OnInitDialog() override;
    void OnDestroy() override;

private:
    class CFaces;
    void add_Commands();
    int kind_Image(IUnknown* object);
    IUnknown* context_Object();
    HRESULT persons_Of(const std::vector<int>& rows, IPersonManager** out);

    std::unique_ptr<CFaces> faces_;
    CTableGrid* grid_ = nullptr;
    std::unique_ptr<wxImageList> kindImages_;
    std::map<LONG, int> kindIndex_;
    ComPtr<IPersonManager> rowSource_;
    std::vector<ComPtr<IUnknown>> rows_;
    ComPtr<ITableManager> manager_;
    ComPtr<IFieldSet> configuration_;
    std::vector<ComPtr<IFieldInfo>> columns_;
    CTableCellCache cache_{kCacheSize};
    std::map<LONG, int> rowOfId_;
    COLORREF windowColour_ = RGB(255, 255, 255), infoColour_ = RGB(255, 255, 225),
             faceColour_ = RGB(192, 192, 192);
    ComPtr<IUnknown> current_;
    ComPtr<common::IAdviseList> rowWatch_;
    ComPtr<IUnknown> context_;
};
