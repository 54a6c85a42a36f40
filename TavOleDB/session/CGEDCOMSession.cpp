/*
 * Connects a data source to the rowsets and commands opened on it. SetSite takes the family tree
 * from the source and has the tree's factory make a table manager; query_TearOff passes both on to
 * objects that have the session as their site. Those objects are sited before use, because they
 * find the tree that way. A session without a tree still exists, but what needs the tree fails
 * later, in the call that needs it.
 */
#include "TavOleDB/session/CGEDCOMSession.h"

#include "TavOleDB/command/CGEDCOMCommand.h"
#include "TavOleDB/properties/ProviderProperties.h"
#include "TavOleDB/rowset/CGEDCOMRowset.h"
#include "TavOleDB/schema/SchemaRowsets.h"
#include "TavOleDB/source/CGEDCOMSource.h"
#include "model/IFamilyTree.h"
#include "model/IObjectFactory.h"
#include "model/ITableManager.h"
#include "platform/com/memory.h"

namespace oledb_provider {

CGEDCOMSession::CGEDCOMSession() : properties_(session_Properties()) {}

CGEDCOMSession::~CGEDCOMSession() {
    leave_Source();
}

// Clearing counted_ makes a second call harmless, so SetSite and the destructor can both call this
// and the source is counted down once.
void CGEDCOMSession::leave_Source() {
    if (counted_) counted_->count_Session(-1);
    counted_ = nullptr;
}

// The answer comes from the tree or the table manager itself, not from the session, so further
// queries on it go to that object.
HRESULT CGEDCOMSession::query_TearOff(REFIID iid, void** out) {
    if (iid == IID_IFamilyTree) return tree_ ? tree_->QueryInterface(iid, out) : E_NOINTERFACE;
    if (iid == IID_ITableManager) return tables_ ? tables_->QueryInterface(iid, out) : E_NOINTERFACE;
    return E_NOINTERFACE;
}

HRESULT CGEDCOMSession::SetSite(IUnknown* site) {
    tree_ = nullptr;
    tables_ = nullptr;
    // Leaves the old source before source_ is replaced, so moving to another source lowers one
    // count and raises the other.
    leave_Source();
    source_ = site;
    ComPtr<IDBCreateSession> face;
    if (site && SUCCEEDED(site->QueryInterface(IID_PPV_ARGS(&face))))
        counted_ = dynamic_cast<CGEDCOMSource*>(face.Get());
    if (counted_) counted_->count_Session(+1);
    // A missing site, tree or factory is accepted and leaves tables_ null. Only a failure to make
    // the table manager itself is reported.
    if (!site || FAILED(site->QueryInterface(IID_PPV_ARGS(&tree_))) || !tree_) return S_OK;
    ComPtr<IObjectFactory> factory;
    if (FAILED(tree_->QueryInterface(IID_PPV_ARGS(&factory))) || !factory) return S_OK;
    ComPtr<IUnknown> made;
    HRESULT hr = factory->create_Object(IID_ITableManager, &made);
    if (SUCCEEDED(hr)) hr = made ? made->QueryInterface(IID_PPV_ARGS(&tables_)) : E_FAIL;
    return hr;
}

HRESULT CGEDCOMSession::GetSite(REFIID iid, void** site) {
    if (!site) return E_POINTER;
    *site = nullptr;
    return source_ ? source_->QueryInterface(iid, site) : E_FAIL;
}

HRESULT CGEDCOMSession::GetDataSource(REFIID iid, IUnknown** source) {
    if (!source) return E_INVALIDARG;
    *source = nullptr;
    return source_ ? source_->QueryInterface(iid, reinterpret_cast<void**>(source)) : E_FAIL;
}

HRESULT CGEDCOMSession::GetProperties(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* setCount,
                                      DBPROPSET** sets) {
    return properties_.get(idSetCount, idSets, setCount, sets);
}

HRESULT CGEDCOMSession::SetProperties(ULONG setCount, DBPROPSET sets[]) {
    return properties_.set(setCount, sets);
}

HRESULT CGEDCOMSession::OpenRowset(IUnknown* outer, DBID* tableId, DBID* indexId, REFIID iid, ULONG setCount,
                                   DBPROPSET sets[], IUnknown** rowset) {
    if (rowset) *rowset = nullptr;
    if (outer && iid != IID_IUnknown) return DB_E_NOAGGREGATION;
    HRESULT hr = oledb::check_PropertySets(setCount, sets);
    if (FAILED(hr)) return hr;
    if (!tableId && !indexId) return E_INVALIDARG;

    auto made = com::make_object<CGEDCOMRowset>(rowset_Properties());
    hr = made->properties().set(setCount, sets);
    // Only this result stops the opening; with any other the rowset is still made.
    if (hr == DB_E_ERRORSOCCURRED) return hr;
    // The result is ignored because SetSite also fails when no table is selected, and the table ID
    // chooses one next. If the tree was missing, set_CommandText fails with E_FAIL for a valid
    // name.
    made->SetSite(get_Unknown());
    HRESULT text = made->set_CommandText(tableId, indexId);
    if (FAILED(text)) return text;
    DBROWCOUNT rows = 0;
    HRESULT executed = made->execute(&rows);
    if (FAILED(executed)) return executed;
    if (iid == IID_NULL) return E_NOINTERFACE;
    // A caller without an out pointer learns that the table can be opened; the rowset is released
    // on return.
    if (!rowset) return S_OK;
    return made->QueryInterface(iid, reinterpret_cast<void**>(rowset));
}

HRESULT CGEDCOMSession::CreateCommand(IUnknown* outer, REFIID iid, IUnknown** command) {
    if (!command) return E_INVALIDARG;
    *command = nullptr;
    // COM lets an aggregating object ask for IUnknown only, since it needs the inner object's own
    // IUnknown to control it.
    if (outer && iid != IID_IUnknown) return DB_E_NOAGGREGATION;
    ComPtr<IUnknown> made = outer ? com::make_aggregated<CGEDCOMCommand>(outer)
                                  : ComPtr<IUnknown>(com::make_object<CGEDCOMCommand>()->get_Unknown());
    ComPtr<IObjectWithSite> site;
    made->QueryInterface(IID_PPV_ARGS(&site));
    // A session without a table manager still gives a command; it has no columns until a text selects a
    // table.
    if (site) site->SetSite(get_Unknown());
    if (outer) {
        *command = made.Detach();
        return S_OK;
    }
    return made->QueryInterface(iid, reinterpret_cast<void**>(command));
}

HRESULT CGEDCOMSession::GetRowset(IUnknown* outer, REFGUID schema, ULONG restrictionCount,
                                  const VARIANT restrictions[], REFIID iid, ULONG setCount, DBPROPSET sets[],
                                  IUnknown** rowset) {
    if (!rowset) return E_INVALIDARG;
    *rowset = nullptr;
    if (outer && iid != IID_IUnknown) return DB_E_NOAGGREGATION;
    // The arguments are checked before the rowset is made, so a bad restriction or property set
    // costs no walk through the tables.
    HRESULT hr = check_Restrictions(schema, restrictionCount, restrictions);
    if (FAILED(hr)) return hr;
    hr = oledb::check_PropertySets(setCount, sets);
    if (FAILED(hr)) return hr;
    ComPtr<CSchemaRowset> made;
    hr = make_SchemaRowset(schema, tree_.Get(), tables_.Get(), properties_, &made);
    if (FAILED(hr)) return hr;
    made->properties().set(setCount, sets);
    made->SetSite(get_Unknown());
    return made->QueryInterface(iid, reinterpret_cast<void**>(rowset));
}

HRESULT CGEDCOMSession::GetSchemas(ULONG* count, GUID** schemas, ULONG** restrictionSupport) {
    // The outputs are cleared before the arguments are tested, so a failing call leaves no stale
    // pointer or count behind.
    if (count) *count = 0;
    if (schemas) *schemas = nullptr;
    if (restrictionSupport) *restrictionSupport = nullptr;
    if (!count || !schemas || !restrictionSupport) return E_INVALIDARG;
    const auto& list = schema_List();
    *schemas = static_cast<GUID*>(CoTaskMemAlloc(list.size() * sizeof(GUID)));
    *restrictionSupport = static_cast<ULONG*>(CoTaskMemAlloc(list.size() * sizeof(ULONG)));
    if (!*schemas || !*restrictionSupport) {
        // One of the two allocations may have succeeded; CoTaskMemFree ignores a null pointer, so
        // both can be freed without a test.
        CoTaskMemFree(*schemas);
        CoTaskMemFree(*restrictionSupport);
        *schemas = nullptr;
        *restrictionSupport = nullptr;
        return E_OUTOFMEMORY;
    }
    // Both arrays run parallel in the order of schema_List, and the caller frees them with
    // CoTaskMemFree. The count, 3, is set last, when both are filled.
    for (std::size_t i = 0; i < list.size(); ++i) {
        (*schemas)[i] = list[i].guid;
        (*restrictionSupport)[i] = 0;  // no restriction is supported
    }
    *count = static_cast<ULONG>(list.size());
    return S_OK;
}

}  // namespace oledb_provider
