// The buffer objects: a buffered reader, a buffered writer and a buffered stream.
#pragma once

#include "streams/Buffers.h"
#include "streams/StreamBase.h"

namespace streams {

// A writer at the end of a writer chain that holds something back until the document ends (a high surrogate
// waiting for its partner, the shift state of iconv). finish_Writing passes it on and reports the result.
class CFinishingWriter {
public:
    virtual HRESULT finish_Writing() = 0;

protected:
    ~CFinishingWriter() = default;
};

class CBufferedReader final : public com::ComObject<IReader> {
public:
    CBufferedReader(IReader* source, ULONG size) : buffer_(source, size) {}
    // S_OK with the units read; S_FALSE with 0 at the end; the source's failure once everything before it
    // was delivered.
    HRESULT Read(char16_t* buffer, ULONG count, ULONG* read) override;

private:
    CInBufferOnIReader buffer_;
};

class CBufferedWriter final : public com::ComObject<IWriter> {
public:
    CBufferedWriter(IWriter* target, ULONG size);
    // Releasing the last reference flushes into the target; close() does the same and reports failures.
    ~CBufferedWriter() override;

    HRESULT Write(const char16_t* text, ULONG count, ULONG* written) override;
    // Flushes everything into the target and lets a finishing target end its document.
    HRESULT close();

private:
    COutBufferOnIWriter buffer_;
    CFinishingWriter* finisher_;
    bool closed_ = false;
};

class CBufferedStream final : public CFilterStream {
public:
    CBufferedStream(IStream* target, ULONG size);
    ~CBufferedStream() override;

    // S_OK with the bytes read; S_FALSE with 0 at the end; the target's failure once everything before it was
    // delivered.
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT SetSize(ULARGE_INTEGER size) override { return get_Target()->SetSize(size); }
    HRESULT Commit(DWORD flags) override { return get_Target()->Commit(flags); }
    HRESULT Revert() override { return get_Target()->Revert(); }
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override {
        return get_Target()->LockRegion(offset, count, type);
    }
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override {
        return get_Target()->UnlockRegion(offset, count, type);
    }
    HRESULT Stat(STATSTG* stat, DWORD flags) override { return get_Target()->Stat(stat, flags); }
    // Pending output is discarded and unread input forgotten, then the reset goes on.
    HRESULT reset_Stream(IStream* target) override;
    // Pending output is flushed, then the close goes on.
    HRESULT close_Stream() override;

private:
    CInBufferOnIStream in_;
    COutBufferOnIStream out_;
};

}  // namespace streams
