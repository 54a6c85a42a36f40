// The property sets the provider declares: the data source's, the session's and the rowset's, with their
// defaults and access, and their descriptions from the library's string table.
#pragma once

#include <string>

#include "platform/oledb/PropertyTable.h"

namespace oledb_provider {

// DBPROPSET_DATASOURCEINFO and DBPROPSET_DBINIT.
oledb::PropertyTable data_SourceProperties();
// DBPROPSET_SESSION.
oledb::PropertyTable session_Properties();
// DBPROPSET_ROWSET, which the command declares, the data source chains and each rowset copies.
oledb::PropertyTable rowset_Properties();
// The text of a description id in the library's string table; empty when it has none.
std::u16string describe_Property(UINT textId);

}  // namespace oledb_provider
