// The shared part of a read-only, scrollable rowset with numeric bookmarks: row handles, fetching,
// bookmarks and positions, accessors, column information, rowset properties and the conversion of a cell
// into a consumer's binding. A provider's rowset says how many rows it has, which columns, and how one row
// fills an accessor's bindings.
#pragma once

#include <map>
#include <span>

#include "platform/com/ComObject.h"
#include "platform/oledb/AccessorTable.h"
#include "platform/oledb/PropertyTable.h"
#include "platform/oledb/interfaces.h"

namespace oledb {

class RowsetBase : public com::ComObject<IRowsetExactScroll, IAccessor, IColumnsInfo, IRowsetInfo,
                                         IConvertType, IRowsetIdentity, IObjectWithSite> {
public:
    // IRowset
    HRESULT AddRefRows(DBCOUNTITEM count, const HROW rows[], DBREFCOUNT refCounts[],
                       DBROWSTATUS status[]) override;
    HRESULT GetData(HROW row, HACCESSOR accessor, void* data) override;
    HRESULT GetNextRows(HCHAPTER chapter, DBROWOFFSET offset, DBROWCOUNT count, DBCOUNTITEM* obtained,
                        HROW** rows) override;
    HRESULT ReleaseRows(DBCOUNTITEM count, const HROW rows[], DBROWOPTIONS options[], DBREFCOUNT refCounts[],
                        DBROWSTATUS status[]) override;
    HRESULT RestartPosition(HCHAPTER chapter) override;
    // IRowsetLocate
    HRESULT Compare(HCHAPTER chapter, DBBKMARK size1, const BYTE* bookmark1, DBBKMARK size2,
                    const BYTE* bookmark2, DBCOMPARE* comparison) override;
    HRESULT GetRowsAt(HWATCHREGION region, HCHAPTER chapter, DBBKMARK size, const BYTE* bookmark,
                      DBROWOFFSET offset, DBROWCOUNT count, DBCOUNTITEM* obtained, HROW** rows) override;
    HRESULT GetRowsByBookmark(HCHAPTER chapter, DBCOUNTITEM count, const DBBKMARK sizes[],
                              const BYTE* bookmarks[], HROW rows[], DBROWSTATUS status[]) override;
    HRESULT Hash(HCHAPTER chapter, DBBKMARK count, const DBBKMARK sizes[], const BYTE* bookmarks[],
                 DBHASHVALUE hashes[], DBROWSTATUS status[]) override;
    // IRowsetScroll and IRowsetExactScroll
    HRESULT GetApproximatePosition(HCHAPTER chapter, DBBKMARK size, const BYTE* bookmark,
                                   DBCOUNTITEM* position, DBCOUNTITEM* rowCount) override;
    HRESULT GetRowsAtRatio(HWATCHREGION region, HCHAPTER chapter, DBCOUNTITEM numerator,
                           DBCOUNTITEM denominator, DBROWCOUNT count, DBCOUNTITEM* obtained,
                           HROW** rows) override;
    HRESULT GetExactPosition(HCHAPTER chapter, DBBKMARK size, const BYTE* bookmark, DBCOUNTITEM* position,
                             DBCOUNTITEM* rowCount) override;
    // IAccessor: bindings are checked against the columns at once.
    HRESULT AddRefAccessor(HACCESSOR accessor, DBREFCOUNT* refCount) override;
    HRESULT CreateAccessor(DBACCESSORFLAGS flags, DBCOUNTITEM count, const DBBINDING bindings[],
                           DBLENGTH rowSize, HACCESSOR* accessor, DBBINDSTATUS status[]) override;
    HRESULT GetBindings(HACCESSOR accessor, DBACCESSORFLAGS* flags, DBCOUNTITEM* count,
                        DBBINDING** bindings) override;
    HRESULT ReleaseAccessor(HACCESSOR accessor, DBREFCOUNT* refCount) override;
    // IColumnsInfo
    HRESULT GetColumnInfo(DBORDINAL* count, DBCOLUMNINFO** info, OLECHAR** names) override;
    HRESULT MapColumnIDs(DBORDINAL count, const DBID ids[], DBORDINAL ordinals[]) override;
    // IRowsetInfo
    HRESULT GetProperties(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* setCount,
                          DBPROPSET** sets) override;
    HRESULT GetReferencedRowset(DBORDINAL ordinal, REFIID iid, IUnknown** rowset) override;
    HRESULT GetSpecification(REFIID iid, IUnknown** specification) override;
    // IConvertType
    HRESULT CanConvert(DBTYPE from, DBTYPE to, DBCONVERTFLAGS flags) override;
    // IRowsetIdentity
    HRESULT IsSameRow(HROW first, HROW second) override;
    // IObjectWithSite: keeps the creator, which is also the rowset's specification.
    HRESULT SetSite(IUnknown* site) override;
    HRESULT GetSite(REFIID iid, void** site) override;

    // The rowset's properties, taken from its creator and then from the consumer's property sets.
    PropertyTable& properties() { return properties_; }
    AccessorTable& accessors() { return accessors_; }

protected:
    explicit RowsetBase(PropertyTable properties);
    ~RowsetBase() override;

    virtual DBCOUNTITEM row_Count() const = 0;
    virtual std::span<const DBCOLUMNINFO> get_Columns() const = 0;
    // Fills the accessor's bindings from the row (counted from 0) into the consumer's buffer.
    virtual HRESULT read_Row(DBCOUNTITEM row, const Accessor& accessor, BYTE* data) = 0;

    // Converts a cell into one binding: the value through the conversion object when the binding asks for it,
    // then the length and the status parts. The conversion's result.
    HRESULT write_Binding(const DBBINDING& binding, DBTYPE sourceType, const void* source,
                          DBLENGTH sourceLength, BYTE* data);
    // Row handles given out and not yet released are forgotten (a rowset that fills its rows again).
    void drop_Rows();

private:
    // Fetches rows from a start index, forward (count > 0) or backward; DB_S_ENDOFROWSET when fewer came.
    HRESULT fetch(DBROWOFFSET start, DBROWCOUNT count, DBCOUNTITEM* obtained, HROW** rows, DBROWOFFSET* next);
    // The row index (from 0) of a bookmark; DB_E_BADBOOKMARK when it names no row.
    HRESULT row_OfBookmark(DBBKMARK size, const BYTE* bookmark, DBROWOFFSET* row) const;
    HRESULT position_Of(HCHAPTER chapter, DBBKMARK size, const BYTE* bookmark, DBCOUNTITEM* position,
                        DBCOUNTITEM* rowCount) const;
    bool is_Held(HROW row) const;

    PropertyTable properties_;
    AccessorTable accessors_;
    ComPtr<IDataConvert> convert_;
    ComPtr<IUnknown> site_;
    std::map<HROW, DBREFCOUNT> held_;  // row handle (index + 1) → references
    DBROWOFFSET cursor_ = 0;           // index of the next row a forward fetch returns
};

}  // namespace oledb
