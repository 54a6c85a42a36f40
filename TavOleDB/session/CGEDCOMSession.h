// The session of a data source: holds the data source's family tree and a table manager, opens rowsets of a
// table by its name, makes commands and answers the schema rowsets.
#pragma once

#include "TavOleDB/module/OleDbModule.h"
#include "platform/com/ComObject.h"
#include "platform/oledb/PropertyTable.h"
#include "platform/oledb/interfaces.h"

struct IFamilyTree;
struct ITableManager;

namespace oledb_provider {

class CGEDCOMSource;

class CGEDCOMSession : public com::ComObject<IGetDataSource, IOpenRowset, ISessionProperties, IObjectWithSite,
                                             IDBCreateCommand, IDBSchemaRowset> {
public:
    static constexpr bool tav_aggregatable = true;

    CGEDCOMSession();
    ~CGEDCOMSession() override;

    // IGetDataSource
    HRESULT GetDataSource(REFIID iid, IUnknown** source) override;
    // IOpenRowset
    HRESULT OpenRowset(IUnknown* outer, DBID* tableId, DBID* indexId, REFIID iid, ULONG setCount,
                       DBPROPSET sets[], IUnknown** rowset) override;
    // ISessionProperties
    HRESULT GetProperties(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* setCount,
                          DBPROPSET** sets) override;
    HRESULT SetProperties(ULONG setCount, DBPROPSET sets[]) override;
    // IObjectWithSite: the data source, whose tree the session takes.
    HRESULT SetSite(IUnknown* site) override;
    HRESULT GetSite(REFIID iid, void** site) override;
    // IDBCreateCommand
    HRESULT CreateCommand(IUnknown* outer, REFIID iid, IUnknown** command) override;
    // IDBSchemaRowset
    HRESULT GetRowset(IUnknown* outer, REFGUID schema, ULONG restrictionCount, const VARIANT restrictions[],
                      REFIID iid, ULONG setCount, DBPROPSET sets[], IUnknown** rowset) override;
    HRESULT GetSchemas(ULONG* count, GUID** schemas, ULONG** restrictionSupport) override;

protected:
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    void leave_Source();

    ModuleLock lock_;
    oledb::PropertyTable properties_;
    ComPtr<IUnknown> source_;
    CGEDCOMSource* counted_ = nullptr;  // the data source this session counts itself in
    ComPtr<IFamilyTree> tree_;
    ComPtr<ITableManager> tables_;
};

}  // namespace oledb_provider
