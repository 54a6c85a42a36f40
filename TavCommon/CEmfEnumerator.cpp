/*
 * Plays an enhanced metafile record by record, so that derived classes can treat chosen record
 * types themselves. Play calls Begin, reads the header and starts the enumeration; on_Record then
 * stores the current record in the object and passes its type to Dispatch. Handlers take no record
 * argument but work on that stored state, which PlayRecord also uses to hand the record to GDI.
 */
#include "TavCommon/CEmfEnumerator.h"

#include "platform/log/log.h"

namespace {

tavlog::LoggerPtr logger() {
    static auto l = tavlog::get_Logger("com.morav.qx.common");
    return l;
}

}  // namespace

const RecordTableNode* CEmfEnumerator::GetRecordTables() {
    static const RecordEntry entries[] = {{EMR_HEADER, record_Handler(&CEmfEnumerator::OnHeaderRecord)},
                                          {RECORD_TABLE_END, nullptr}};
    // The node links to the base class's table, so a derived class lists just its own records.
    static const RecordTableNode node = {CRecordDispatcher::GetRecordTables(), entries};
    return &node;
}

int CEmfEnumerator::OnUnknownRecord(DWORD) {
    PlayRecord();
    return 0;
}

DWORD CEmfEnumerator::GetRecordSize() {
    return m_record ? m_record->nSize : 0;
}

// The header draws nothing, so it is not played.
int CEmfEnumerator::OnHeaderRecord() {
    return 0;
}

int CEmfEnumerator::Begin(HDC hdc, LPARAM context, const RECT* bounds) {
    BuildIndex();
    m_hdc = hdc;
    m_context = context;
    m_bounds = bounds ? *bounds : RECT{};
    m_handleTable = nullptr;
    m_record = nullptr;
    m_handleCount = 0;
    return 0;
}

void CEmfEnumerator::PlayRecord() {
    if (m_hdc && m_record) PlayEnhMetaFileRecord(m_hdc, m_handleTable, m_record, m_handleCount);
}

int CEmfEnumerator::on_Record(HDC, HANDLETABLE* table, const ENHMETARECORD* record, int, LPARAM data) {
    auto* self = reinterpret_cast<CEmfEnumerator*>(data);
    self->m_handleTable = table;
    self->m_record = record;
    const int result = self->Dispatch(record->iType);
    // The meanings are opposite: a handler stops with a nonzero result, GDI stops when the
    // callback returns 0.
    if (result != 0) {
        self->m_result = result;
        return 0;
    }
    return 1;
}

int CEmfEnumerator::Play(HDC hdc, HENHMETAFILE metafile, LPARAM context, const RECT* bounds) {
    CLogMethod method(logger());
    m_result = Begin(hdc, context, bounds);
    // A nonzero result from Begin is returned as it is, without playback and without End.
    if (m_result != 0) return m_result;
    ENHMETAHEADER header{};
    if (GetEnhMetaFileHeader(metafile, sizeof(header), &header) == 0) {
        m_result = PLAY_NO_HEADER;
        method.log_Failed();
        return m_result;
    }
    // Must come after Begin, which sets the count to 0.
    m_handleCount = header.nHandles;
    const BOOL done = EnumEnhMetaFile(hdc, metafile, on_Record, this, bounds);
    End();
    if (!done) {
        // A record that did not fit its size, or a handler that stopped, ends the playback here.
        m_result = PLAY_ABORTED;
        method.log_Info("the metafile ended early");
        return m_result;
    }
    return m_result;
}
