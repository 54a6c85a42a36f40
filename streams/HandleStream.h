// The stream over a file handle, and the errors of its operations.
#pragma once

#include "streams/StreamBase.h"

namespace streams {

// The HRESULT of a failed handle operation from the thread's last error.
HRESULT handle_Failure();

class CWin32StreamImpl : public CStreamBase {
public:
    // own: the handle is closed when the stream goes.
    CWin32StreamImpl(HANDLE handle, bool own);
    ~CWin32StreamImpl() override;

    HRESULT Read(void* buffer, ULONG count, ULONG* read) override;
    HRESULT Write(const void* buffer, ULONG count, ULONG* written) override;
    HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override;
    HRESULT SetSize(ULARGE_INTEGER size) override;
    HRESULT Commit(DWORD flags) override;
    HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) override;
    HRESULT Stat(STATSTG* stat, DWORD flags) override;
    HRESULT Clone(IStream** out) override;

    bool is_Valid() const { return handle_ != nullptr; }

protected:
    HANDLE handle_;
    bool own_;
    bool flush_ = false;
    // Bytes written since the device was last asked to take them.
    ULONGLONG unwritten_ = 0;
};

}  // namespace streams
