// The user and the machine.
#pragma once

#include <string>

#include "platform/win/types.h"

// The longest name GetComputerNameW gives, as on Windows.
inline constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;

// The name of the account the process runs as. `size` holds the buffer's size and receives the name's length
// with its terminator (as Windows counts it here), or the size needed with ERROR_INSUFFICIENT_BUFFER.
BOOL GetUserNameW(LPWSTR buffer, LPDWORD size);
// The machine's host name without its domain, cut to MAX_COMPUTERNAME_LENGTH characters; `size` receives its
// length without terminator. A buffer that is too small fails with ERROR_BUFFER_OVERFLOW and `size` receives
// the size needed with terminator.
BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size);

namespace win {

// The account name of the process's user ("UNKNOWN" when the system has none).
std::u16string get_UserName();
// The name the user logged in with on the controlling terminal, else the account name.
std::u16string get_LoginName();
std::u16string get_ComputerName();

}  // namespace win
