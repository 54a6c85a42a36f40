/*
 * Holds the last error code of each thread and translates between errno values, Win32 errors,
 * HRESULTs and English texts. A failed system call goes from errno through one table into the
 * thread's slot, from where it can be read back raw or wrapped as an HRESULT. Texts come from two
 * further tables, one for Win32 errors and one for other HRESULTs, and are widened to UTF-16 on
 * the way out. An unknown code makes FormatMessageW fail, while the get_ functions answer with a
 * generic text that shows the code.
 */
#include "platform/win/error.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>

#include "platform/text/text.h"

namespace {

// Each thread starts at 0 and sees only its own value, so a failure on one thread cannot overwrite
// the code another thread is about to read.
thread_local DWORD t_lastError = 0;

// The error is a LONG because the ERROR_ constants are declared that way; error_FromErrno casts it
// to DWORD.
struct ErrnoEntry {
    int err;
    LONG error;
};

// Searched from the top, and the first match wins, so a second entry for the same number would
// never be reached. That matters for aliases: on Linux EWOULDBLOCK equals EAGAIN. The mapping
// cannot be reversed, since several errno values share one error: EPERM, EACCES, EISDIR and EROFS
// all become ERROR_ACCESS_DENIED.
constexpr ErrnoEntry kErrnoTable[] = {
    {0, ERROR_SUCCESS},
    {EPERM, ERROR_ACCESS_DENIED},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ESRCH, ERROR_INVALID_HANDLE},
    {EINTR, ERROR_OPERATION_ABORTED},
    {EIO, ERROR_IO_DEVICE},
    {ENXIO, ERROR_DEV_NOT_EXIST},
    {E2BIG, ERROR_INVALID_PARAMETER},
    {ENOEXEC, ERROR_BAD_EXE_FORMAT},
    {EBADF, ERROR_INVALID_HANDLE},
    {ECHILD, ERROR_WAIT_NO_CHILDREN},
    {EAGAIN, ERROR_NO_SYSTEM_RESOURCES},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EACCES, ERROR_ACCESS_DENIED},
    {EFAULT, ERROR_NOACCESS},
    {EBUSY, ERROR_BUSY},
    {EEXIST, ERROR_FILE_EXISTS},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {ENODEV, ERROR_DEV_NOT_EXIST},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EFBIG, ERROR_FILE_TOO_LARGE},
    {ENOSPC, ERROR_DISK_FULL},
    {ESPIPE, ERROR_SEEK},
    {EROFS, ERROR_ACCESS_DENIED},
    {EMLINK, ERROR_TOO_MANY_OPEN_FILES},
    {EPIPE, ERROR_NO_DATA},
    {ERANGE, ERROR_ARITHMETIC_OVERFLOW},
    {EDEADLK, ERROR_LOCK_VIOLATION},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ENOLCK, ERROR_LOCK_VIOLATION},
    {ENOSYS, ERROR_CALL_NOT_IMPLEMENTED},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
    {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
    {EOVERFLOW, ERROR_ARITHMETIC_OVERFLOW},
    {EILSEQ, ERROR_NO_UNICODE_TRANSLATION},
    {ENOTSUP, ERROR_NOT_SUPPORTED},
    {ETIMEDOUT, ERROR_TIMEOUT},
    {ECANCELED, ERROR_CANCELLED},
    {EDQUOT, ERROR_DISK_FULL},
};

// The code is unsigned, so HRESULTs with the top bit set can be written and compared as plain hex
// values. The text views a string literal, which lives as long as the program, so a view handed
// out by the lookups stays valid.
struct TextEntry {
    std::uint32_t code;
    std::string_view text;
};

