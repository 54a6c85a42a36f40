// Enumerates the records of one metafile on a reference device context and dispatches them.
#pragma once

#include "TavCommon/metafile/CRecordDispatcher.h"

// Results of Play.
inline constexpr int PLAY_OK = 0;
inline constexpr int PLAY_NO_HEADER = 3;
inline constexpr int PLAY_ABORTED = 5;
inline constexpr int PLAY_NO_DEVICE = 17;

class TAV_EXPORT CEmfEnumerator : public CRecordDispatcher {
public:
    int OnUnknownRecord(DWORD type) override;
    DWORD GetRecordSize() override;
    const RecordTableNode* GetRecordTables() override;
    virtual int Begin(HDC hdc, LPARAM context, const RECT* bounds);
    virtual void End() {}

    // Plays a metafile: 0 success, 3 no readable header, 5 the enumeration ended early, 17 no device.
    int Play(HDC hdc, HENHMETAFILE metafile, LPARAM context, const RECT* bounds);
    int get_Result() const { return result_; }

protected:
    virtual int OnHeaderRecord();
    // Plays the current record on the reference context, keeping GDI's state in step with the metafile.
    void PlayRecord();
    template <class T>
    const T& rec() const {
        return *reinterpret_cast<const T*>(record_);
    }
    const BYTE* rec_Bytes() const { return reinterpret_cast<const BYTE*>(record_); }

    HDC hdc_ = nullptr;
    LPARAM context_ = 0;
    RECT bounds_{};
    HANDLETABLE* handleTable_ = nullptr;
    const ENHMETARECORD* record_ = nullptr;
    UINT handleCount_ = 0;
    int result_ = 0;

private:
    static int on_Record(HDC hdc, HANDLETABLE* table, const ENHMETARECORD* record, int handles, LPARAM data);
};
