// The command of a session: its text names a table by the class id in braces (there is no query language),
// and executing it gives a rowset of that table. IFamilyTree and ITableConfig are the tree's and the selected
// table's own interfaces.
#pragma once

#include <memory>
#include <string>

#include "TavOleDB/module/OleDbModule.h"
#include "TavOleDB/tables/CColumnSet.h"
#include "platform/com/ComObject.h"
#include "platform/oledb/AccessorTable.h"
#include "platform/oledb/PropertyTable.h"
#include "platform/oledb/interfaces.h"

struct IFamilyTree;

namespace oledb_provider {

// Returned for a command text in the SQL dialect, which the provider does not speak.
inline constexpr HRESULT kSqlDialectRefused = DB_E_BADCONVERTFLAG;

class CGEDCOMCommand : public com::ComObject<ICommandText, IObjectWithSite, IAccessor, ICommandProperties,
                                             IColumnsInfo, IConvertType> {
public:
    static constexpr bool tav_aggregatable = true;

    CGEDCOMCommand();
    ~CGEDCOMCommand() override;

    // ICommand
    HRESULT Cancel() override;
    HRESULT Execute(IUnknown* outer, REFIID iid, DBPARAMS* parameters, DBROWCOUNT* rowsAffected,
                    IUnknown** rowset) override;
    HRESULT GetDBSession(REFIID iid, IUnknown** session) override;
    // ICommandText
    HRESULT GetCommandText(GUID* dialect, LPOLESTR* command) override;
    HRESULT SetCommandText(REFGUID dialect, LPCOLESTR command) override;
    // IObjectWithSite: the session; the command starts with the columns of the table selected there.
    HRESULT SetSite(IUnknown* site) override;
    HRESULT GetSite(REFIID iid, void** site) override;
    // IAccessor: bindings are checked against the columns when the rowset reads them.
    HRESULT AddRefAccessor(HACCESSOR accessor, DBREFCOUNT* refCount) override;
    HRESULT CreateAccessor(DBACCESSORFLAGS flags, DBCOUNTITEM count, const DBBINDING bindings[],
                           DBLENGTH rowSize, HACCESSOR* accessor, DBBINDSTATUS status[]) override;
    HRESULT GetBindings(HACCESSOR accessor, DBACCESSORFLAGS* flags, DBCOUNTITEM* count,
                        DBBINDING** bindings) override;
    HRESULT ReleaseAccessor(HACCESSOR accessor, DBREFCOUNT* refCount) override;
    // ICommandProperties
    HRESULT GetProperties(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* setCount,
                          DBPROPSET** sets) override;
    HRESULT SetProperties(ULONG setCount, DBPROPSET sets[]) override;
    // IColumnsInfo: the columns the rowset will have; DB_E_NOCOMMAND without a text.
    HRESULT GetColumnInfo(DBORDINAL* count, DBCOLUMNINFO** info, OLECHAR** names) override;
    HRESULT MapColumnIDs(DBORDINAL count, const DBID ids[], DBORDINAL ordinals[]) override;
    // IConvertType
    HRESULT CanConvert(DBTYPE from, DBTYPE to, DBCONVERTFLAGS flags) override;

protected:
    HRESULT query_TearOff(REFIID iid, void** out) override;

private:
    bool has_Text() const { return !text_.empty(); }

    ModuleLock lock_;
    oledb::PropertyTable properties_;
    oledb::AccessorTable accessors_;
    ComPtr<IUnknown> session_;
    ComPtr<IFamilyTree> tree_;
    CColumnSet columns_;
    GUID dialect_;
    std::u16string text_;
    // Each open rowset of the command holds a copy: while any does, the text cannot change.
    std::shared_ptr<const void> openRowsets_ = std::make_shared<int>(0);
};

}  // namespace oledb_provider