// Win32 errors, by code.
constexpr TextEntry kErrorTexts[] = {
    {0, "The operation completed successfully."},
    {1, "Incorrect function."},
    {2, "The system cannot find the file specified."},
    {3, "The system cannot find the path specified."},
    {4, "The system cannot open the file."},
    {5, "Access is denied."},
    {6, "The handle is invalid."},
    {8, "Not enough memory resources are available to process this command."},
    {11, "An attempt was made to load a program with an incorrect format."},
    {12, "The access code is invalid."},
    {13, "The data is invalid."},
    {14, "Not enough memory resources are available to complete this operation."},
    {17, "The system cannot move the file to a different disk drive."},
    {18, "There are no more files."},
    {21, "The device is not ready."},
    {25, "The drive cannot locate a specific area or track on the disk."},
    {29, "The system cannot write to the specified device."},
    {30, "The system cannot read from the specified device."},
    {32, "The process cannot access the file because it is being used by another process."},
    {33, "The process cannot access the file because another process has locked a portion of the file."},
    {38, "Reached the end of the file."},
    {50, "The request is not supported."},
    {55, "The specified device is no longer available."},
    {80, "The file exists."},
    {87, "The parameter is incorrect."},
    {109, "The pipe has been ended."},
    {111, "The file name is too long."},
    {112, "There is not enough space on the disk."},
    {120, "This function is not supported on this system."},
    {122, "The data area passed to a system call is too small."},
    {123, "The filename, directory name, or volume label syntax is incorrect."},
    {126, "The specified module could not be found."},
    {127, "The specified procedure could not be found."},
    {128, "There are no child processes to wait for."},
    {131, "An attempt was made to move the file pointer before the beginning of the file."},
    {145, "The directory is not empty."},
    {158, "The segment is already unlocked."},
    {161, "The specified path is invalid."},
    {170, "The requested resource is in use."},
    {183, "Cannot create a file when that file already exists."},
    {193, "The file is not a valid application for this system."},
    {203, "The system could not find the environment option that was entered."},
    {206, "The filename or extension is too long."},
    {223, "The file size exceeds the limit allowed and cannot be saved."},
    {232, "The pipe is being closed."},
    {233, "No process is on the other end of the pipe."},
    {234, "More data is available."},
    {259, "No more data is available."},
    {267, "The directory name is invalid."},
    {288, "Attempt to release mutex not owned by caller."},
    {317, "The system cannot find message text for the message number."},
    {534, "Arithmetic result exceeded 32 bits."},
    {995, "The I/O operation has been aborted because of either a thread exit or an application request."},
    {998, "Invalid access to memory location."},
    {1004, "Invalid flags."},
    {1009, "The configuration registry database is corrupt."},
    {1010, "The configuration registry key is invalid."},
    {1011, "The configuration registry key could not be opened."},
    {1012, "The configuration registry key could not be read."},
    {1013, "The configuration registry key could not be written."},
    {1018, "Illegal operation attempted on a registry key that has been marked for deletion."},
    {1113, "No mapping for the Unicode character exists in the target multi-byte code page."},
    {1117, "The request could not be performed because of an I/O device error."},
    {1155, "No application is associated with the specified file for this operation."},
    {1223, "The operation was canceled by the user."},
    {1450, "Insufficient system resources exist to complete the requested service."},
    {1460, "This operation returned because the timeout period expired."},
    {1812, "The specified image file did not contain a resource section."},
    {1813, "The specified resource type cannot be found in the image file."},
    {1814, "The specified resource name cannot be found in the image file."},
    {1815, "The specified resource language ID cannot be found in the image file."},
    {1921, "The name of the file cannot be resolved by the system."},
    {12002, "The operation timed out."},
    {12007, "The server name or address could not be resolved."},
    {12029, "A connection with the server could not be established."},
    {15106, "The user stopped the resource enumeration."},
};

// HRESULTs that are not Win32 errors wrapped in FACILITY_WIN32.
constexpr TextEntry kResultTexts[] = {
    {0x80004001, "Not implemented."},
    {0x80004002, "No such interface supported."},
    {0x80004003, "Invalid pointer."},
    {0x80004004, "Operation aborted."},
    {0x80004005, "Unspecified error."},
    {0x8000FFFF, "Catastrophic failure."},
    {0x8000000A, "The data necessary to complete this operation is not yet available."},
    {0x80040110, "Class does not support aggregation."},
    {0x80040111, "The class factory cannot supply the requested class."},
    {0x80040154, "Class not registered."},
    {0x800401F3, "Invalid class string."},
    {0x80040200, "No connection exists for this cookie."},
    {0x80040201, "The advise limit has been reached."},
    {0x80040202, "The sink cannot be connected."},
    {0x80020005, "Type mismatch."},
    {0x80020008, "Bad variable type."},
    {0x8002000A, "Out of present range."},
    {0x80030001, "Unable to perform requested operation."},
    {0x80030002, "The file could not be found."},
    {0x80030003, "The path could not be found."},
    {0x80030004, "There are insufficient resources to open another file."},
    {0x80030005, "Access denied."},
    {0x80030006, "Attempted an operation on an invalid object."},
    {0x80030008, "There is insufficient memory available to complete the operation."},
    {0x80030009, "Invalid pointer error."},
    {0x80030012, "There are no more entries to return."},
    {0x80030013, "Disk is write-protected."},
    {0x80030019, "An error occurred during a seek operation."},
    {0x8003001D, "A disk error occurred during a write operation."},
    {0x8003001E, "A disk error occurred during a read operation."},
    {0x80030020, "A share violation has occurred."},
    {0x80030021, "A lock violation has occurred."},
    {0x80030050, "The file already exists."},
    {0x80030057, "Invalid parameter error."},
    {0x80030070, "There is insufficient disk space to complete the operation."},
    {0x800300FC, "The name is not valid."},
    {0x800300FE, "That function is not implemented."},
    {0x800300FF, "Invalid flag error."},
    {0x80030102, "The object has been invalidated by a revert operation."},
    {0x80030103, "The object could not be saved."},
    {0x00030200, "The storage was converted."},
};

