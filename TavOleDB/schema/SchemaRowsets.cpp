/*
 * Builds the schema rowsets that a session hands out, with all their rows in memory. The caller
 * runs check_Restrictions first; make_SchemaRowset then picks the column list for the schema and,
 * for TABLES, lets fill_Tables add one row for each usable table configuration. The cells of a row
 * stand in the order of the column list, so a cell's index is its column ordinal minus one, which
 * read_Row relies on.
 */
#include "TavOleDB/schema/SchemaRowsets.h"

#include <cstring>

#include "model/IClassInfo.h"
#include "model/IEnumTableConfigs.h"
#include "model/ITableConfig.h"
#include "model/ITableConfigList.h"
#include "model/ITableManager.h"
#include "platform/oledb/ColumnsInfo.h"
#include "streams/stringable.h"

namespace oledb_provider {

namespace {

// Text columns of the schema rowsets hold at most 128 characters.
constexpr std::size_t kTextLength = 128;

// fill_Tables writes to positions 2, 3 and 5 of this list (name, type and description), so
// reordering it means changing those indexes too. Sizes are characters for text columns and bytes
// for the others.
const std::vector<CSchemaRowset::Column>& tables_Columns() {
    static const std::vector<CSchemaRowset::Column> columns = {
        {u"TABLE_CATALOG", DBTYPE_WSTR, kTextLength},
        {u"TABLE_SCHEMA", DBTYPE_WSTR, kTextLength},
        {u"TABLE_NAME", DBTYPE_WSTR, kTextLength},
        {u"TABLE_TYPE", DBTYPE_WSTR, kTextLength},
        {u"TABLE_GUID", DBTYPE_GUID, sizeof(GUID)},
        {u"DESCRIPTION", DBTYPE_WSTR, kTextLength},
        {u"TABLE_PROPID", DBTYPE_UI4, 4},
        {u"DATE_CREATED", DBTYPE_DATE, 8},
        {u"DATE_MODIFIED", DBTYPE_DATE, 8},
    };
    return columns;
}

const std::vector<CSchemaRowset::Column>& provider_TypesColumns() {
    static const std::vector<CSchemaRowset::Column> columns = {
        {u"TYPE_NAME", DBTYPE_WSTR, kTextLength},
        {u"DATA_TYPE", DBTYPE_UI2, 2},
        {u"COLUMN_SIZE", DBTYPE_UI4, 4},
        {u"LITERAL_PREFIX", DBTYPE_WSTR, kTextLength},
        {u"LITERAL_SUFFIX", DBTYPE_WSTR, kTextLength},
        {u"CREATE_PARAMS", DBTYPE_WSTR, kTextLength},
        {u"IS_NULLABLE", DBTYPE_BOOL, 2},
        {u"CASE_SENSITIVE", DBTYPE_BOOL, 2},
        {u"SEARCHABLE", DBTYPE_UI4, 4},
        {u"UNSIGNED_ATTRIBUTE", DBTYPE_BOOL, 2},
        {u"FIXED_PREC_SCALE", DBTYPE_BOOL, 2},
        {u"AUTO_UNIQUE_VALUE", DBTYPE_BOOL, 2},
        {u"LOCAL_TYPE_NAME", DBTYPE_WSTR, kTextLength},
        {u"MINIMUM_SCALE", DBTYPE_I2, 2},
        {u"MAXIMUM_SCALE", DBTYPE_I2, 2},
        {u"GUID", DBTYPE_GUID, sizeof(GUID)},
        {u"TYPELIB", DBTYPE_WSTR, kTextLength},
        {u"VERSION", DBTYPE_WSTR, kTextLength},
        {u"IS_LONG", DBTYPE_BOOL, 2},
        {u"BEST_MATCH", DBTYPE_BOOL, 2},
        {u"IS_FIXEDLENGTH", DBTYPE_BOOL, 2},
    };
    return columns;
}

// Longer text is cut to the declared column size: of 130 characters the first 128 remain.
SchemaCell text_Cell(std::u16string_view text) {
    SchemaCell cell;
    cell.text = std::u16string(text.substr(0, kTextLength));
    return cell;
}

// The value keeps its zero bytes; its 16 bytes have room for a GUID, the largest fixed type used
// here.
SchemaCell fixed_Cell(DBTYPE type) {
    SchemaCell cell;
    cell.type = type;
    return cell;
}

// A row with every column empty or zero.
std::vector<SchemaCell> empty_Row() {
    // Follows the TABLES columns, so the row has one cell of the right type for each of them, and
    // the caller overwrites only the cells it knows.
    std::vector<SchemaCell> row;
    for (const auto& column : tables_Columns())
        row.push_back(column.type == DBTYPE_WSTR ? text_Cell(u"") : fixed_Cell(column.type));
    return row;
}

HRESULT fill_Tables(CSchemaRowset& rowset, IFamilyTree* tree, ITableManager* tables) {
    if (!tree || !tables) return E_INVALIDARG;
    rowset.clear_Rows();
    ComPtr<ITableConfigList> list;
    ComPtr<IEnumTableConfigs> items;
    // A manager that cannot list its tables gives an empty rowset, not an error.
    if (FAILED(tables->get_Configs(&list)) || !list || FAILED(list->get_Enum(&items)) || !items) return S_OK;
    ITableConfig* raw = nullptr;
    while (items->Next(1, &raw, nullptr) == S_OK && raw) {
        ComPtr<ITableConfig> table;
        // Takes over the reference from Next; clearing raw afterwards makes the loop test see only
        // what the next call delivers.
        table.Attach(raw);
        raw = nullptr;
        ComPtr<IStringable> stringable;
        const char16_t* text = nullptr;
        // A table that cannot give its text is skipped, whereas one that succeeds with a null text
        // gets a row with an empty description.
        if (FAILED(table->QueryInterface(IID_PPV_ARGS(&stringable))) || !stringable ||
            FAILED(stringable->get_String(&text)))
            continue;
        std::vector<SchemaCell> row = empty_Row();
        row[3] = text_Cell(u"TABLE");
        row[5] = text_Cell(text ? text : u"");
        ComPtr<IClassInfo> info;
        // Without a class ID the table keeps its row, but TABLE_NAME stays empty.
        if (SUCCEEDED(table->QueryInterface(IID_PPV_ARGS(&info))) && info && info->get_ClassId())
            row[2] = text_Cell(u"ID-" + com::to_U16String(*info->get_ClassId()));
        rowset.add_Row(std::move(row));
    }
    return S_OK;
}

}  // namespace

const std::array<SchemaInfo, 3>& schema_List() {
    static const std::array<SchemaInfo, 3> list = {{
        {DBSCHEMA_TABLES, 4},
        {DBSCHEMA_COLUMNS, 4},
        {DBSCHEMA_PROVIDER_TYPES, 2},
    }};
    return list;
}

// The array may be null only when the count is 0. For TABLES, up to 4 VT_EMPTY entries pass and a
// fifth fails; for PROVIDER_TYPES the limit is 2.
HRESULT check_Restrictions(REFGUID schema, ULONG count, const VARIANT restrictions[]) {
    const SchemaInfo* info = nullptr;
    for (const SchemaInfo& entry : schema_List())
        if (entry.guid == schema) info = &entry;
    if (!info || count > info->maxRestrictions) return E_INVALIDARG;
    if (count && !restrictions) return E_INVALIDARG;
    for (ULONG i = 0; i < count; ++i)
        if (restrictions[i].vt != VT_EMPTY) return E_INVALIDARG;
    return S_OK;
}

CSchemaRowset::CSchemaRowset(const oledb::PropertyTable& properties, std::vector<Column> columns)
    : RowsetBase(properties) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        DBCOLUMNINFO column{};
        // The name is not copied, so it must outlive the rowset; the column lists here use string
        // literals. The cast is needed because DBCOLUMNINFO declares a non-const pointer, which is
        // shared with the column ID below.
        column.pwszName = const_cast<char16_t*>(columns[i].name);
        column.iOrdinal = i + 1;
        column.wType = columns[i].type;
        column.ulColumnSize = columns[i].size;
        column.bPrecision = 255;
        column.bScale = 255;
        column.dwFlags = DBCOLUMNFLAGS_ISNULLABLE | DBCOLUMNFLAGS_MAYBENULL;
        // Every type but text has one size for all its values.
        if (columns[i].type != DBTYPE_WSTR) column.dwFlags |= DBCOLUMNFLAGS_ISFIXEDLENGTH;
        column.columnid.eKind = DBKIND_NAME;
        column.columnid.uName.pwszName = column.pwszName;
        columns_.push_back(column);
    }
}

