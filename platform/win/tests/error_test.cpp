/*
 * Checks how errors are stored, translated and put into words. The last error is kept per thread,
 * errno values map to Win32 codes, and those codes can be wrapped into an HRESULT. The text
 * functions accept both forms and name an unknown code in hexadecimal, while FormatMessageW fails
 * on one and reports why through the last error.
 */
#include "platform/win/error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "platform/text/text.h"

namespace {

TEST(WinLastError, BelongsToTheThread) {
    SetLastError(ERROR_ACCESS_DENIED);
    // Starting at 1 makes the 0 below proof that the new thread read its own empty slot. The join
    // comes before the check, so the variable is not read while it is being written.
    DWORD seen = 1;
    std::thread([&] { seen = GetLastError(); }).join();
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(WinLastError, ErrnoMapsToTheCodesCallersTest) {
    // Several errno values may share a code, as EACCES and EPERM do, and 0 has to stay success.
    const struct {
        int err;
        LONG error;
    } cases[] = {
        {ENOENT, ERROR_FILE_NOT_FOUND},
        {ENOTDIR, ERROR_PATH_NOT_FOUND},
        {EACCES, ERROR_ACCESS_DENIED},
        {EPERM, ERROR_ACCESS_DENIED},
        {EEXIST, ERROR_FILE_EXISTS},
        {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
        {ENOSPC, ERROR_DISK_FULL},
        {EBADF, ERROR_INVALID_HANDLE},
        {EINVAL, ERROR_INVALID_PARAMETER},
        {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
        {EPIPE, ERROR_NO_DATA},
        {EXDEV, ERROR_NOT_SAME_DEVICE},
        {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
        {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
        {0, ERROR_SUCCESS},
    };
    for (const auto& c : cases)
        EXPECT_EQ(win::error_FromErrno(c.err), static_cast<DWORD>(c.error)) << c.err;

    // The code is both returned and stored as the last error, so both are checked.
    errno = ENOENT;
    EXPECT_EQ(win::set_LastErrorFromErrno(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(WinLastError, AsResultWithAFallbackWhenNoneIsSet) {
    SetLastError(ERROR_ACCESS_DENIED);
    // The low 16 bits carry the Win32 code, 5 for access denied, under the 0x8007 prefix that
    // marks a failed Win32 call.
    EXPECT_EQ(win::last_ErrorResult(), HRESULT(0x80070005));
    SetLastError(ERROR_SUCCESS);
    // With no error set, a plain conversion would give a success result for a failed call. The
    // fallback prevents that: E_FAIL, or the value the caller passes.
    EXPECT_EQ(win::last_ErrorResult(), E_FAIL);
    EXPECT_EQ(win::last_ErrorResult(STG_E_FILENOTFOUND), STG_E_FILENOTFOUND);
}

TEST(WinErrorText, WellKnownCodesAndResults) {
    EXPECT_EQ(win::get_ErrorText(ERROR_FILE_NOT_FOUND), u"The system cannot find the file specified.");
    EXPECT_EQ(win::get_ErrorText(ERROR_MOD_NOT_FOUND), u"The specified module could not be found.");
    EXPECT_EQ(win::get_ErrorText(0), u"The operation completed successfully.");
    // A Win32 error wrapped in an HRESULT reads as the error itself.
    EXPECT_EQ(win::get_ResultText(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)), u"Access is denied.");
    EXPECT_EQ(win::get_ResultText(E_ACCESSDENIED), u"Access is denied.");
    EXPECT_EQ(win::get_ResultText(E_FAIL), u"Unspecified error.");
    EXPECT_EQ(win::get_ResultText(E_NOINTERFACE), u"No such interface supported.");
    EXPECT_EQ(win::get_ResultText(STG_E_FILENOTFOUND), u"The file could not be found.");
    // 54321 is 0xD431, padded to eight digits.
    EXPECT_EQ(win::get_ErrorText(54321), u"Unknown error 0x0000D431");
    EXPECT_EQ(win::get_ResultText(static_cast<HRESULT>(0x8123ABCDu)), u"Unknown error 0x8123ABCD");
}

TEST(WinErrorText, FormatMessageFromTheSystemTable) {
    char16_t buffer[256];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             ERROR_ACCESS_DENIED, 0, buffer, 256, nullptr);
    // System messages end with a line break: 17 characters of text and two for CR LF make the 19
    // returned, without the terminator.
    EXPECT_EQ(std::u16string(buffer), u"Access is denied.\r\n");
    EXPECT_EQ(n, 19u);
    // The width mask drops the line end; an HRESULT is found as well.
    n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_MAX_WIDTH_MASK, nullptr,
                       static_cast<DWORD>(E_FAIL), 0, buffer, 256, nullptr);
    // The string is built from the returned count, so a wrong count would show as well as a wrong
    // text.
    EXPECT_EQ(std::u16string(buffer, n), u"Unspecified error.");

    // Unlike get_ErrorText, this call makes up no text for an unknown code: it returns 0 and sets
    // the last error.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 54321, 0, buffer, 256, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MR_MID_NOT_FOUND));
    // Five units cannot hold the message, and it fails instead of being cut short.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED, 0, buffer, 5, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // Module message tables are not served here, and no system text stands in for them.
    EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM, nullptr,
                             ERROR_ACCESS_DENIED, 0, buffer, 256, nullptr),
              0u);
}

}  // namespace
