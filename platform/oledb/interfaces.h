// OLE DB's interfaces: data source, session, command, rowset, accessor, schema and conversion, with their
// standard IIDs and operation order; IObjectWithSite, through which the provider's objects meet their
// creator.
#pragma once

#include "platform/com/unknown.h"
#include "platform/oledb/types.h"

// Callers in other modules reach a method by its position in the declaration order, so methods
// must not be reordered, inserted or removed here or in the interfaces below. The IUnknown methods
// come first, then SetSite, then GetSite.
struct IObjectWithSite : IUnknown {
    TAV_INTERFACE(IObjectWithSite, IUnknown, "FC4801A3-2BA9-11CF-A229-00AA003D7352")
    virtual HRESULT SetSite(IUnknown* site) = 0;
    // By the COM rule for returned interfaces, the caller gets its own reference through site and
    // must release it.
    virtual HRESULT GetSite(REFIID iid, void** site) = 0;
};

struct IDBInitialize : IUnknown {
    TAV_INTERFACE(IDBInitialize, IUnknown, "0C733A8B-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT Initialize() = 0;
    virtual HRESULT Uninitialize() = 0;
};

struct IDBProperties : IUnknown {
    TAV_INTERFACE(IDBProperties, IUnknown, "0C733A8A-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT GetProperties(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* setCount,
                                  DBPROPSET** sets) = 0;
    // The descriptions come back in one shared block, and the pwszDescription pointers lead into
    // it. The caller therefore frees that block once, apart from the info arrays, and does not
    // free single descriptions.
    virtual HRESULT GetPropertyInfo(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* infoSetCount,
                                    DBPROPINFOSET** infoSets, OLECHAR** descriptions) = 0;
    // The sets are not const because the outcome of each property is written back into its
    // dwStatus. A caller that sees DB_S_ERRORSOCCURRED looks there to learn which ones failed.
    virtual HRESULT SetProperties(ULONG setCount, DBPROPSET sets[]) = 0;
};

// A non-null outer asks for aggregation. COM then requires iid to be that of IUnknown, since the
// outer object needs the inner one's own IUnknown to control its lifetime. The same holds for the
// other creating methods that take outer.
struct IDBCreateSession : IUnknown {
    TAV_INTERFACE(IDBCreateSession, IUnknown, "0C733A5D-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT CreateSession(IUnknown* outer, REFIID iid, IUnknown** session) = 0;
};

struct IGetDataSource : IUnknown {
    TAV_INTERFACE(IGetDataSource, IUnknown, "0C733A75-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT GetDataSource(REFIID iid, IUnknown** source) = 0;
};

struct IOpenRowset : IUnknown {
    TAV_INTERFACE(IOpenRowset, IUnknown, "0C733A69-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT OpenRowset(IUnknown* outer, DBID* tableId, DBID* indexId, REFIID iid, ULONG setCount,
                               DBPROPSET sets[], IUnknown** rowset) = 0;
};

// The two methods have the same signatures as those in IDBProperties, but the IID differs and
// there is no GetPropertyInfo between them. The two interfaces are therefore not interchangeable,
// even by a cast.
struct ISessionProperties : IUnknown {
    TAV_INTERFACE(ISessionProperties, IUnknown, "0C733A85-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT GetProperties(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* setCount,
                                  DBPROPSET** sets) = 0;
    virtual HRESULT SetProperties(ULONG setCount, DBPROPSET sets[]) = 0;
};

struct IDBCreateCommand : IUnknown {
    TAV_INTERFACE(IDBCreateCommand, IUnknown, "0C733A1D-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT CreateCommand(IUnknown* outer, REFIID iid, IUnknown** command) = 0;
};

// Restrictions are matched by position to the schema's restriction columns. A VT_EMPTY entry
// leaves its column unrestricted, so a later column can be filtered without naming the earlier
// ones.
struct IDBSchemaRowset : IUnknown {
    TAV_INTERFACE(IDBSchemaRowset, IUnknown, "0C733A7B-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT GetRowset(IUnknown* outer, REFGUID schema, ULONG restrictionCount,
                              const VARIANT restrictions[], REFIID iid, ULONG setCount, DBPROPSET sets[],
                              IUnknown** rowset) = 0;
    // The two returned arrays run in parallel, one entry per schema. Each support value is a bit
    // mask over the restriction columns: 0x5 means the first and third are honoured and the second
    // is not.
    virtual HRESULT GetSchemas(ULONG* count, GUID** schemas, ULONG** restrictionSupport) = 0;
};

struct ICommand : IUnknown {
    TAV_INTERFACE(ICommand, IUnknown, "0C733A63-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT Cancel() = 0;
    virtual HRESULT Execute(IUnknown* outer, REFIID iid, DBPARAMS* parameters, DBROWCOUNT* rowsAffected,
                            IUnknown** rowset) = 0;
    virtual HRESULT GetDBSession(REFIID iid, IUnknown** session) = 0;
};

// Deriving from ICommand puts the text methods after Cancel, Execute and GetDBSession, so an
// ICommandText pointer also serves as an ICommand pointer.
struct ICommandText : ICommand {
    TAV_INTERFACE(ICommandText, ICommand, "0C733A27-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT GetCommandText(GUID* dialect, LPOLESTR* command) = 0;
    virtual HRESULT SetCommandText(REFGUID dialect, LPCOLESTR command) = 0;
};

struct ICommandProperties : IUnknown {
    TAV_INTERFACE(ICommandProperties, IUnknown, "0C733A79-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT GetProperties(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* setCount,
                                  DBPROPSET** sets) = 0;
    virtual HRESULT SetProperties(ULONG setCount, DBPROPSET sets[]) = 0;
};

// An accessor is a reference-counted handle to a checked list of bindings. Whoever creates it or
// adds a reference owes a matching ReleaseAccessor.
struct IAccessor : IUnknown {
    TAV_INTERFACE(IAccessor, IUnknown, "0C733A8C-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT AddRefAccessor(HACCESSOR accessor, DBREFCOUNT* refCount) = 0;
    virtual HRESULT CreateAccessor(DBACCESSORFLAGS flags, DBCOUNTITEM count, const DBBINDING bindings[],
                                   DBLENGTH rowSize, HACCESSOR* accessor, DBBINDSTATUS status[]) = 0;
    // The bindings are returned in a newly allocated array, which the caller frees with the COM
    // task allocator.
    virtual HRESULT GetBindings(HACCESSOR accessor, DBACCESSORFLAGS* flags, DBCOUNTITEM* count,
                                DBBINDING** bindings) = 0;
    virtual HRESULT ReleaseAccessor(HACCESSOR accessor, DBREFCOUNT* refCount) = 0;
};

struct IColumnsInfo : IUnknown {
    // GetColumnInfo hands over two blocks, the column array and one buffer of names that the
    // pwszName fields point into. Both must stay alive while names are in use, and the caller
    // frees both.
    TAV_INTERFACE(IColumnsInfo, IUnknown, "0C733A11-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT GetColumnInfo(DBORDINAL* count, DBCOLUMNINFO** info, OLECHAR** names) = 0;
    virtual HRESULT MapColumnIDs(DBORDINAL count, const DBID ids[], DBORDINAL ordinals[]) = 0;
};

struct IConvertType : IUnknown {
    // The answer lies in the success code: S_OK for yes, S_FALSE for no. A SUCCEEDED test accepts
    // both, so callers must compare with S_OK.
    TAV_INTERFACE(IConvertType, IUnknown, "0C733A88-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT CanConvert(DBTYPE from, DBTYPE to, DBCONVERTFLAGS flags) = 0;
};

struct IRowset : IUnknown {
    TAV_INTERFACE(IRowset, IUnknown, "0C733A7C-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT AddRefRows(DBCOUNTITEM count, const HROW rows[], DBREFCOUNT refCounts[],
                               DBROWSTATUS status[]) = 0;
    virtual HRESULT GetData(HROW row, HACCESSOR accessor, void* data) = 0;
    // The offset skips rows before fetching and a negative count fetches backward. If *rows is
    // null on entry the rowset allocates the handle array, otherwise it fills the caller's, so the
    // pointer must be initialised.
    virtual HRESULT GetNextRows(HCHAPTER chapter, DBROWOFFSET offset, DBROWCOUNT count, DBCOUNTITEM* obtained,
                                HROW** rows) = 0;
    virtual HRESULT ReleaseRows(DBCOUNTITEM count, const HROW rows[], DBROWOPTIONS options[],
                                DBREFCOUNT refCounts[], DBROWSTATUS status[]) = 0;
    virtual HRESULT RestartPosition(HCHAPTER chapter) = 0;
};

// The rowset interfaces form a single chain up to IRowsetExactScroll. That is why RowsetBase lists
// just the last of them as a base and still overrides the methods of the whole chain.
struct IRowsetLocate : IRowset {
    TAV_INTERFACE(IRowsetLocate, IRowset, "0C733A7D-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT Compare(HCHAPTER chapter, DBBKMARK size1, const BYTE* bookmark1, DBBKMARK size2,
                            const BYTE* bookmark2, DBCOMPARE* comparison) = 0;
    // The offset counts from the bookmarked row, so 0 starts with that row itself. The position
    // used by GetNextRows is not affected.
    virtual HRESULT GetRowsAt(HWATCHREGION region, HCHAPTER chapter, DBBKMARK size, const BYTE* bookmark,
                              DBROWOFFSET offset, DBROWCOUNT count, DBCOUNTITEM* obtained, HROW** rows) = 0;
    // Sizes, bookmarks, rows and status are parallel arrays of count entries, so one bad bookmark
    // can be reported in its own status entry while the others still yield rows.
    virtual HRESULT GetRowsByBookmark(HCHAPTER chapter, DBCOUNTITEM count, const DBBKMARK sizes[],
                                      const BYTE* bookmarks[], HROW rows[], DBROWSTATUS status[]) = 0;
    virtual HRESULT Hash(HCHAPTER chapter, DBBKMARK count, const DBBKMARK sizes[], const BYTE* bookmarks[],
                         DBHASHVALUE hashes[], DBROWSTATUS status[]) = 0;
};

struct IRowsetScroll : IRowsetLocate {
    TAV_INTERFACE(IRowsetScroll, IRowsetLocate, "0C733A7E-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT GetApproximatePosition(HCHAPTER chapter, DBBKMARK size, const BYTE* bookmark,
                                           DBCOUNTITEM* position, DBCOUNTITEM* rowCount) = 0;
    // The fraction gives the starting place within the rowset: 1 over 2 begins about halfway,
    // which suits a scroll bar that knows no bookmark.
    virtual HRESULT GetRowsAtRatio(HWATCHREGION region, HCHAPTER chapter, DBCOUNTITEM numerator,
                                   DBCOUNTITEM denominator, DBROWCOUNT count, DBCOUNTITEM* obtained,
                                   HROW** rows) = 0;
};

struct IRowsetExactScroll : IRowsetScroll {
    TAV_INTERFACE(IRowsetExactScroll, IRowsetScroll, "0C733A7F-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT GetExactPosition(HCHAPTER chapter, DBBKMARK size, const BYTE* bookmark,
                                     DBCOUNTITEM* position, DBCOUNTITEM* rowCount) = 0;
};

struct IRowsetInfo : IUnknown {
    TAV_INTERFACE(IRowsetInfo, IUnknown, "0C733A55-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT GetProperties(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* setCount,
                                  DBPROPSET** sets) = 0;
    virtual HRESULT GetReferencedRowset(DBORDINAL ordinal, REFIID iid, IUnknown** rowset) = 0;
    virtual HRESULT GetSpecification(REFIID iid, IUnknown** specification) = 0;
};

struct IRowsetIdentity : IUnknown {
    // S_OK means the same row and S_FALSE a different one, so here too a SUCCEEDED test is not
    // enough.
    TAV_INTERFACE(IRowsetIdentity, IUnknown, "0C733A09-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT IsSameRow(HROW first, HROW second) = 0;
};

// The data conversion library's face.
struct IDataConvert : IUnknown {
    TAV_INTERFACE(IDataConvert, IUnknown, "0C733A8D-2A1C-11CE-ADE5-00AA0044773D")
    virtual HRESULT DataConvert(DBTYPE sourceType, DBTYPE targetType, DBLENGTH sourceLength,
                                DBLENGTH* targetLength, void* source, void* target, DBLENGTH targetMaxLength,
                                DBSTATUS sourceStatus, DBSTATUS* targetStatus, BYTE precision, BYTE scale,
                                DBDATACONVERT flags) = 0;
    // Unlike the method of the same name in IConvertType, this one takes no flags, as it concerns
    // types alone and not a column or parameter.
    virtual HRESULT CanConvert(DBTYPE sourceType, DBTYPE targetType) = 0;
    virtual HRESULT GetConversionSize(DBTYPE sourceType, DBTYPE targetType, DBLENGTH* sourceLength,
                                      DBLENGTH* targetLength, void* source) = 0;
};

// The safety options a scripting host asks a data source for.
struct IObjectSafety : IUnknown {
    TAV_INTERFACE(IObjectSafety, IUnknown, "CB5BDC81-93C1-11CF-8F20-00805F2CD064")
    virtual HRESULT GetInterfaceSafetyOptions(REFIID iid, DWORD* supported, DWORD* enabled) = 0;
    // The mask picks which option bits to change and enabled gives their new values. Mask 1 with
    // enabled 1 turns bit 0 on, mask 1 with enabled 0 turns it off, and bits outside the mask stay
    // as they were.
    virtual HRESULT SetInterfaceSafetyOptions(REFIID iid, DWORD mask, DWORD enabled) = 0;
};
inline constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_CALLER = 0x1;