HRESULT CSchemaRowset::read_Row(DBCOUNTITEM row, const oledb::Accessor& accessor, BYTE* data) {
    HRESULT hr = S_OK;
    for (const DBBINDING& binding : accessor.bindings) {
        // Ordinals start at 1, so 0 is refused here before the subtraction below. For a TABLES
        // row, 1 to 9 are valid.
        if (binding.iOrdinal < 1 || binding.iOrdinal > rows_[row].size()) return DB_E_BADORDINAL;
        const SchemaCell& cell = rows_[row][binding.iOrdinal - 1];
        if (cell.type == DBTYPE_WSTR)
            hr = write_Binding(binding, DBTYPE_WSTR, cell.text.data(), cell.text.size() * sizeof(char16_t),
                               data);
        else
            hr = write_Binding(binding, cell.type, cell.value.data(), cell.value.size(), data);
        if (FAILED(hr)) return hr;
    }
    return hr;
}

HRESULT make_SchemaRowset(REFGUID schema, IFamilyTree* tree, ITableManager* tables,
                          const oledb::PropertyTable& properties, ComPtr<CSchemaRowset>* out) {
    if (schema == DBSCHEMA_COLUMNS) return E_FAIL;
    if (schema == DBSCHEMA_PROVIDER_TYPES) {
        *out = com::make_object<CSchemaRowset>(properties, provider_TypesColumns());
        return S_OK;
    }
    if (schema != DBSCHEMA_TABLES) return E_INVALIDARG;
    auto made = com::make_object<CSchemaRowset>(properties, tables_Columns());
    // The rowset is filled before it is handed out, so a failure leaves the caller's pointer
    // untouched.
    const HRESULT hr = fill_Tables(*made, tree, tables);
    if (FAILED(hr)) return hr;
    *out = made;
    return S_OK;
}

}  // namespace oledb_provider
