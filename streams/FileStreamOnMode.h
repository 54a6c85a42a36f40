// Streams on files opened by a structured-storage mode, as the shell's file streams are.
#pragma once

#include "platform/com/stream.h"

namespace streams {

// The access of `mode` (STGM_READ, STGM_WRITE, STGM_READWRITE); STGM_CREATE creates or truncates the file,
// otherwise it must exist. A failure comes back as the Win32 error's HRESULT.
HRESULT open_FileStream(IStream** out, const char16_t* path, DWORD mode);

}  // namespace streams
