// The thread's last error and the texts of error codes.
#pragma once

#include <string>

#include "platform/com/hresult.h"

DWORD GetLastError();
void SetLastError(DWORD error);

namespace win {

// The Win32 error that best matches an errno value (ENOENT -> ERROR_FILE_NOT_FOUND, ...).
DWORD error_FromErrno(int err);
// Sets the last error from errno and returns it.
DWORD set_LastErrorFromErrno();

// A readable English text for a Win32 error or an HRESULT ("The system cannot find the file specified.").
// Unknown codes read "Unknown error 0x%08X".
std::u16string get_ErrorText(DWORD error);
std::u16string get_ResultText(HRESULT hr);

}  // namespace win
