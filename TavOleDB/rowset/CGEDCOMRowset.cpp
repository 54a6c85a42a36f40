/*
 * Serves the persons of a family tree as OLE DB rows of text cells. SetSite has to come first,
 * since it finds the person manager that the later calls need; set_CommandText may then choose the
 * table by name, and execute collects the persons. Cells are not stored: read_Row asks the
 * column's field for the person's text at each fetch, so execute fixes which persons are rows but
 * not what their cells say.
 */
#include "TavOleDB/rowset/CGEDCOMRowset.h"

#include <string>

#include "model/IEnumObjects.h"
#include "model/IFamilyTree.h"
#include "model/IFieldInfo.h"
#include "model/IObjectCollection.h"
#include "model/IObjectFactory.h"
#include "model/IPerson.h"
#include "model/IPersonManager.h"
#include "model/ISelection.h"
#include "model/ITableConfig.h"
#include "model/ITableManager.h"
#include "platform/oledb/ColumnsInfo.h"

namespace oledb_provider {

CGEDCOMRowset::CGEDCOMRowset(const oledb::PropertyTable& properties) : RowsetBase(properties) {}

CGEDCOMRowset::~CGEDCOMRowset() = default;

HRESULT CGEDCOMRowset::SetSite(IUnknown* site) {
    HRESULT hr = RowsetBase::SetSite(site);
    if (FAILED(hr)) return hr;
    ComPtr<IFamilyTree> tree;
    if (!site || FAILED(site->QueryInterface(IID_PPV_ARGS(&tree))) || !tree) return E_NOINTERFACE;
    persons_ = nullptr;
    if (FAILED(tree->QueryInterface(IID_PPV_ARGS(&persons_))) || !persons_) return E_NOINTERFACE;

    // A command with a selected table hands it on; otherwise the table manager's current selection.
    ComPtr<ITableConfig> table;
    if (SUCCEEDED(site->QueryInterface(IID_PPV_ARGS(&table))) && table)
        return columns_.build_ColumnInfo(table.Get());
    ComPtr<IObjectFactory> factory;
    if (FAILED(tree->QueryInterface(IID_PPV_ARGS(&factory))) || !factory) return E_NOINTERFACE;
    ComPtr<IUnknown> made;
    hr = factory->create_Object(IID_ITableManager, &made);
    if (SUCCEEDED(hr)) hr = made ? made->QueryInterface(IID_PPV_ARGS(&tables_)) : E_FAIL;
    if (FAILED(hr)) return hr;
    ComPtr<ISelection> selection;
    if (FAILED(tables_->QueryInterface(IID_PPV_ARGS(&selection))) || !selection) return E_NOINTERFACE;
    hr = selection->get_Selected(IID_PPV_ARGS(&table));
    // Without a selected table this fails, but persons_ is already set, so OpenRowset can ignore
    // the failure and choose a table through set_CommandText.
    if (FAILED(hr) || !table) return E_FAIL;
    return columns_.build_ColumnInfo(table.Get());
}

// The index is tested first, so an index ID gives DB_E_NOINDEX even when the table ID is missing.
// Only a non-empty name identifies a table; a DBID of another kind gives DB_E_NOTABLE.
HRESULT CGEDCOMRowset::set_CommandText(const DBID* tableId, const DBID* indexId) {
    if (indexId) return DB_E_NOINDEX;
    if (!tableId) return E_INVALIDARG;
    if (tableId->eKind != DBKIND_NAME || !tableId->uName.pwszName || !*tableId->uName.pwszName)
        return DB_E_NOTABLE;
    ComPtr<IFamilyTree> tree;
    if (!persons_ || FAILED(persons_->QueryInterface(IID_PPV_ARGS(&tree))) || !tree) return E_FAIL;
    return columns_.parse_TableId(tableId->uName.pwszName, tree.Get());
}

HRESULT CGEDCOMRowset::execute(DBROWCOUNT* rowCount) {
    if (!rowCount) return E_INVALIDARG;
    if (!persons_) return E_POINTER;
    // Running again replaces the earlier rows instead of adding to them.
    rows_.clear();
    drop_Rows();
    ComPtr<IObjectCollection> collection;
    ComPtr<IEnumObjects> items;
    if (SUCCEEDED(persons_->get_Persons(&collection)) && collection &&
        SUCCEEDED(collection->get_Enum(&items)) && items) {
        IUnknown* item = nullptr;
        while (items->Next(1, &item, nullptr) == S_OK && item) {
            ComPtr<IUnknown> held;
            // Attach takes over the reference that Next handed out, so it is released on each pass
            // without a further AddRef.
            held.Attach(item);
            item = nullptr;
            ComPtr<IPerson> person;
            // Objects that are not persons are left out, so the count reported is that of the rows
            // kept.
            if (SUCCEEDED(held->QueryInterface(IID_PPV_ARGS(&person))) && person) rows_.push_back(person);
        }
    }
    *rowCount = static_cast<DBROWCOUNT>(rows_.size());
    return S_OK;
}

HRESULT CGEDCOMRowset::read_Row(DBCOUNTITEM row, const oledb::Accessor& accessor, BYTE* data) {
    const auto columns = columns_.get_Columns();
    IPerson* person = rows_[row].Get();
    // An accessor with one binding per field (one fewer than the columns) means the field columns: its
    // ordinal k reads column k + 1.
    const bool fieldsOnly = !columns.empty() && accessor.bindings.size() + 1 == columns.size();
    HRESULT hr = S_OK;
    for (const DBBINDING& binding : accessor.bindings) {
        const DBCOLUMNINFO* column = oledb::find_Column(columns, binding.iOrdinal);
        if (column && fieldsOnly) column = oledb::find_Column(columns, binding.iOrdinal + 1);
        if (!column) return DB_E_BADORDINAL;
        const char16_t* text = nullptr;
        // A column without a field object shows the person's ID in decimal digits.
        if (IFieldInfo* field = columns_.get_Field(column->iOrdinal - 1)) {
            field->get_Text(&text, person);
        } else {
            LONG id = 0;
            person->get_Id(&id);
            const std::string digits = std::to_string(id);
            // Digits and minus sign are ASCII, so widening them one by one is exact. The member
            // keeps the text alive beyond this block, until write_Binding has read it.
            idText_.assign(digits.begin(), digits.end());
            text = idText_.c_str();
        }
        const std::u16string_view cell = text ? std::u16string_view(text) : std::u16string_view();
        hr = write_Binding(binding, column->wType, cell.data(), cell.size() * sizeof(char16_t), data);
        if (FAILED(hr)) return hr;
    }
    return hr;
}

}  // namespace oledb_provider
