// The table's export: the rows (or the selected persons) and the columns (or the selected fields) go to the
// export plug-in of the file's format, which writes the file.
#include "TavCore/formats/FilterText.h"
#include "TavCore/foundation/module/LinkedModule.h"
#include "TavDlgX/app/DlgXModule.h"
#include "TavDlgX/table/CTableDlg.h"
#include "appcontext/CAppContext.h"
#include "general/IGeneral.h"
#include "model/IFileLink.h"

namespace {

constexpr GUID kSpreadsheetFilter = com::make_guid("72E7805E-5782-4065-A0E8-141A93E29A21");
constexpr GUID kCsvFilter = com::make_guid("5A5B50C6-3202-4EB4-A393-7AB1FB9E08D4");
// The save dialog's formats, and the extensions that choose them in that order.
constexpr CFileFilter kFormats[] = {
    {4409, u"*.xls", &kSpreadsheetFilter},
    {4410, u"*.csv", &kCsvFilter},
    {0, nullptr, nullptr},
};
constexpr char16_t kExtensions[] = u"xls\0csv\0";

// Whether the grid's selection chooses what is exported: it must hold a field column. The cursor alone on
// the number column, where a table opens, is no choice: the export then holds every row and column.
bool exports_Selection(const CTableGrid* grid) {
    if (!grid) return false;
    const CellRange range = grid->selected_Range();
    return range.is_Valid() && range.maxColumn >= 1;
}

}  // namespace

HRESULT CTableDlg::export_Table(IUnknown* context, HWND owner) {
    ComPtr<IPersonManager> persons;
    const HRESULT hr = get_ExportPersons(&persons);
    return FAILED(hr) ? hr : export_Persons(persons.Get(), context, owner);
}

HRESULT CTableDlg::export_Persons(IPersonManager* persons, IUnknown* context, HWND owner) {
    return Export(nullptr, persons, context, owner);
}

HRESULT CTableDlg::Export(const char16_t* path, IPersonManager* persons, IUnknown* context, HWND owner) {
    std::u16string target = path ? path : u"";
    if (target.empty() && FAILED(ask_ExportFile(&target, owner))) return E_FAIL;
    switch (linked::general().find_Extension(target.c_str(), kExtensions)) {
        case 0:
            return export_Spreadsheet(target.c_str(), persons, context, owner);
        case 1:
            return export_Csv(target.c_str(), persons, context, owner);
        default:
            return E_INVALIDARG;
    }
}

HRESULT CTableDlg::ask_ExportFile(std::u16string* path, HWND owner) {
    if (!path) return E_POINTER;
    const char16_t* filter = get_StaticFilterString(kFormats, false);
    const char16_t* chosen = linked::general().get_FileName(false, filter, u"*.xls", owner);
    if (!chosen || !*chosen) return E_FAIL;
    *path = chosen;
    return S_OK;
}

HRESULT CTableDlg::export_Spreadsheet(const char16_t* path, IPersonManager* persons, IUnknown* context,
                                      HWND owner) {
    return export_WithFormat(path, kSpreadsheetFilter, persons, context, owner);
}

HRESULT CTableDlg::export_Csv(const char16_t* path, IPersonManager* persons, IUnknown* context, HWND owner) {
    return export_WithFormat(path, kCsvFilter, persons, context, owner);
}

HRESULT CTableDlg::export_WithFormat(const char16_t* path, const GUID& format, IPersonManager* persons,
                                     IUnknown* context, HWND owner) {
    ComPtr<IPluginFilter> filter;
    const HRESULT hr = find_ExportFilter(&filter, format, owner);
    if (FAILED(hr)) return hr;
    if (!filter) return E_FAIL;
    return export_WithFields(path, filter.Get(), persons, context, owner);
}

HRESULT CTableDlg::find_ExportFilter(IPluginFilter** out, const GUID& format, HWND owner) {
    if (!out) return E_POINTER;
    *out = nullptr;
    ComPtr<IPluginManager> plugins;
    const HRESULT hr = get_PluginManager(&plugins);
    if (FAILED(hr)) return hr;
    if (!plugins) return E_FAIL;
    return plugins->find_Plugin(out, &format, owner);
}

HRESULT CTableDlg::get_PluginManager(IPluginManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    CAppContext* app = get_AppContext();
    return app ? app->get_PluginManager(out) : E_FAIL;
}

HRESULT CTableDlg::export_WithFields(const char16_t* path, IUnknown* filter, IPersonManager* persons,
                                     IUnknown* context, HWND owner) {
    ComPtr<IFieldSet> fields;
    const HRESULT hr = get_ExportFields(&fields);
    if (FAILED(hr)) return hr;
    return write_Export(path, filter, persons, fields.Get(), context, owner);
}

HRESULT CTableDlg::get_ExportFields(IFieldSet** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (exports_Selection(grid())) return get_SelectedFields(out);
    // Without a selection and without a configuration there is nothing to write.
    return configuration_ ? configuration_->QueryInterface(IID_PPV_ARGS(out)) : E_FAIL;
}

HRESULT CTableDlg::get_ExportPersons(IPersonManager** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (exports_Selection(grid())) return get_SelectedPersons(out);
    return QueryInterface(IID_PPV_ARGS(out));
}

HRESULT CTableDlg::write_Export(const char16_t* path, IUnknown* filter, IPersonManager* persons,
                                IFieldSet* fields, IUnknown* context, HWND owner) {
    if (!filter) return E_POINTER;
    ComPtr<IObjectFilter> writer;
    ComPtr<IObjectSource> objects;
    if (FAILED(filter->QueryInterface(IID_PPV_ARGS(&writer))) || !writer) return E_NOINTERFACE;
    if (FAILED(filter->QueryInterface(IID_PPV_ARGS(&objects))) || !objects) return E_NOINTERFACE;
    // A filter that refuses the fields or the path would write other columns or another file.
    HRESULT hr = objects->put(com::iid_of<IFieldSet>, fields);
    if (FAILED(hr)) return hr;
    ComPtr<IFileLink> file;
    if (SUCCEEDED(filter->QueryInterface(IID_PPV_ARGS(&file))) && file) hr = file->update_Path(path);
    if (SUCCEEDED(hr)) {
        ComPtr<IUnknown> tree;
        (void)get_Tree(&tree);  // null without a tree
        hr = writer->apply(persons, tree.Get(), reinterpret_cast<LONG_PTR>(context), owner);
    }
    (void)objects->clear();  // a filter that keeps the fields holds them until the next export puts its own
    return hr;
}
