// IColumnsInfo over a list of column descriptions: the copies a consumer receives and the mapping of
// column IDs to ordinals.
#pragma once

#include <span>

#include "platform/oledb/types.h"

namespace oledb {

inline constexpr DBORDINAL DB_INVALIDCOLUMN = ~DBORDINAL(0);

// The descriptions in task memory and their names in one task-memory buffer, as GetColumnInfo hands them out.
HRESULT copy_ColumnInfo(std::span<const DBCOLUMNINFO> columns, DBORDINAL* count, DBCOLUMNINFO** info,
                        OLECHAR** names);
// The ordinal of each column ID (a name compared without regard to case, or a name with its GUID);
// DB_INVALIDCOLUMN for an unknown one.
HRESULT map_ColumnIds(std::span<const DBCOLUMNINFO> columns, DBORDINAL count, const DBID ids[],
                      DBORDINAL ordinals[]);
// The description with that ordinal; null when there is none.
const DBCOLUMNINFO* find_Column(std::span<const DBCOLUMNINFO> columns, DBORDINAL ordinal);

}  // namespace oledb
