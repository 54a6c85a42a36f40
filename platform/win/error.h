// The thread's last error and the texts of error codes.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/com/hresult.h"

DWORD GetLastError();
void SetLastError(DWORD error);

// Further Win32 error codes that the operating-system layer reports.
inline constexpr LONG ERROR_INVALID_ACCESS = 12;
inline constexpr LONG ERROR_NOT_SAME_DEVICE = 17;
inline constexpr LONG ERROR_NOT_READY = 21;
inline constexpr LONG ERROR_SEEK = 25;
inline constexpr LONG ERROR_LOCK_VIOLATION = 33;
inline constexpr LONG ERROR_DEV_NOT_EXIST = 55;
inline constexpr LONG ERROR_BUFFER_OVERFLOW = 111;
inline constexpr LONG ERROR_WAIT_NO_CHILDREN = 128;
inline constexpr LONG ERROR_NEGATIVE_SEEK = 131;
inline constexpr LONG ERROR_NOT_LOCKED = 158;
inline constexpr LONG ERROR_BUSY = 170;
inline constexpr LONG ERROR_BAD_EXE_FORMAT = 193;
inline constexpr LONG ERROR_FILE_TOO_LARGE = 223;
inline constexpr LONG ERROR_NO_DATA = 232;
inline constexpr LONG ERROR_PIPE_NOT_CONNECTED = 233;
inline constexpr LONG ERROR_MR_MID_NOT_FOUND = 317;
inline constexpr LONG ERROR_ARITHMETIC_OVERFLOW = 534;
inline constexpr LONG ERROR_INVALID_FLAGS = 1004;
inline constexpr LONG ERROR_IO_DEVICE = 1117;
inline constexpr LONG ERROR_NO_ASSOCIATION = 1155;
inline constexpr LONG ERROR_NO_SYSTEM_RESOURCES = 1450;
inline constexpr LONG ERROR_CANT_RESOLVE_FILENAME = 1921;

// FormatMessageW flags.
inline constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x0100;
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x0200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x0400;
inline constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x0800;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x1000;
inline constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x2000;
inline constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x00FF;

// The system's message table: the text of a Win32 error or HRESULT, ended by "\r\n" as Windows gives it
// (no line end when FORMAT_MESSAGE_MAX_WIDTH_MASK is given). Only FORMAT_MESSAGE_FROM_SYSTEM is served here;
// module message tables belong to the resources. Returns the length written without the terminator, or 0
// with the last error set (ERROR_MR_MID_NOT_FOUND for an unknown code, ERROR_INSUFFICIENT_BUFFER when it
// does not fit).
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, va_list* arguments);

namespace win {

// The Win32 error that best matches an errno value (ENOENT -> ERROR_FILE_NOT_FOUND, ...).
DWORD error_FromErrno(int err);
// Sets the last error from errno and returns it.
DWORD set_LastErrorFromErrno();
// Sets the last error and returns FALSE: the failure of a call that answers BOOL.
inline BOOL fail_With(DWORD error) {
    SetLastError(error);
    return FALSE;
}
// The thread's last error as an HRESULT; `fallback` when the last call set none.
HRESULT last_ErrorResult(HRESULT fallback = E_FAIL);

// A readable English text for a Win32 error or an HRESULT ("The system cannot find the file specified.").
// Unknown codes read "Unknown error 0x%08X".
std::u16string get_ErrorText(DWORD error);
std::u16string get_ResultText(HRESULT hr);

}  // namespace win
