// The schema rowsets of a session: TABLES lists the tables of the family tree by their names and texts,
// PROVIDER_TYPES has no rows, and COLUMNS cannot be made. None supports a restriction.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/oledb/RowsetBase.h"

struct IFamilyTree;
struct ITableManager;

namespace oledb_provider {

struct SchemaInfo {
    GUID guid;
    ULONG maxRestrictions;
};

// TABLES, COLUMNS and PROVIDER_TYPES, in this order.
const std::array<SchemaInfo, 3>& schema_List();

// E_INVALIDARG for a schema outside the list, too many restrictions, or any restriction that is not
// VT_EMPTY.
HRESULT check_Restrictions(REFGUID schema, ULONG count, const VARIANT restrictions[]);

// One cell of a schema row: a text, or a fixed-size value of its type.
struct SchemaCell {
    DBTYPE type = DBTYPE_WSTR;
    std::u16string text;
    std::array<BYTE, 16> value{};
};

// A rowset over rows kept in memory.
class CSchemaRowset : public oledb::RowsetBase {
public:
    struct Column {
        const char16_t* name;
        DBTYPE type;
        DBLENGTH size;
    };

    CSchemaRowset(const oledb::PropertyTable& properties, std::vector<Column> columns);

    void add_Row(std::vector<SchemaCell> row) { rows_.push_back(std::move(row)); }
    void clear_Rows() { rows_.clear(); }

protected:
    DBCOUNTITEM row_Count() const override { return rows_.size(); }
    std::span<const DBCOLUMNINFO> get_Columns() const override { return columns_; }
    HRESULT read_Row(DBCOUNTITEM row, const oledb::Accessor& accessor, BYTE* data) override;

private:
    std::vector<DBCOLUMNINFO> columns_;
    std::vector<std::vector<SchemaCell>> rows_;
};

// The filled schema rowset of the session's tree and table manager (either may be null); its rowset
// properties are the session's. E_INVALIDARG for TABLES without a tree or a table manager, E_FAIL for
// COLUMNS.
HRESULT make_SchemaRowset(REFGUID schema, IFamilyTree* tree, ITableManager* tables,
                          const oledb::PropertyTable& properties, ComPtr<CSchemaRowset>* out);

}  // namespace oledb_provider
