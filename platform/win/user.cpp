/*
 * Fetches the account, login and host names through POSIX calls and hands the account and host
 * names out in the Windows calling convention. The functions in namespace win return strings; the
 * two exported ones pass theirs to a shared copy helper, telling it which error means a short
 * buffer and whether the reported length counts the terminator.
 */
#include "platform/win/user.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

#include "platform/text/text.h"
#include "platform/win/error.h"

namespace {

BOOL copy_Name(const std::u16string& name, LPWSTR buffer, LPDWORD size, DWORD tooSmall, DWORD terminator) {
    if (!size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // The terminator needs a place too: "anna" with *size 4 fails and reports 5, while with 5 it
    // fits.
    if (!buffer || name.size() >= *size) {
        *size = static_cast<DWORD>(name.size() + 1);
        SetLastError(tooSmall);
        return FALSE;
    }
    name.copy(buffer, name.size());
    buffer[name.size()] = 0;
    *size = static_cast<DWORD>(name.size()) + terminator;
    return TRUE;
}

}  // namespace

namespace win {

std::u16string get_UserName() {
    std::vector<char> buffer(16384);
    passwd entry{}, *found = nullptr;
    // The strings in entry point into buffer, so the name is converted before buffer goes.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_name)
        return text::from_Utf8(found->pw_name);
    return u"UNKNOWN";
}

std::u16string get_LoginName() {
    char name[256];
    if (::getlogin_r(name, sizeof name) == 0 && name[0]) return text::from_Utf8(name);
    return get_UserName();
}

std::u16string get_ComputerName() {
    // Zero-filled and offered one byte short, so a host name cut off by gethostname still ends in
    // a zero.
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    std::u16string host = text::from_Utf8(name);
    // "build7.example.org" becomes "build7"; without a dot, find gives npos and substr keeps the
    // whole name.
    host = host.substr(0, host.find(u'.'));
    return host.substr(0, MAX_COMPUTERNAME_LENGTH);
}

}  // namespace win

BOOL GetUserNameW(LPWSTR buffer, LPDWORD size) {
    // Windows counts the terminator in the length it reports for the user name, not for the computer's.
    return copy_Name(win::get_UserName(), buffer, size, ERROR_INSUFFICIENT_BUFFER, 1);
}

BOOL GetComputerNameW(LPWSTR buffer, LPDWORD size) {
    std::u16string name = win::get_ComputerName();
    if (name.empty()) {
        win::set_LastErrorFromErrno();
        return FALSE;
    }
    return copy_Name(name, buffer, size, ERROR_BUFFER_OVERFLOW, 0);
}
