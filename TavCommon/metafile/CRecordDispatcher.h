// Dispatch of metafile records by type through chained tables of handlers.
#pragma once

#include <vector>

#include "platform/gdi/emf.h"

class CRecordDispatcher;
using RecordHandler = int (CRecordDispatcher::*)();

// One table entry: a record type and the handler called for it; a table ends with type -1.
struct RecordEntry {
    DWORD type;
    RecordHandler handler;
};

// A class's table and the table of its base class.
struct RecordTableNode {
    const RecordTableNode* next;
    const RecordEntry* entries;
};

inline constexpr DWORD RECORD_TABLE_END = static_cast<DWORD>(-1);

class TAV_EXPORT CRecordDispatcher {
public:
    virtual ~CRecordDispatcher() = default;
    // A record type without an entry.
    virtual int OnUnknownRecord(DWORD type);
    virtual DWORD GetRecordSize();
    virtual const RecordTableNode* GetRecordTables();

    // Builds the type index from the table chain; a derived class's entry wins over its base's.
    void BuildIndex();
    // Calls the handler of a record type, or OnUnknownRecord.
    int Dispatch(DWORD type);
    size_t get_IndexLength() const { return index_.size(); }

private:
    std::vector<const RecordEntry*> index_;
};

// Casts a member handler of a derived class to the table's handler type.
template <class T>
constexpr RecordHandler record_Handler(int (T::*h)()) {
    return static_cast<RecordHandler>(h);
}
