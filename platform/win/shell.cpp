/*
 * Opens a file, folder or URL by starting xdg-open and turning its outcome into a ShellExecuteW
 * result. Verb and file are checked first, a path must exist, and the opener then gets the target
 * as one argument, while a short wait looks for an early failure. Every return of ShellExecuteW
 * goes through one helper, so the last error is set together with the code.
 */
#include "platform/win/shell.h"

#include <sys/stat.h>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/path.h"
#include "platform/win/process.h"

namespace {

HINSTANCE result(INT code, DWORD error) {
    SetLastError(error);
    return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(code));
}

constexpr INT kStarted = 42;
constexpr DWORD kVerdictWait = 2000;

}  // namespace

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR, LPCWSTR folder, INT) {
    if (!file || !*file) return result(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
    const std::u16string_view action = text::view(verb);
    if (!action.empty() && !text::equals_NoCase(action, u"open") && !text::equals_NoCase(action, u"explore"))
        return result(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);

    std::u16string target(text::view(file));
    if (!PathIsURLW(file)) {
        if (PathIsRelativeW(file) && folder && *folder) {
            char16_t combined[MAX_PATH];
            if (!PathCombineW(combined, folder, file)) return result(SE_ERR_FNF, ERROR_FILENAME_EXCED_RANGE);
            target = combined;
        }
        target = win::from_NativePath(win::to_NativePath(target));
        struct stat st;
        if (::stat(win::to_NativePath(target).c_str(), &st) != 0) {
            // The part up to the last '/' decides between the two codes: "/a/b.txt" gives "/a/".
            // For a bare name rfind gives npos, npos + 1 wraps to 0, and the empty parent counts
            // as existing.
            const std::u16string parent = target.substr(0, target.rfind(u'/') + 1);
            const bool parentExists = parent.empty() || PathIsDirectoryW(parent.c_str());
            return parentExists ? result(SE_ERR_FNF, ERROR_FILE_NOT_FOUND)
                                : result(SE_ERR_PNF, ERROR_PATH_NOT_FOUND);
        }
        // A name that begins with '-' would read as an option of the opener.
        if (target[0] == u'-') target.insert(0, u"./");
    }

    win::ProcessStart start;
    start.arguments = {u"xdg-open", target};
    if (folder && PathIsDirectoryW(folder)) start.folder = folder;
    PROCESS_INFORMATION process;
    if (!win::start_Process(start, &process)) return result(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
    CloseHandle(process.hThread);
    DWORD code = 0;
    // An opener still running after the wait counts as started, since its exit code is not known
    // yet; closing the handles below does not end it.
    const bool ended = WaitForSingleObject(process.hProcess, kVerdictWait) == WAIT_OBJECT_0;
    if (ended) GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    // The opener's exit codes: 0 done, 2 file missing, 3 no program, 4 the program failed.
    if (!ended || code == 0) return result(kStarted, ERROR_SUCCESS);
    if (code == 2) return result(SE_ERR_FNF, ERROR_FILE_NOT_FOUND);
    return result(SE_ERR_NOASSOC, ERROR_NO_ASSOCIATION);
}
