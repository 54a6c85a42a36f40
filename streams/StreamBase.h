// The three stream bases every stream of the library builds on.
//
// CStreamBase answers every IStream operation with E_NOTIMPL except CopyTo. CFilterStream forwards Read,
// Write, reset_Stream and close_Stream to one target; a filter made without a target gets a CStreamProxy,
// the placeholder at the end of a chain whose reset_Stream swaps the final target. So a reset given to the
// head of a chain travels down, each filter resetting itself first, and the proxy takes the new target; a
// close travels down, each filter flushing first, and the proxy lets the final target go.
#pragma once

#include "platform/com/ComObject.h"
#include "streams/streams.h"

namespace streams {

class TAV_EXPORT CStreamBase : public com::ComObject<IResettableStream> {
public:
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override { return E_NOTIMPL; }
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override { return E_NOTIMPL; }
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER size) override { return E_NOTIMPL; }
    // Copies through a 1024-byte block with this stream's Read and the target's Write. Always S_OK; the
    // totals tell what happened: written counts only bytes the target accepted, so a refused write shows as
    // written < read.
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override;
    HRESULT Commit(DWORD flags) override { return E_NOTIMPL; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override {
        return E_NOTIMPL;
    }
    HRESULT Stat(STATSTG* stat, DWORD flags) override { return E_NOTIMPL; }
    HRESULT Clone(IStream** out) override { return E_NOTIMPL; }
    HRESULT reset_Stream(IStream* target) override { return E_NOTIMPL; }
    HRESULT close_Stream() override { return E_NOTIMPL; }

protected:
    CStreamBase() = default;
    virtual bool answers_Resettable() const { return false; }

    // Answers IStream and ISequentialStream; IResettableStream only where answers_Resettable says so.
    void* walk_Faces(REFIID iid) override {
        if (iid == __uuidof(IResettableStream) && !answers_Resettable()) return nullptr;
        return ComObject::walk_Faces(iid);
    }
};

// The placeholder at the end of a filter chain. Without a target its operations fail with E_FAIL.
class CStreamProxy : public CStreamBase {
public:
    explicit CStreamProxy(IStream* target = nullptr) : target_(target) {}

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                   ULARGE_INTEGER* written) override;
    HRESULT Commit(DWORD flags) override;
    HRESULT Revert() override;
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT reset_Stream(IStream* target) override;
    HRESULT close_Stream() override;

protected:
    bool answers_Resettable() const override { return true; }

private:
    ComPtr<IStream> target_;
};

// A stream in a chain: Read, Write, reset_Stream and close_Stream go to the target. Exported with
// CStreamBase, so filters outside the library build on it.
class TAV_EXPORT CFilterStream : public CStreamBase {
public:
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        return target_->Read(buffer, count, read);
    }
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override {
        return target_->Write(buffer, count, written);
    }
    HRESULT reset_Stream(IStream* target) override { return reset_Target(target); }
    HRESULT close_Stream() override { return close_Target(); }

protected:
    // A null target makes a proxy, so the chain can be given its final target by reset_Stream later.
    explicit CFilterStream(IStream* target);
    bool answers_Resettable() const override { return true; }

    IStream* get_Target() const { return target_.Get(); }
    void set_Target(IStream* target) { target_ = target; }
    // Passes the reset or close on; a target that is not resettable answers E_NOTIMPL.
    HRESULT reset_Target(IStream* target);
    HRESULT close_Target();

private:
    ComPtr<IStream> target_;
};

// reset_Stream and close_Stream of any stream: E_NOTIMPL when it does not answer IResettableStream.
HRESULT reset_Stream(IStream* stream, IStream* target);
HRESULT close_Stream(IStream* stream);

}  // namespace streams
