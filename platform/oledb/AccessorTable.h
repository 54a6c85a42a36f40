// The accessors of a command or rowset: handles to checked lists of bindings, counted by AddRefAccessor and
// ReleaseAccessor.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/oledb/types.h"

namespace oledb {

struct Accessor {
    DBACCESSORFLAGS flags = DBACCESSOR_ROWDATA;
    std::vector<DBBINDING> bindings;
    DBREFCOUNT refs = 1;
};

class AccessorTable {
public:
    // The owner's check of one binding against its columns: DBBINDSTATUS_OK or the binding's status.
    using CheckBinding = std::function<DBBINDSTATUS(const DBBINDING& binding)>;

    // Row-data accessors only; a binding with no part, no type, a reference type, provider-owned memory or
    // an object fails with DBBINDSTATUS_BADBINDINFO, then the owner's check runs. Any failing binding fails
    // the call with DB_E_ERRORSOCCURRED and makes no accessor.
    HRESULT create(DBACCESSORFLAGS flags, DBCOUNTITEM count, const DBBINDING bindings[], HACCESSOR* accessor,
                   DBBINDSTATUS status[], const CheckBinding& check);
    HRESULT add_Ref(HACCESSOR accessor, DBREFCOUNT* refCount);
    HRESULT release(HACCESSOR accessor, DBREFCOUNT* refCount);
    HRESULT get_Bindings(HACCESSOR accessor, DBACCESSORFLAGS* flags, DBCOUNTITEM* count,
                         DBBINDING** bindings) const;

    // Null for a handle the table does not know.
    const Accessor* find(HACCESSOR accessor) const;
    // The other table's accessors under the same handles, each with one reference (a rowset takes its
    // command's accessors).
    void copy_From(const AccessorTable& other);

private:
    std::map<HACCESSOR, Accessor> accessors_;
    HACCESSOR next_ = 1;
};

}  // namespace oledb
