// Streams over file handles: CreateStreamOnHandle and CreateStreamOnFileW.
#include "streams/HandleStream.h"

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/sync.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"

namespace streams {

// Wraps a file handle as a stream that holds no data of its own: its operations go straight to the
// handle. The two exports make such streams, one from a handle the caller has, the other by
// opening a file, whose handle the stream then owns. A handle that accepts a flush when the stream
// is made is flushed again when the stream goes. Read and Write turn failures into an HRESULT
// through handle_Failure, which must run before another call changes the thread's last error.
HRESULT handle_Failure() {
    DWORD error = GetLastError();
    switch (error) {
        case ERROR_ACCESS_DENIED:
            return STG_E_ACCESSDENIED;
        case ERROR_INVALID_PARAMETER:
            return STG_E_INVALIDPOINTER;
        // HRESULT_FROM_WIN32(0) would be S_OK, and the failure would look like a success.
        case ERROR_SUCCESS:
            return E_FAIL;
        default:
            return HRESULT_FROM_WIN32(static_cast<LONG>(error));
    }
}

CWin32StreamImpl::CWin32StreamImpl(HANDLE handle, bool own) : handle_(handle), own_(own) {
    // This flush is also a test: only a handle that accepts it is flushed in the destructor and
    // written back early in Write.
    if (handle_) flush_ = FlushFileBuffers(handle_) != FALSE;
}

CWin32StreamImpl::~CWin32StreamImpl() {
    if (!handle_) return;
    if (flush_) FlushFileBuffers(handle_);
    if (own_) CloseHandle(handle_);
}

// The end of a file is S_OK with a count of 0, as ReadFile succeeds there; S_FALSE comes from a
// broken pipe only.
HRESULT CWin32StreamImpl::Read(void* buffer, ULONG count, ULONG* read) {
    DWORD got = 0;
    BOOL ok = ReadFile(handle_, buffer, count, &got, nullptr);
    if (read) *read = ok ? got : 0;
    if (ok) return S_OK;
    // The writer of a pipe has gone: that is the end of its data.
    if (GetLastError() == static_cast<DWORD>(ERROR_BROKEN_PIPE)) return S_FALSE;
    return handle_Failure();
}

HRESULT CWin32StreamImpl::Write(const void* buffer, ULONG count, ULONG* written) {
    DWORD put = 0;
    BOOL ok = WriteFile(handle_, buffer, count, &put, nullptr);
    if (written) *written = ok ? put : 0;
    if (!ok) return handle_Failure();
    // A stream flushed when it goes hands its bytes to the device as it writes them: the closing flush of a
    // long report then waits for its last chunk only, not for the whole file.
    constexpr ULONGLONG kWritebackChunk = 8 << 20;
    // Writes of 3 MiB bring the count to 3, 6 and 9 MiB; the third passes the limit of 8, starts
    // the writeback and sets the count to 0.
    if (flush_ && (unwritten_ += put) >= kWritebackChunk) {
        win::start_Writeback(handle_);
        unwritten_ = 0;
    }
    return S_OK;
}

// Positions are 64-bit, so files beyond 4 GB work as well.
HRESULT CWin32StreamImpl::Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) {
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(handle_, move, &position, origin)) return STG_E_INVALIDFUNCTION;
    if (newPosition) newPosition->QuadPart = static_cast<ULONGLONG>(position.QuadPart);
    return S_OK;
}

HRESULT CWin32StreamImpl::SetSize(ULARGE_INTEGER size) {
    LARGE_INTEGER end{};
    end.QuadPart = static_cast<LONGLONG>(size.QuadPart);
    // SetEndOfFile acts at the current position, so the pointer has to move first.
    if (!SetFilePointerEx(handle_, end, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_)) return E_FAIL;
    return S_OK;
}

HRESULT CWin32StreamImpl::Commit(DWORD flags) {
    return FlushFileBuffers(handle_) ? S_OK : E_FAIL;
}

HRESULT CWin32StreamImpl::LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) {
    // LockFile takes each 64-bit value in halves: offset 0x100000010 is low 0x10, high 1.
    return LockFile(handle_, offset.u.LowPart, offset.u.HighPart, count.u.LowPart, count.u.HighPart) ? S_OK
                                                                                                     : E_FAIL;
}

HRESULT CWin32StreamImpl::UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER count, DWORD type) {
    return UnlockFile(handle_, offset.u.LowPart, offset.u.HighPart, count.u.LowPart, count.u.HighPart)
               ? S_OK
               : E_FAIL;
}

HRESULT CWin32StreamImpl::Stat(STATSTG* stat, DWORD flags) {
    if (handle_ == INVALID_HANDLE_VALUE) return E_FAIL;
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    stat->type = STGTY_STREAM;
    stat->clsid = com::make_guid("0000000C-0000-0000-C000-000000000046");
    DWORD high = 0;
    DWORD low = GetFileSize(handle_, &high);
    stat->cbSize.u.LowPart = low;
    stat->cbSize.u.HighPart = high;
    GetFileTime(handle_, &stat->ctime, &stat->atime, &stat->mtime);
    return S_OK;
}

// The clone owns its duplicate whatever own_ says here, so either stream can go first.
HRESULT CWin32StreamImpl::Clone(IStream** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    HANDLE duplicate = nullptr;
    if (!DuplicateHandle(GetCurrentProcess(), handle_, GetCurrentProcess(), &duplicate, 0, FALSE,
                         DUPLICATE_SAME_ACCESS))
        return E_FAIL;
    HRESULT hr = make_Export<CWin32StreamImpl>(out, duplicate, true);
    if (FAILED(hr)) CloseHandle(duplicate);
    return hr;
}

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateStreamOnHandle(IStream** out, HANDLE handle, BOOL own) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!handle) return streams::log_Failure(E_FAIL);
    // If this fails, the handle is not closed here, even with own set, and remains the caller's.
    return make_Export<CWin32StreamImpl>(out, handle, own != FALSE);
}

HRESULT CreateStreamOnFileW(IStream** out, const char16_t* path, DWORD access) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    if (!path || !*path) {
        log_Error("Could not open a file with an empty name.");
        return E_FAIL;
    }
    // Only the exact values count: GENERIC_READ needs an existing file, GENERIC_WRITE alone
    // creates or empties it, and both together open it with its content or create it.
    DWORD disposition = access == GENERIC_READ    ? OPEN_EXISTING
                        : access == GENERIC_WRITE ? CREATE_ALWAYS
                                                  : OPEN_ALWAYS;
    HANDLE handle = CreateFileW(path, access, 0, nullptr, disposition, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        log_Error("Could not open the file: " + tavlog::to_Utf8(path) +
                  ", reason: " + CLogLastError().get_Text());
        return E_FAIL;
    }
    HRESULT hr = make_Export<CWin32StreamImpl>(out, handle, true);
    // No stream took the handle over, so nothing else would close it.
    if (FAILED(hr)) CloseHandle(handle);
    return hr;
}

}  // extern "C"
