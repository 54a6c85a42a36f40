/*
 * Flattens the chained handler tables into an array indexed by record type, so that a dispatch is
 * a single lookup. BuildIndex has to run first: until then the index is empty and every type goes
 * to OnUnknownRecord.
 */
#include "TavCommon/metafile/CRecordDispatcher.h"

#include <algorithm>

namespace {
// Holds the end mark alone, so a walk of the chain finds no entries here.
const RecordEntry g_rootEntries[] = {{RECORD_TABLE_END, nullptr}};
const RecordTableNode g_rootNode = {nullptr, g_rootEntries};
}  // namespace

int CRecordDispatcher::OnUnknownRecord(DWORD) {
    return 4;
}
DWORD CRecordDispatcher::GetRecordSize() {
    return 0;
}
const RecordTableNode* CRecordDispatcher::GetRecordTables() {
    return &g_rootNode;
}

void CRecordDispatcher::BuildIndex() {
    DWORD largest = 0;
    bool any = false;
    for (const RecordTableNode* n = GetRecordTables(); n; n = n->next)
        for (const RecordEntry* e = n->entries; e->type != RECORD_TABLE_END; ++e) {
            largest = std::max(largest, e->type);
            any = true;
        }
    index_.clear();
    if (!any) return;
    index_.assign(largest + 1, nullptr);
    for (const RecordTableNode* n = GetRecordTables(); n; n = n->next)
        for (const RecordEntry* e = n->entries; e->type != RECORD_TABLE_END; ++e)
            if (!index_[e->type]) index_[e->type] = e;
}

int CRecordDispatcher::Dispatch(DWORD type) {
    // Type 0 goes to OnUnknownRecord even if a table lists it.
    if (type > 0 && type < index_.size() && index_[type]) return (this->*(index_[type]->handler))();
    return OnUnknownRecord(type);
}
