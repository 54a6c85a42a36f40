/*
 * Implements the rowset interfaces over rows addressed by index, with row_Count, get_Columns and
 * read_Row supplying the data. A row handle is the zero-based index plus one, and a four-byte
 * bookmark holds the same number, so no lookup table is needed to get from either to a row. held_
 * counts the references on handles given out, and GetData refuses a handle without one. Sequential
 * fetching moves cursor_, while fetching by bookmark leaves it alone. Accessors, properties and
 * column information are passed on to their helpers, and write_Binding converts one cell into the
 * consumer's buffer.
 */
#include "platform/oledb/RowsetBase.h"

#include <cstring>

#include "platform/com/memory.h"
#include "platform/oledb/ColumnsInfo.h"
#include "platform/oledb/DataConvert.h"

namespace oledb {

// The table arrives by value, so the rowset answers from its own copy, whatever happens to the
// creator's table later.
RowsetBase::RowsetBase(PropertyTable properties)
    : properties_(std::move(properties)), convert_(new_DataConvert()) {}

RowsetBase::~RowsetBase() = default;

bool RowsetBase::is_Held(HROW row) const {
    // Searches with find because operator[] would add an entry for every unknown handle asked
    // about.
    auto found = held_.find(row);
    return found != held_.end() && found->second > 0;
}

// Handles given out earlier become invalid, whatever their counts, and reading starts again at the
// first row. Accessors are kept.
void RowsetBase::drop_Rows() {
    held_.clear();
    cursor_ = 0;
}

// Shared by sequential and bookmark fetching. start is a position between rows, from 0 to the row
// count inclusive, so a backward fetch from the end reaches the last row. With 10 rows, start 8
// and count 5 obtain rows 8 and 9 as handles 9 and 10, set next to 10 and return DB_S_ENDOFROWSET.
HRESULT RowsetBase::fetch(DBROWOFFSET start, DBROWCOUNT count, DBCOUNTITEM* obtained, HROW** rows,
                          DBROWOFFSET* next) {
    if (!obtained || !rows) return E_INVALIDARG;
    *obtained = 0;
    if (count == 0) return S_OK;
    const auto total = static_cast<DBROWOFFSET>(row_Count());
    const DBROWOFFSET wanted = count > 0 ? count : -count;
    // Forward: rows start, start + 1, ...; backward: rows start - 1, start - 2, ...
    DBROWOFFSET available = count > 0 ? total - start : start;
    if (start < 0 || start > total) available = 0;
    const DBROWOFFSET taken = available < wanted ? available : wanted;
    // Leaves *rows and *next untouched, so callers must give next a value beforehand.
    if (taken == 0) return DB_S_ENDOFROWSET;
    // A null *rows asks for an array here, which the consumer frees with CoTaskMemFree. Otherwise
    // the consumer's own array must have room for the requested count.
    const bool allocated = *rows == nullptr;
    if (allocated) {
        *rows = static_cast<HROW*>(CoTaskMemAlloc(static_cast<std::size_t>(taken) * sizeof(HROW)));
        if (!*rows) return E_OUTOFMEMORY;
    }
    for (DBROWOFFSET i = 0; i < taken; ++i) {
        // Going backward from start 3, a count of -2 gives rows 2 and 1, and next becomes 1.
        const DBROWOFFSET index = count > 0 ? start + i : start - 1 - i;
        const HROW handle = static_cast<HROW>(index + 1);
        // A new handle starts at 1, because operator[] creates the count as 0; fetching a row
        // again adds another reference that needs its own release.
        ++held_[handle];
        (*rows)[i] = handle;
    }
    *obtained = static_cast<DBCOUNTITEM>(taken);
    if (next) *next = count > 0 ? start + taken : start - taken;
    return taken < wanted ? DB_S_ENDOFROWSET : S_OK;
}

// Judges every handle separately, so valid ones gain a reference even when others in the array
// fail. A handle listed twice gains two. The count and status arrays are optional.
HRESULT RowsetBase::AddRefRows(DBCOUNTITEM count, const HROW rows[], DBREFCOUNT refCounts[],
                               DBROWSTATUS status[]) {
    if (count && !rows) return E_INVALIDARG;
    DBCOUNTITEM failed = 0;
    for (DBCOUNTITEM i = 0; i < count; ++i) {
        const bool held = is_Held(rows[i]);
        if (held) ++held_[rows[i]];
        if (refCounts) refCounts[i] = held ? held_[rows[i]] : 0;
        if (status) status[i] = held ? DBROWSTATUS_S_OK : DBROWSTATUS_E_INVALID;
        if (!held) ++failed;
    }
    if (failed == 0) return S_OK;
    return failed == count ? DB_E_ERRORSOCCURRED : DB_S_ERRORSOCCURRED;
}

HRESULT RowsetBase::ReleaseRows(DBCOUNTITEM count, const HROW rows[], DBROWOPTIONS[], DBREFCOUNT refCounts[],
                                DBROWSTATUS status[]) {
    if (count && !rows) return E_INVALIDARG;
    DBCOUNTITEM failed = 0;
    for (DBCOUNTITEM i = 0; i < count; ++i) {
        const bool held = is_Held(rows[i]);
        DBREFCOUNT left = 0;
        if (held) {
            left = --held_[rows[i]];
            // Removing the entry at zero keeps the map to live handles. A row held once but listed
            // twice is released by the first mention, and the second reports
            // DBROWSTATUS_E_INVALID.
            if (left == 0) held_.erase(rows[i]);
        }
        if (refCounts) refCounts[i] = left;
        if (status) status[i] = held ? DBROWSTATUS_S_OK : DBROWSTATUS_E_INVALID;
        if (!held) ++failed;
    }
    if (failed == 0) return S_OK;
    return failed == count ? DB_E_ERRORSOCCURRED : DB_S_ERRORSOCCURRED;
}

HRESULT RowsetBase::GetData(HROW row, HACCESSOR accessor, void* data) {
    if (!data) return E_INVALIDARG;
    // A reference alone is not enough: a held handle beyond the current row count is refused too,
    // so read_Row gets an index within the rows.
    if (!is_Held(row) || row > row_Count()) return DB_E_BADROWHANDLE;
    const Accessor* found = accessors_.find(accessor);
    if (!found) return DB_E_BADACCESSORHANDLE;
    return read_Row(row - 1, *found, static_cast<BYTE*>(data));
}

// Reads from cursor_ plus the offset. With 10 rows, cursor 4, offset 2 and count 3, rows 6 to 8
// are obtained and the cursor moves to 9.
HRESULT RowsetBase::GetNextRows(HCHAPTER chapter, DBROWOFFSET offset, DBROWCOUNT count, DBCOUNTITEM* obtained,
                                HROW** rows) {
    if (obtained) *obtained = 0;
    if (!obtained || !rows) return E_INVALIDARG;
    if (chapter != DB_NULL_HCHAPTER) return DB_E_BADCHAPTER;
    const DBROWOFFSET start = cursor_ + offset;
    if (start < 0 || start > static_cast<DBROWOFFSET>(row_Count())) return DB_S_ENDOFROWSET;
    // Preset because fetch writes it only when it obtains rows.
    DBROWOFFSET next = start;
    const HRESULT hr = fetch(start, count, obtained, rows, &next);
    // DB_S_ENDOFROWSET is a success code, so a partial fetch moves the cursor as well; an error
    // leaves it where it was.
    if (SUCCEEDED(hr)) cursor_ = next;
    return hr;
}

HRESULT RowsetBase::RestartPosition(HCHAPTER chapter) {
    if (chapter != DB_NULL_HCHAPTER) return DB_E_BADCHAPTER;
    cursor_ = 0;
    return S_OK;
}

// Turns a bookmark into a zero-based row. One byte is a standard bookmark, and sizeof(ULONG) bytes
// are a one-based row number: 10 in a rowset of 10 rows gives row 9.
HRESULT RowsetBase::row_OfBookmark(DBBKMARK size, const BYTE* bookmark, DBROWOFFSET* row) const {
    if (!bookmark || size == 0) return E_INVALIDARG;
    const auto total = static_cast<DBROWOFFSET>(row_Count());
    if (size == 1) {
        if (*bookmark == DBBMK_FIRST)
            *row = 0;
        else if (*bookmark == DBBMK_LAST)
            *row = total - 1;
        else
            return DB_E_BADBOOKMARK;
        return S_OK;
    }
    if (size != sizeof(ULONG)) return DB_E_BADBOOKMARK;
    ULONG position = 0;
    // Copied because the consumer's bytes need not be aligned for a ULONG.
    std::memcpy(&position, bookmark, sizeof position);
    if (position < 1 || position > static_cast<ULONG>(total)) return DB_E_BADBOOKMARK;
    *row = static_cast<DBROWOFFSET>(position) - 1;
    return S_OK;
}

// Compares the rows and not the bytes, so in a rowset with rows DBBMK_FIRST and a stored position
// of 1 are equal.
HRESULT RowsetBase::Compare(HCHAPTER, DBBKMARK size1, const BYTE* bookmark1, DBBKMARK size2,
                            const BYTE* bookmark2, DBCOMPARE* comparison) {
    if (!comparison) return E_INVALIDARG;
    DBROWOFFSET first = 0, second = 0;
    HRESULT hr = row_OfBookmark(size1, bookmark1, &first);
    if (SUCCEEDED(hr)) hr = row_OfBookmark(size2, bookmark2, &second);
    if (FAILED(hr)) return hr;
    *comparison = first < second ? DBCOMPARE_LT : first > second ? DBCOMPARE_GT : DBCOMPARE_EQ;
    return S_OK;
}

HRESULT RowsetBase::GetRowsAt(HWATCHREGION, HCHAPTER chapter, DBBKMARK size, const BYTE* bookmark,
                              DBROWOFFSET offset, DBROWCOUNT count, DBCOUNTITEM* obtained, HROW** rows) {
    if (obtained) *obtained = 0;
    if (!obtained || !rows || !bookmark) return E_INVALIDARG;
    if (chapter != DB_NULL_HCHAPTER) return DB_E_BADCHAPTER;
    DBROWOFFSET row = 0;
    HRESULT hr = row_OfBookmark(size, bookmark, &row);
    if (FAILED(hr)) return hr;
    // The range check covers the offset and the empty rowset, where both standard bookmarks end up
    // outside. Bookmark 5 with offset 0 and count -2 starts at row 4 and passes 5 to fetch, which
    // obtains rows 4 and 3.
    const DBROWOFFSET start = row + offset;
    if (start < 0 || start >= static_cast<DBROWOFFSET>(row_Count())) return DB_S_ENDOFROWSET;
    // Backward fetches start at the bookmarked row itself.
    return fetch(count >= 0 ? start : start + 1, count, obtained, rows, nullptr);
}

// Fills the consumer's array, which must have room for count handles, and allocates nothing. A bad
// or null bookmark fails its own element, not the call: it gets DB_NULL_HROW, and the others each
// gain a reference.
HRESULT RowsetBase::GetRowsByBookmark(HCHAPTER chapter, DBCOUNTITEM count, const DBBKMARK sizes[],
                                      const BYTE* bookmarks[], HROW rows[], DBROWSTATUS status[]) {
    if (!sizes || !bookmarks || !rows) return E_INVALIDARG;
    if (chapter != DB_NULL_HCHAPTER) return DB_E_BADCHAPTER;
    DBCOUNTITEM failed = 0;
    for (DBCOUNTITEM i = 0; i < count; ++i) {
        DBROWOFFSET row = 0;
        // The standard bookmarks name no single row here.
        const bool valid =
            sizes[i] == sizeof(ULONG) && SUCCEEDED(row_OfBookmark(sizes[i], bookmarks[i], &row));
        rows[i] = valid ? static_cast<HROW>(row + 1) : DB_NULL_HROW;
        if (valid) ++held_[rows[i]];
        if (status) status[i] = valid ? DBROWSTATUS_S_OK : DBROWSTATUS_E_INVALID;
        if (!valid) ++failed;
    }
    if (failed == 0) return S_OK;
    return failed == count ? DB_E_ERRORSOCCURRED : DB_S_ERRORSOCCURRED;
}

HRESULT RowsetBase::Hash(HCHAPTER, DBBKMARK, const DBBKMARK[], const BYTE*[], DBHASHVALUE[], DBROWSTATUS[]) {
    return E_NOTIMPL;
}

// Positions are one-based, unlike the rows of row_OfBookmark. A size of 0 means no bookmark: the
// position is 0 and the call serves to get the row count. Either output may be null.
HRESULT RowsetBase::position_Of(HCHAPTER chapter, DBBKMARK size, const BYTE* bookmark, DBCOUNTITEM* position,
                                DBCOUNTITEM* rowCount) const {
    if (chapter != DB_NULL_HCHAPTER) return E_FAIL;
    if (size == 0) {
        if (position) *position = 0;
    } else {
        if (!bookmark) return E_INVALIDARG;
        if (position) {
            if (size == 1) {
                if (*bookmark == DBBMK_FIRST)
                    *position = 1;
                else if (*bookmark == DBBMK_LAST)
                    *position = row_Count();
                else if (*bookmark == DBBMK_INVALID)
                    return DB_E_BADBOOKMARK;
            } else if (size == sizeof(ULONG)) {
                ULONG value = 0;
                std::memcpy(&value, bookmark, sizeof value);
                if (value < 1 || value > row_Count()) return DB_E_BADBOOKMARK;
                *position = value;
            } else {
                return E_FAIL;
            }
        }
    }
    if (rowCount) *rowCount = row_Count();
    return S_OK;
}

// The row count is known exactly, so the approximate position is the same as the one
// GetExactPosition gives.
HRESULT RowsetBase::GetApproximatePosition(HCHAPTER chapter, DBBKMARK size, const BYTE* bookmark,
                                           DBCOUNTITEM* position, DBCOUNTITEM* rowCount) {
    return position_Of(chapter, size, bookmark, position, rowCount);
}

HRESULT RowsetBase::GetRowsAtRatio(HWATCHREGION, HCHAPTER, DBCOUNTITEM, DBCOUNTITEM, DBROWCOUNT, DBCOUNTITEM*,
                                   HROW**) {
    return E_NOTIMPL;
}

HRESULT RowsetBase::GetExactPosition(HCHAPTER chapter, DBBKMARK size, const BYTE* bookmark,
                                     DBCOUNTITEM* position, DBCOUNTITEM* rowCount) {
    return position_Of(chapter, size, bookmark, position, rowCount);
}

HRESULT RowsetBase::AddRefAccessor(HACCESSOR accessor, DBREFCOUNT* refCount) {
    return accessors_.add_Ref(accessor, refCount);
}

HRESULT RowsetBase::CreateAccessor(DBACCESSORFLAGS flags, DBCOUNTITEM count, const DBBINDING bindings[],
                                   DBLENGTH, HACCESSOR* accessor, DBBINDSTATUS status[]) {
    // The callback judges each binding against the columns, so a wrong ordinal or an impossible
    // conversion shows up in the binding status when the accessor is made, not first in GetData.
    return accessors_.create(flags, count, bindings, accessor, status, [this](const DBBINDING& binding) {
        const DBCOLUMNINFO* column = find_Column(get_Columns(), binding.iOrdinal);
        if (!column) return DBBINDSTATUS_BADORDINAL;
        return can_Convert(column->wType, binding.wType) ? DBBINDSTATUS_OK
                                                         : DBBINDSTATUS_UNSUPPORTEDCONVERSION;
    });
}

HRESULT RowsetBase::GetBindings(HACCESSOR accessor, DBACCESSORFLAGS* flags, DBCOUNTITEM* count,
                                DBBINDING** bindings) {
    return accessors_.get_Bindings(accessor, flags, count, bindings);
}

HRESULT RowsetBase::ReleaseAccessor(HACCESSOR accessor, DBREFCOUNT* refCount) {
    return accessors_.release(accessor, refCount);
}

HRESULT RowsetBase::GetColumnInfo(DBORDINAL* count, DBCOLUMNINFO** info, OLECHAR** names) {
    return copy_ColumnInfo(get_Columns(), count, info, names);
}

HRESULT RowsetBase::MapColumnIDs(DBORDINAL count, const DBID ids[], DBORDINAL ordinals[]) {
    return map_ColumnIds(get_Columns(), count, ids, ordinals);
}

HRESULT RowsetBase::GetProperties(ULONG idSetCount, const DBPROPIDSET idSets[], ULONG* setCount,
                                  DBPROPSET** sets) {
    return properties_.get(idSetCount, idSets, setCount, sets);
}

HRESULT RowsetBase::GetReferencedRowset(DBORDINAL ordinal, REFIID, IUnknown** rowset) {
    if (rowset) *rowset = nullptr;
    if (!rowset) return E_INVALIDARG;
    // No column of these rowsets is a bookmark or reference column.
    return DB_E_BADORDINAL;
}

// Answers with the object given to SetSite; without one there is nothing to return, which is
// S_FALSE and not an error.
HRESULT RowsetBase::GetSpecification(REFIID iid, IUnknown** specification) {
    if (!specification) return E_INVALIDARG;
    *specification = nullptr;
    if (!site_) return S_FALSE;
    return site_->QueryInterface(iid, reinterpret_cast<void**>(specification));
}

HRESULT RowsetBase::CanConvert(DBTYPE from, DBTYPE to, DBCONVERTFLAGS flags) {
    // Conversions are offered for columns, not for command parameters. The remaining flags do not
    // affect the answer.
    if (flags & DBCONVERTFLAGS_PARAMETER) return DB_E_BADCONVERTFLAG;
    return can_Convert(from, to) ? S_OK : S_FALSE;
}

HRESULT RowsetBase::IsSameRow(HROW first, HROW second) {
    if (!is_Held(first) || !is_Held(second)) return DB_E_BADROWHANDLE;
    // Comparing the numbers is enough, since a row has one possible handle however often it was
    // fetched.
    return first == second ? S_OK : S_FALSE;
}

HRESULT RowsetBase::SetSite(IUnknown* site) {
    site_ = site;
    return S_OK;
}

HRESULT RowsetBase::GetSite(REFIID iid, void** site) {
    if (!site) return E_POINTER;
    *site = nullptr;
    return site_ ? site_->QueryInterface(iid, site) : E_FAIL;
}

// Writes the parts named in dwPart at their offsets in the consumer's buffer. The source is passed
// on as DBSTATUS_S_OK, so a null cell is not signalled to the converter here.
HRESULT RowsetBase::write_Binding(const DBBINDING& binding, DBTYPE sourceType, const void* source,
                                  DBLENGTH sourceLength, BYTE* data) {
    DBLENGTH length = binding.cbMaxLen;
    DBSTATUS status = DBSTATUS_S_OK;
    HRESULT hr = S_OK;
    if (binding.dwPart & DBPART_VALUE)
        hr =
            convert_->DataConvert(sourceType, binding.wType, sourceLength, &length, const_cast<void*>(source),
                                  data + binding.obValue, binding.cbMaxLen, DBSTATUS_S_OK, &status,
                                  binding.bPrecision, binding.bScale, DBDATACONVERT_DEFAULT);
    else
        // Without the value the length is still the value's length, as OLE DB defines the part.
        hr = convert_->GetConversionSize(sourceType, binding.wType, &sourceLength, &length,
                                         const_cast<void*>(source));
    // The length part excludes the terminator: "abc" as wide text has a conversion size of 8 bytes
    // and reports 6, as narrow text 4 and reports 3.
    if (binding.wType == DBTYPE_WSTR && !(binding.dwPart & DBPART_VALUE) && SUCCEEDED(hr))
        length -= sizeof(char16_t);  // the conversion size counts the terminator
    if (binding.wType == DBTYPE_STR && !(binding.dwPart & DBPART_VALUE) && SUCCEEDED(hr)) length -= 1;
    // Length and status are written even after a failed conversion, so the consumer can see what
    // happened to this column. They are copied bytewise because the offsets come from the binding
    // and may be unaligned.
    if (binding.dwPart & DBPART_LENGTH) std::memcpy(data + binding.obLength, &length, sizeof length);
    if (binding.dwPart & DBPART_STATUS) std::memcpy(data + binding.obStatus, &status, sizeof status);
    return hr;
}

}  // namespace oledb