// The array length is deduced, so both text tables share this linear scan and can grow without a
// count to maintain. An empty optional means that the code is not listed; the caller decides
// whether that is a failure or calls for the generic text.
template <std::size_t N>
std::optional<std::string_view> find_Text(const TextEntry (&table)[N], std::uint32_t code) {
    for (const TextEntry& entry : table)
        if (entry.code == code) return entry.text;
    return std::nullopt;
}

// Picks the table by the shape of the code. 5 is looked up directly, 0x80070005 loses its upper
// half and finds the same "Access is denied.", and 0x80004005 goes to the HRESULT table.
std::optional<std::string_view> find_SystemText(std::uint32_t code) {
    // Small non-negative values and FACILITY_WIN32 results read as the Win32 error they carry.
    if (code <= 0xFFFF) return find_Text(kErrorTexts, code);
    if ((code & 0xFFFF0000u) == 0x80070000u) return find_Text(kErrorTexts, code & 0xFFFF);
    // Success codes above 0xFFFF, such as 0x00030200, also end up here, so they belong in the
    // HRESULT table.
    return find_Text(kResultTexts, code);
}

// The fixed part has 16 characters and the number 8 digits, so with the terminator 25 of the 32
// bytes are used. Short codes are padded: 7 reads "0x00000007".
std::u16string unknown_Text(std::uint32_t code) {
    char text[32];
    std::snprintf(text, sizeof text, "Unknown error 0x%08X", code);
    return text::widen(text);
}

}  // namespace

// Reading does not clear the value; it stays until the thread sets another one. It therefore says
// something about a call only if that call is known to set it.
DWORD GetLastError() {
    return t_lastError;
}

void SetLastError(DWORD error) {
    t_lastError = error;
}

// The source, the language and the arguments are not used: the texts are fixed English sentences,
// and no inserts are replaced. Each refusal returns 0 with the last error set, and nothing has
// been written to the buffer by then. A successful call leaves the last error as it was.
DWORD FormatMessageW(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPWSTR buffer,
                     DWORD size, va_list* arguments) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is really the address of a pointer
    // that receives new memory. Writing text there would overwrite the caller's pointer, so the
    // flag is refused before anything else is looked at.
    if ((flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) || !(flags & FORMAT_MESSAGE_FROM_SYSTEM) || !buffer) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (flags & FORMAT_MESSAGE_FROM_HMODULE) {
        // A module's message table is the resources' business; answering with a system text instead would
        // hand the caller a text for a different message.
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    // Accepts a plain Win32 code as well as an HRESULT, so callers need not unwrap one first.
    auto found = find_SystemText(messageId);
    if (!found) {
        SetLastError(ERROR_MR_MID_NOT_FOUND);
        return 0;
    }
    std::u16string message = text::widen(*found);
    // The mask covers the low byte of the flags, and any non-zero value in it drops the line end.
    // No wrapping to that width takes place.
    if ((flags & FORMAT_MESSAGE_MAX_WIDTH_MASK) == 0) message += u"\r\n";
    // The size counts characters, terminator included. "Access is denied." has 17 characters and
    // 19 with the line end, so it needs a size of 20 and the call returns 19.
    if (message.size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    message.copy(buffer, message.size());
    buffer[message.size()] = 0;
    return static_cast<DWORD>(message.size());
}

namespace win {

// An errno value that is not listed becomes ERROR_INVALID_FUNCTION, so an unknown failure never
// reads as success. The value 0 does map to ERROR_SUCCESS, which is why this should be asked only
// after a call has failed.
DWORD error_FromErrno(int err) {
    for (const ErrnoEntry& entry : kErrnoTable)
        if (entry.err == err) return static_cast<DWORD>(entry.error);
    return static_cast<DWORD>(ERROR_INVALID_FUNCTION);
}

// Call this directly after the failed call: any library call in between, even a successful one,
// may change errno.
DWORD set_LastErrorFromErrno() {
    DWORD error = error_FromErrno(errno);
    SetLastError(error);
    return error;
}

// Last error 2 becomes 0x80070002. A last error of 0 would wrap to S_OK and turn the failure into
// a success, so the fallback is returned as it is instead; a caller that passes its own should
// pass a failure code.
HRESULT last_ErrorResult(HRESULT fallback) {
    const DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(static_cast<LONG>(error)) : fallback;
}

// Searches the Win32 table only and does not unwrap HRESULTs: 0x80070005 gives the unknown text
// here, while get_ResultText finds "Access is denied." for it.
std::u16string get_ErrorText(DWORD error) {
    auto found = find_Text(kErrorTexts, error);
    return found ? text::widen(*found) : unknown_Text(error);
}

// HRESULT is signed and failures are negative, so it is cast to the unsigned form that the tables
// and the hex output use.
std::u16string get_ResultText(HRESULT hr) {
    auto found = find_SystemText(static_cast<std::uint32_t>(hr));
    return found ? text::widen(*found) : unknown_Text(static_cast<std::uint32_t>(hr));
}

}  // namespace win
