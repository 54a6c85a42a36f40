// The columns of one table of the family tree: a leading "Person::ID" column, then one text column per field
// of the table configuration, in its order. Tables are named "ID-" and the configuration's class id in
// braces; any text that holds a class id in braces selects that table.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/oledb/types.h"

struct IFamilyTree;
struct IFieldInfo;
struct ITableConfig;
struct ITableManager;

namespace oledb_provider {

inline constexpr const char16_t kPersonIdColumn[] = u"Person::ID";

class CColumnSet {
public:
    CColumnSet();
    ~CColumnSet();
    CColumnSet(const CColumnSet&) = delete;
    CColumnSet& operator=(const CColumnSet&) = delete;

    // Builds the columns of the table; E_INVALIDARG for a null table (the set stays as it was).
    HRESULT build_ColumnInfo(ITableConfig* table);
    // Selects the table with that class id from a new table manager of the tree; a failure leaves the
    // columns of the previous table.
    HRESULT select_Table(REFCLSID classId, IFamilyTree* tree);
    // Selects the table whose class id the text holds between its first "{" and the next "}".
    HRESULT parse_TableId(const char16_t* text, IFamilyTree* tree);
    // Drops the columns, the fields and the table; the table manager stays.
    void clear();

    // The selected table without a new reference; null when none.
    ITableConfig* get_Table() const { return table_.Get(); }
    // No columns before a table was built; then n + 1.
    std::span<const DBCOLUMNINFO> get_Columns() const { return columns_; }
    // The field of a column (counted from 0); null for the person-ID column.
    IFieldInfo* get_Field(std::size_t column) const;

private:
    ComPtr<ITableConfig> table_;
    ComPtr<ITableManager> manager_;
    std::vector<ComPtr<IFieldInfo>> fields_;
    std::vector<std::u16string> names_;  // one per column; the descriptions point into them
    std::vector<DBCOLUMNINFO> columns_;
};

}  // namespace oledb_provider
