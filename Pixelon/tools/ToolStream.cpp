/*
 * Passes each basic call to the held stream if there is one; CopyTo loops over the virtual Read,
 * so a derived class's own Read also feeds the copy.
 */
#include "Pixelon/tools/ToolStream.h"

#include <algorithm>

namespace pixelon {

HRESULT CToolStream::Read(void* buffer, ULONG count, ULONG* read) {
    return held_ ? held_->Read(buffer, count, read) : E_POINTER;
}

HRESULT CToolStream::Write(const void* buffer, ULONG count, ULONG* written) {
    return held_ ? held_->Write(buffer, count, written) : E_POINTER;
}

HRESULT CToolStream::reset_Stream(IStream* target) {
    return held_ ? held_->reset_Stream(target) : E_POINTER;
}

HRESULT CToolStream::close_Stream() {
    return held_ ? held_->close_Stream() : E_POINTER;
}

HRESULT CToolStream::CopyTo(IStream* target, ULARGE_INTEGER count, ULARGE_INTEGER* read,
                            ULARGE_INTEGER* written) {
    if (!target) return STG_E_INVALIDPOINTER;
    BYTE block[1024];
    ULONGLONG totalRead = 0, totalWritten = 0;
    HRESULT hr = S_OK;
    while (totalRead < count.QuadPart) {
        // The last piece is cut to what remains: a count of 2500 is read as 1024, 1024 and 452
        // bytes.
        const ULONG want = static_cast<ULONG>(std::min<ULONGLONG>(sizeof(block), count.QuadPart - totalRead));
        ULONG got = 0;
        hr = Read(block, want, &got);
        if (FAILED(hr) || got == 0) break;
        totalRead += got;
        ULONG put = 0;
        hr = target->Write(block, got, &put);
        totalWritten += put;
        if (FAILED(hr) || put < got) break;
    }
    // Set even after a failed Read or Write; since an early end or a short write still gives S_OK,
    // only these totals reveal it.
    if (read) read->QuadPart = totalRead;
    if (written) written->QuadPart = totalWritten;
    return FAILED(hr) ? hr : S_OK;
}

}  // namespace pixelon
