/*
 * Walks the records of a metafile and hands each to the handler for its type, keeping the current
 * record and handle table in fields for that handler to read. Play drives it: Begin resets the
 * state, the header supplies the handle count, EnumEnhMetaFile calls on_Record, and End closes the
 * walk. A handler returns 0 to go on; another value stops it.
 */
#include "TavCommon/metafile/CEmfEnumerator.h"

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
    static const RecordTableNode node = {CRecordDispatcher::GetRecordTables(), entries};
    return &node;
}

int CEmfEnumerator::OnUnknownRecord(DWORD) {
    PlayRecord();
    return 0;
}

DWORD CEmfEnumerator::GetRecordSize() {
    return record_ ? record_->nSize : 0;
}

int CEmfEnumerator::OnHeaderRecord() {
    return 0;
}

int CEmfEnumerator::Begin(HDC hdc, LPARAM context, const RECT* bounds) {
    BuildIndex();
    hdc_ = hdc;
    context_ = context;
    bounds_ = bounds ? *bounds : RECT{};
    handleTable_ = nullptr;
    record_ = nullptr;
    handleCount_ = 0;
    return 0;
}

void CEmfEnumerator::PlayRecord() {
    if (hdc_ && record_) PlayEnhMetaFileRecord(hdc_, handleTable_, record_, handleCount_);
}

int CEmfEnumerator::on_Record(HDC, HANDLETABLE* table, const ENHMETARECORD* record, int, LPARAM data) {
    auto* self = reinterpret_cast<CEmfEnumerator*>(data);
    self->handleTable_ = table;
    self->record_ = record;
    const int result = self->Dispatch(record->iType);
    if (result != 0) {
        // This value lasts only until the enumeration returns: the 0 below makes EnumEnhMetaFile
        // report failure, and Play then puts PLAY_ABORTED in its place.
        self->result_ = result;
        return 0;
    }
    return 1;
}

int CEmfEnumerator::Play(HDC hdc, HENHMETAFILE metafile, LPARAM context, const RECT* bounds) {
    CLogMethod method(logger());
    result_ = Begin(hdc, context, bounds);
    if (result_ != 0) return result_;
    ENHMETAHEADER header{};
    if (GetEnhMetaFileHeader(metafile, sizeof(header), &header) == 0) {
        result_ = PLAY_NO_HEADER;
        method.log_Failed();
        return result_;
    }
    // Begin has zeroed the count, so it can be filled in only after that call, and it must be
    // there before the first record is played with it.
    handleCount_ = header.nHandles;
    const BOOL done = EnumEnhMetaFile(hdc, metafile, on_Record, this, bounds);
    End();
    if (!done) {
        // A record that did not fit its size, or a handler that stopped, ends the playback here.
        result_ = PLAY_ABORTED;
        method.log_Info("the metafile ended early");
        return result_;
    }
    return result_;
}
