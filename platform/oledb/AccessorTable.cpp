/*
 * Keeps accessors in a map from handle to binding list and reference count. create() checks the
 * flags and the bindings before it stores a copy, which get_Bindings() and find() look up by
 * handle. An accessor starts with one reference, and the release() that drops the last one erases
 * it. copy_From() brings in another table's accessors under their own handles.
 */
#include "platform/oledb/AccessorTable.h"

#include <cstring>

#include "platform/com/memory.h"

namespace oledb {

namespace {

constexpr DBACCESSORFLAGS kKnownFlags =
    DBACCESSOR_PASSBYREF | DBACCESSOR_ROWDATA | DBACCESSOR_PARAMETERDATA | DBACCESSOR_OPTIMIZED;

// Runs before the owner's check, which therefore sees only bindings with a plain type and
// client-owned memory.
DBBINDSTATUS check_Info(const DBBINDING& binding) {
    if (binding.dwPart == 0 || (binding.dwPart & ~(DBPART_VALUE | DBPART_LENGTH | DBPART_STATUS)))
        return DBBINDSTATUS_BADBINDINFO;
    if (binding.wType == DBTYPE_EMPTY || binding.wType == DBTYPE_NULL ||
        (binding.wType & (DBTYPE_BYREF | DBTYPE_ARRAY | DBTYPE_VECTOR | DBTYPE_RESERVED)))
        return DBBINDSTATUS_BADBINDINFO;
    if (binding.dwMemOwner != DBMEMOWNER_CLIENTOWNED || binding.pObject) return DBBINDSTATUS_BADBINDINFO;
    return DBBINDSTATUS_OK;
}

}  // namespace

HRESULT AccessorTable::create(DBACCESSORFLAGS flags, DBCOUNTITEM count, const DBBINDING bindings[],
                              HACCESSOR* accessor, DBBINDSTATUS status[], const CheckBinding& check) {
    if (!accessor) return E_INVALIDARG;
    *accessor = DB_INVALID_HACCESSOR;
    if (count && !bindings) return E_INVALIDARG;
    // Of the known flags only DBACCESSOR_ROWDATA gets through, alone or with DBACCESSOR_OPTIMIZED.
    if ((flags & ~kKnownFlags) || !(flags & DBACCESSOR_ROWDATA) || (flags & DBACCESSOR_PARAMETERDATA) ||
        (flags & DBACCESSOR_PASSBYREF))
        return DB_E_BADACCESSORFLAGS;
    if (count == 0) return DB_E_NULLACCESSORNOTSUPPORTED;
    bool failed = false;
    // The loop goes on after a failure so that a given status array has a result for each binding.
    for (DBCOUNTITEM i = 0; i < count; ++i) {
        DBBINDSTATUS result = check_Info(bindings[i]);
        if (result == DBBINDSTATUS_OK && check) result = check(bindings[i]);
        if (status) status[i] = result;
        failed = failed || result != DBBINDSTATUS_OK;
    }
    if (failed) return DB_E_ERRORSOCCURRED;
    Accessor made;
    made.flags = flags;
    made.bindings.assign(bindings, bindings + count);
    *accessor = next_++;
    accessors_.emplace(*accessor, std::move(made));
    return S_OK;
}

HRESULT AccessorTable::add_Ref(HACCESSOR accessor, DBREFCOUNT* refCount) {
    auto found = accessors_.find(accessor);
    if (found == accessors_.end()) return DB_E_BADACCESSORHANDLE;
    ++found->second.refs;
    if (refCount) *refCount = found->second.refs;
    return S_OK;
}

HRESULT AccessorTable::release(HACCESSOR accessor, DBREFCOUNT* refCount) {
    auto found = accessors_.find(accessor);
    if (found == accessors_.end()) return DB_E_BADACCESSORHANDLE;
    // The count is copied out first, since erase() destroys the entry that holds it.
    const DBREFCOUNT left = --found->second.refs;
    if (left == 0) accessors_.erase(found);
    if (refCount) *refCount = left;
    return S_OK;
}

HRESULT AccessorTable::get_Bindings(HACCESSOR accessor, DBACCESSORFLAGS* flags, DBCOUNTITEM* count,
                                    DBBINDING** bindings) const {
    if (!flags || !count || !bindings) return E_INVALIDARG;
    *count = 0;
    *bindings = nullptr;
    const Accessor* found = find(accessor);
    if (!found) return DB_E_BADACCESSORHANDLE;
    *flags = found->flags;
    // Not zero, since create() refuses an empty list. The caller owns the block and frees it with
    // CoTaskMemFree.
    const std::size_t bytes = found->bindings.size() * sizeof(DBBINDING);
    *bindings = static_cast<DBBINDING*>(CoTaskMemAlloc(bytes));
    if (!*bindings) return E_OUTOFMEMORY;
    std::memcpy(*bindings, found->bindings.data(), bytes);
    *count = found->bindings.size();
    return S_OK;
}

// The pointer leads into the map: it outlives changes to other handles, but not the last release()
// of this one.
const Accessor* AccessorTable::find(HACCESSOR accessor) const {
    auto found = accessors_.find(accessor);
    return found == accessors_.end() ? nullptr : &found->second;
}

void AccessorTable::copy_From(const AccessorTable& other) {
    for (const auto& [handle, accessor] : other.accessors_) {
        Accessor copy = accessor;
        copy.refs = 1;
        accessors_[handle] = std::move(copy);
    }
    // With handles 1 and 2 copied and other.next_ at 3, a fresh table goes on at 3; staying at 1
    // would give out a handle already in the map.
    if (other.next_ > next_) next_ = other.next_;
}

}  // namespace oledb
