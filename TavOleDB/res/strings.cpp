// The library's name and the descriptions of the OLE DB properties it supports.
#include "platform/resources/resources.h"

// The ids from 102 on are the description ids used by the property tables, so an id must change in
// both places. Id 100, the library's name, appears in none of those tables.
RES_STRINGTABLE({100, u"TavOleDB"}, {102, u"Active Sessions"}, {104, u"Pass By Ref Accessors"},
                {111, u"Read-Only Data Source"}, {115, u"OLE DB Version"}, {166, u"IRowsetScroll"},
                {171, u"IConvertType"}, {180, u"Data Source"}, {181, u"Window Handle"}, {195, u"IAccessor"},
                {196, u"IColumnsInfo"}, {200, u"IRowset"}, {202, u"IRowsetIdentity"}, {203, u"IRowsetInfo"},
                {204, u"IRowsetLocate"}, {207, u"Skip Deleted Bookmarks"}, {208, u"Bookmark Type"},
                {209, u"Fetch Backwards"}, {210, u"Hold Rows"}, {212, u"Scroll Backwards"},
                {218, u"Literal Bookmarks"}, {233, u"Bookmarks Ordered"})
