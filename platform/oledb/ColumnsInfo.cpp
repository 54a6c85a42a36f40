/*
 * Answers questions about columns from a span of DBCOLUMNINFO that the caller keeps.
 * copy_ColumnInfo() hands out two task-memory blocks, the descriptions and their names, with the
 * name pointers of the first leading into the second. map_ColumnIds() and find_Column() search the
 * span in order and take the first match.
 */
#include "platform/oledb/ColumnsInfo.h"

#include <cstring>
#include <string_view>

#include "platform/com/memory.h"
#include "platform/text/text.h"

namespace oledb {

namespace {

// A null name counts as empty, since a string view cannot be built from a null pointer.
std::u16string_view name_Of(const DBCOLUMNINFO& column) {
    return column.pwszName ? std::u16string_view(column.pwszName) : std::u16string_view();
}

bool matches(const DBCOLUMNINFO& column, const DBID& id) {
    if (id.eKind != DBKIND_NAME && id.eKind != DBKIND_GUID_NAME) return false;
    if (!id.uName.pwszName || !text::equals_NoCase(id.uName.pwszName, name_Of(column))) return false;
    return id.eKind == DBKIND_NAME || id.uGuid.guid == column.columnid.uGuid.guid;
}

}  // namespace

HRESULT copy_ColumnInfo(std::span<const DBCOLUMNINFO> columns, DBORDINAL* count, DBCOLUMNINFO** info,
                        OLECHAR** names) {
    // Cleared before the argument check, so a failed call leaves no stale count or pointer behind.
    if (count) *count = 0;
    if (info) *info = nullptr;
    if (names) *names = nullptr;
    if (!count || !info || !names) return E_INVALIDARG;
    if (columns.empty()) return S_OK;
    std::size_t units = 0;
    // Each name takes its length plus a terminator: "id" and "name" need 3 + 5 = 8 units.
    for (const DBCOLUMNINFO& column : columns)
        units += name_Of(column).size() + 1;
    auto* copies = static_cast<DBCOLUMNINFO*>(CoTaskMemAlloc(columns.size() * sizeof(DBCOLUMNINFO)));
    auto* buffer = static_cast<OLECHAR*>(CoTaskMemAlloc(units * sizeof(OLECHAR)));
    if (!copies || !buffer) {
        CoTaskMemFree(copies);
        CoTaskMemFree(buffer);
        return E_OUTOFMEMORY;
    }
    OLECHAR* next = buffer;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::u16string_view name = name_Of(columns[i]);
        std::memcpy(next, name.data(), name.size() * sizeof(OLECHAR));
        next[name.size()] = 0;
        copies[i] = columns[i];
        // The structure copy adds no reference, so the interface pointer must not go along.
        copies[i].pTypeInfo = nullptr;
        copies[i].pwszName = next;
        // The name inside the column ID moves too, or it would still point into the source's
        // memory.
        if (copies[i].columnid.eKind == DBKIND_NAME || copies[i].columnid.eKind == DBKIND_GUID_NAME)
            copies[i].columnid.uName.pwszName = next;
        next += name.size() + 1;
    }
    *count = columns.size();
    *info = copies;
    *names = buffer;
    return S_OK;
}

HRESULT map_ColumnIds(std::span<const DBCOLUMNINFO> columns, DBORDINAL count, const DBID ids[],
                      DBORDINAL ordinals[]) {
    if (count == 0) return S_OK;
    if (!ids || !ordinals) return E_INVALIDARG;
    DBORDINAL failed = 0;
    for (DBORDINAL i = 0; i < count; ++i) {
        ordinals[i] = DB_INVALIDCOLUMN;
        for (const DBCOLUMNINFO& column : columns)
            if (matches(column, ids[i])) {
                ordinals[i] = column.iOrdinal;
                break;
            }
        if (ordinals[i] == DB_INVALIDCOLUMN) ++failed;
    }
    if (failed == 0) return S_OK;
    // Of three IDs, one unknown gives DB_S_ERRORSOCCURRED and three unknown give
    // DB_E_ERRORSOCCURRED.
    return failed == count ? DB_E_ERRORSOCCURRED : DB_S_ERRORSOCCURRED;
}

// The result points into the caller's span and lives no longer than its elements.
const DBCOLUMNINFO* find_Column(std::span<const DBCOLUMNINFO> columns, DBORDINAL ordinal) {
    for (const DBCOLUMNINFO& column : columns)
        if (column.iOrdinal == ordinal) return &column;
    return nullptr;
}

}  // namespace oledb
