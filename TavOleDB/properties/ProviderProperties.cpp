/*
 * Builds the three property tables of the provider and looks up their descriptions. Each function
 * returns a new table, so a holder can change its values without touching another's. An entry
 * gives the property set, the property, its type, its flags, a default as number or text, and a
 * description as a string table id or as its own text. The flags decide access: an entry with
 * kRead alone is declared readable but not writable.
 */
#include "TavOleDB/properties/ProviderProperties.h"

#include "platform/resources/resources.h"

namespace oledb_provider {

namespace {

constexpr DBPROPFLAGS kRead = DBPROPFLAGS_READ;
constexpr DBPROPFLAGS kReadWrite = DBPROPFLAGS_READ | DBPROPFLAGS_WRITE;

}  // namespace

// The information properties are read-only facts about the provider. The two initialization
// properties are writable, because the consumer supplies the file and the owner window through
// them.
oledb::PropertyTable data_SourceProperties() {
    constexpr DBPROPFLAGS kInfo = DBPROPFLAGS_DATASOURCEINFO;
    constexpr DBPROPFLAGS kInit = DBPROPFLAGS_DBINIT;
    return oledb::PropertyTable({
        {DBPROPSET_DATASOURCEINFO, DBPROP_ACTIVESESSIONS, VT_I4, kInfo | kRead, 0, nullptr, 102, nullptr},
        {DBPROPSET_DATASOURCEINFO, DBPROP_DATASOURCEREADONLY, VT_BOOL, kInfo | kRead, 1, nullptr, 111,
         nullptr},
        {DBPROPSET_DATASOURCEINFO, DBPROP_BYREFACCESSORS, VT_BOOL, kInfo | kRead, 0, nullptr, 104, nullptr},
        {DBPROPSET_DATASOURCEINFO, DBPROP_PROVIDEROLEDBVER, VT_BSTR, kInfo | kRead, 0, u"2.1", 115, nullptr},
        {DBPROPSET_DBINIT, DBPROP_INIT_DATASOURCE, VT_BSTR, kInit | kReadWrite, 0, u"", 180, nullptr},
        {DBPROPSET_DBINIT, DBPROP_INIT_HWND, VT_I4, kInit | kReadWrite, 0, nullptr, 181, nullptr},
    });
}

oledb::PropertyTable session_Properties() {
    // The string table has no description id for this property; it carries its text itself.
    return oledb::PropertyTable({
        {DBPROPSET_SESSION, DBPROP_SESS_AUTOCOMMITISOLEVELS, VT_I4, DBPROPFLAGS_SESSION | kReadWrite, 0,
         nullptr, 0, u"Autocommit Isolation Levels"},
    });
}

// Interfaces and abilities are declared with the default 1. Those marked kReadWrite are declared
// writable for the consumer, while the kRead ones are fixed. An id given here needs its text in
// the string table, as 204 has "IRowsetLocate".
oledb::PropertyTable rowset_Properties() {
    constexpr GUID kSet = DBPROPSET_ROWSET;
    constexpr DBPROPFLAGS kRowset = DBPROPFLAGS_ROWSET;
    return oledb::PropertyTable({
        {kSet, DBPROP_IAccessor, VT_BOOL, kRowset | kRead, 1, nullptr, 195, nullptr},
        {kSet, DBPROP_IColumnsInfo, VT_BOOL, kRowset | kRead, 1, nullptr, 196, nullptr},
        {kSet, DBPROP_IConvertType, VT_BOOL, kRowset | kRead, 1, nullptr, 171, nullptr},
        {kSet, DBPROP_IRowset, VT_BOOL, kRowset | kRead, 1, nullptr, 200, nullptr},
        {kSet, DBPROP_IRowsetIdentity, VT_BOOL, kRowset | kRead, 1, nullptr, 202, nullptr},
        {kSet, DBPROP_IRowsetInfo, VT_BOOL, kRowset | kRead, 1, nullptr, 203, nullptr},
        {kSet, DBPROP_IRowsetLocate, VT_BOOL, kRowset | kReadWrite, 1, nullptr, 204, nullptr},
        {kSet, DBPROP_IRowsetScroll, VT_BOOL, kRowset | kReadWrite, 1, nullptr, 166, nullptr},
        {kSet, DBPROP_BOOKMARKSKIPPED, VT_BOOL, kRowset | kRead, 1, nullptr, 207, nullptr},
        {kSet, DBPROP_BOOKMARKTYPE, VT_I4, kRowset | kRead, DBPROPVAL_BMK_NUMERIC, nullptr, 208, nullptr},
        {kSet, DBPROP_LITERALBOOKMARKS, VT_BOOL, kRowset | kReadWrite, 1, nullptr, 218, nullptr},
        {kSet, DBPROP_ORDEREDBOOKMARKS, VT_BOOL, kRowset | kReadWrite, 1, nullptr, 233, nullptr},
        {kSet, DBPROP_CANFETCHBACKWARDS, VT_BOOL, kRowset | kReadWrite, 1, nullptr, 209, nullptr},
        {kSet, DBPROP_CANHOLDROWS, VT_BOOL, kRowset | kReadWrite, 1, nullptr, 210, nullptr},
        {kSet, DBPROP_CANSCROLLBACKWARDS, VT_BOOL, kRowset | kRead, 1, nullptr, 212, nullptr},
    });
}

std::u16string describe_Property(UINT textId) {
    // Only the address of this variable matters: it lies inside this library, so module_Of finds
    // the library's own string table and not that of the host program.
    static const char anchor = 0;
    auto text = res::find_String(res::module_Of(&anchor), textId);
    // An id without a text, such as the 0 of the session property, gives an empty string.
    return text ? std::u16string(*text) : std::u16string();
}

}  // namespace oledb_provider
