/*
 * Translates a storage mode into Win32 access and creation flags, opens the file and wraps the
 * handle in a stream.
 */
#include "streams/FileStreamOnMode.h"

#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/sync.h"
#include "streams/Guard.h"
#include "streams/HandleStream.h"

namespace streams {

HRESULT open_FileStream(IStream** out, const char16_t* path, DWORD mode) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    // The low two bits select the access, and a value matching neither write mode means reading:
    // STGM_CREATE | STGM_WRITE is 0x1001, whose low bits give 1, hence GENERIC_WRITE.
    DWORD access = (mode & 3) == STGM_WRITE       ? GENERIC_WRITE
                   : (mode & 3) == STGM_READWRITE ? GENERIC_READ | GENERIC_WRITE
                                                  : GENERIC_READ;
    DWORD disposition = (mode & STGM_CREATE) ? CREATE_ALWAYS : OPEN_EXISTING;
    HANDLE handle = CreateFileW(path, access, FILE_SHARE_READ, nullptr, disposition, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return win::last_ErrorResult();
    HRESULT hr = make_Export<CWin32StreamImpl>(out, handle, true);
    // Without a stream to own it, the handle has to be closed here.
    if (FAILED(hr)) CloseHandle(handle);
    return hr;
}

}  // namespace streams
