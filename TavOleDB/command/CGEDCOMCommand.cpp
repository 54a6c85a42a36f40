/*
 * Keeps a text that names a table and turns it into rowsets of that table. SetSite takes the
 * session, the tree and the first columns from the site, and SetCommandText replaces the columns
 * by parsing the class id in the text. Execute makes a rowset with this command as its site, hands
 * it the properties and accessors collected here, and gives it a share of openRowsets_. While such
 * a share is out, the text and the properties are locked with DB_E_OBJECTOPEN.
 */
#include "TavOleDB/command/CGEDCOMCommand.h"

#include <cstring>

#include "TavOleDB/properties/ProviderProperties.h"
#include "TavOleDB/rowset/CGEDCOMRowset.h"
#include "model/IFamilyTree.h"
#include "model/ISelection.h"
#include "model/ITableConfig.h"
#include "model/ITableManager.h"
#include "platform/com/memory.h"
#include "platform/oledb/ColumnsInfo.h"
#include "platform/oledb/DataConvert.h"

namespace oledb_provider {

CGEDCOMCommand::CGEDCOMCommand() : properties_(rowset_Properties()), dialect_(DBGUID_DEFAULT) {}

CGEDCOMCommand::~CGEDCOMCommand() = default;

// Both answers depend on what has been set so far: without a tree, or without a table in the
// columns, the interface is refused, so a request that fails at first can succeed later.
HRESULT CGEDCOMCommand::query_TearOff(REFIID iid, void** out) {
    if (iid == IID_IFamilyTree) return tree_ ? tree_->QueryInterface(iid, out) : E_NOINTERFACE;
    if (iid == IID_ITableConfig) {
        ITableConfig* table = columns_.get_Table();
        return table ? table->QueryInterface(iid, out) : E_NOINTERFACE;
    }
    return E_NOINTERFACE;
}

// A table offered by the site itself comes first; only without one is the selection asked. The
// session and tree are stored before the checks, so they stay set even when a site without a table
// manager gives E_FAIL. A null site clears both but leaves the columns.
HRESULT CGEDCOMCommand::SetSite(IUnknown* site) {
    session_ = site;
    tree_ = nullptr;
    if (!site) return S_OK;
    site->QueryInterface(IID_PPV_ARGS(&tree_));
    ComPtr<ITableConfig> table;
    if (SUCCEEDED(site->QueryInterface(IID_PPV_ARGS(&table))) && table)
        columns_.build_ColumnInfo(table.Get());
    ComPtr<ITableManager> manager;
    if (FAILED(site->QueryInterface(IID_PPV_ARGS(&manager))) || !manager) return E_FAIL;
    ComPtr<ISelection> selection;
    if (table || FAILED(manager->QueryInterface(IID_PPV_ARGS(&selection))) || !selection) return S_OK;
    if (FAILED(selection->get_Selected(IID_PPV_ARGS(&table))) || !table) return E_INVALIDARG;
    return columns_.build_ColumnInfo(table.Get());
}

HRESULT CGEDCOMCommand::GetSite(REFIID iid, void** site) {
    if (!site) return E_POINTER;
    *site = nullptr;
    return session_ ? session_->QueryInterface(iid, site) : E_FAIL;
}

HRESULT CGEDCOMCommand::Cancel() {
    // Execute runs to its end on the caller's thread: nothing is ever left to cancel.
    return S_OK;
}

HRESULT CGEDCOMCommand::GetDBSession(REFIID iid, IUnknown** session) {
    if (!session) return E_INVALIDARG;
    *session = nullptr;
    // S_FALSE counts as success, so a caller has to test the pointer as well as the result.
    if (!session_) return S_FALSE;
    return session_->QueryInterface(iid, reinterpret_cast<void**>(session));
}

HRESULT CGEDCOMCommand::GetCommandText(GUID* dialect, LPOLESTR* command) {
    if (!command) return E_INVALIDARG;
    *command = nullptr;
    if (!has_Text()) {
        if (dialect) *dialect = GUID_NULL;
        return DB_E_NOCOMMAND;
    }
    if (dialect) *dialect = dialect_;
    // The extra unit is for the closing null: with two-byte units, a text of two characters takes
    // 6 bytes. The caller owns the copy and frees it with CoTaskMemFree.
    const std::size_t bytes = (text_.size() + 1) * sizeof(OLECHAR);
    *command = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (!*command) return E_OUTOFMEMORY;
    std::memcpy(*command, text_.c_str(), bytes);
    return S_OK;
}

HRESULT CGEDCOMCommand::SetCommandText(REFGUID dialect, LPCOLESTR command) {
    // The command's own share makes the count 1; anything above that is a rowset still open.
    if (openRowsets_.use_count() > 1) return DB_E_OBJECTOPEN;
    if (dialect == GUID_NULL) return DB_E_DIALECTNOTSUPPORTED;
    if (dialect == DBGUID_SQL) return kSqlDialectRefused;
    dialect_ = dialect;
    // The text is stored before it is parsed, so GetCommandText answers it even if the parsing
    // fails. A null command becomes an empty text, which counts as no command.
    text_ = command ? command : u"";
    // The text only names a table: the class id between its braces.
    return columns_.parse_TableId(text_.c_str(), tree_.Get());
}

HRESULT CGEDCOMCommand::Execute(IUnknown* outer, REFIID iid, DBPARAMS*, DBROWCOUNT* rowsAffected,
                                IUnknown** rowset) {
    if (rowset) *rowset = nullptr;
    if (!has_Text()) return DB_E_NOCOMMAND;
    // With IID_NULL the caller wants no rowset, so success is returned before the output pointer
    // is required.
    if (iid == IID_NULL) return S_OK;
    if (!rowset) return E_INVALIDARG;
    if (outer && iid != IID_IUnknown) return DB_E_NOAGGREGATION;

    ComPtr<IUnknown> made =
        outer ? com::make_aggregated<CGEDCOMRowset>(outer, properties_)
              : ComPtr<IUnknown>(com::make_object<CGEDCOMRowset>(properties_)->get_Unknown());
    ComPtr<IRowset> face;
    made->QueryInterface(IID_PPV_ARGS(&face));
    auto* created = dynamic_cast<CGEDCOMRowset*>(face.Get());
    if (!created) return E_FAIL;
    // The site, the accessors and the hold are all in place before the rowset executes. If that
    // fails, the local references are dropped and the caller's pointer stays null.
    created->SetSite(get_Unknown());
    created->accessors().copy_From(accessors_);
    created->hold_Creator(openRowsets_);
    DBROWCOUNT rows = 0;
    const HRESULT hr = created->execute(&rows);
    if (FAILED(hr)) return hr;
    if (rowsAffected) *rowsAffected = rows;
    face = nullptr;
    // An aggregating caller gets the rowset's own IUnknown, with the reference held here passed on
    // to it.
    if (outer) {
        *rowset = made.Detach();
        return S_OK;
    }
    return made->QueryInterface(iid, reinterpret_cast<void**>(rowset));
}

HRESULT CGEDCOMCommand::AddRefAccessor(HACCESSOR accessor, DBREFCOUNT* refCount) {
    return accessors_.add_Ref(accessor, refCount);
}

HRESULT CGEDCOMCommand::CreateAccessor(DBACCESSORFLAGS flags, DBCOUNTITEM count, const DBBINDING bindings[],
                                       DBLENGTH, HACCESSOR* accessor, DBBINDSTATUS status[]) {
    return accessors_.create(flags, count, bindings, accessor, status, {});
}

HRESULT CGEDCOMCommand::GetBindings(HACCESSOR accessor, DBACCESSORFLAGS* flags, DBCOUNTITEM* count,
                                    DBBINDING** bindings) {
    return accessors_.get_Bindings(accessor, flags, count, bindings);
}

HRESULT CGEDCOMCommand::ReleaseAccessor(HACCESSOR accessor, DBREFCOUNT* refCount) {
    return accessors_.release(accessor, refCount);
}

HRESULT CGEDCOMCommand::GetProperties(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* setCount,
                                      DBPROPSET** sets) {
    return properties_.get(idSetCount, idSets, setCount, sets);
}

HRESULT CGEDCOMCommand::SetProperties(ULONG setCount, DBPROPSET sets[]) {
    if (openRowsets_.use_count() > 1) return DB_E_OBJECTOPEN;
    return properties_.set(setCount, sets);
}

HRESULT CGEDCOMCommand::GetColumnInfo(DBORDINAL* count, DBCOLUMNINFO** info, OLECHAR** names) {
    if (!has_Text()) {
        // The outputs are cleared even on failure, so a caller that frees them unconditionally
        // frees null.
        if (count) *count = 0;
        if (info) *info = nullptr;
        if (names) *names = nullptr;
        return DB_E_NOCOMMAND;
    }
    return oledb::copy_ColumnInfo(columns_.get_Columns(), count, info, names);
}

HRESULT CGEDCOMCommand::MapColumnIDs(DBORDINAL count, const DBID ids[], DBORDINAL ordinals[]) {
    if (!has_Text()) return DB_E_NOCOMMAND;
    return oledb::map_ColumnIds(columns_.get_Columns(), count, ids, ordinals);
}

HRESULT CGEDCOMCommand::CanConvert(DBTYPE from, DBTYPE to, DBCONVERTFLAGS flags) {
    // Execute ignores its parameters argument, and conversions of parameters are refused here to
    // match. A pair of types that cannot be converted is no error but S_FALSE.
    if (flags & DBCONVERTFLAGS_PARAMETER) return DB_E_BADCONVERTFLAG;
    return oledb::can_Convert(from, to) ? S_OK : S_FALSE;
}

}  // namespace oledb_provider
