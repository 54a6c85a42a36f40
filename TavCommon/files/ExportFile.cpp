/*
 * Writes an export to a temporary file beside the target and renames it over the target only when
 * the routine has succeeded, so a failed or canceled export leaves an existing file untouched.
 * write_Export runs the sequence: create the CExportFile, call the routine with its path, then
 * commit; the destructor removes what was not committed. A shared map links temporary names to the
 * names the user gave. Failures are reduced to a Win32 code and shown through an installed hook or
 * the GUI.
 */
#include "TavCommon/files/ExportFile.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <mutex>
#include <utility>

#include "general/GuiBridge.h"
#include "platform/win/error.h"
#include "platform/win/path.h"

namespace tav {

namespace {

// The temporary names of the exports that are running, with the names the user gave.
std::mutex runningLock;
// Callers must hold runningLock while they use the map. The transparent comparison allows a lookup
// by string view without a copy.
std::map<std::u16string, std::u16string, std::less<>>& running_Exports() {
    static std::map<std::u16string, std::u16string, std::less<>> running;
    return running;
}

// "/a/b.pdf" gives "/a", "/b.pdf" gives "/" and "b.pdf" gives ".".
std::string folder_Of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Call this directly after the failing call, before anything else can change errno.
DWORD errno_Error() {
    return win::error_FromErrno(errno);
}

// The errors that say something about the file; anything else a routine left behind is noise.
bool is_FileError(DWORD error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_DISK_FULL:
        case ERROR_FILE_TOO_LARGE:
        case ERROR_WRITE_FAULT:
        case ERROR_IO_DEVICE:
        case ERROR_PATH_NOT_FOUND:
            return true;
        default:
            return false;
    }
}

bool folder_IsFull(const std::string& folder) {
    struct statvfs space {};
    // f_bavail counts the blocks open to ordinary users; if the query itself fails, the folder is
    // not taken to be full.
    return ::statvfs(folder.c_str(), &space) == 0 && space.f_bavail == 0;
}

// Why the routine failed: its own Win32 code, a full folder, the last file error it met, or a write fault.
DWORD reason_Of(HRESULT hr, std::u16string_view target) {
    if (HRESULT_FACILITY(hr) == FACILITY_WIN32 && HRESULT_CODE(hr) != 0) return HRESULT_CODE(hr);
    if (hr == STG_E_MEDIUMFULL) return ERROR_DISK_FULL;
    if (hr == STG_E_ACCESSDENIED) return ERROR_ACCESS_DENIED;
    // Asked before the last error, because a routine may answer only a general failure when the
    // space runs out.
    if (folder_IsFull(folder_Of(win::to_NativePath(target)))) return ERROR_DISK_FULL;
    const DWORD last = GetLastError();
    return is_FileError(last) ? last : ERROR_WRITE_FAULT;
}

std::mutex hookLock;
ExportErrorHook& hook() {
    static ExportErrorHook installed;
    return installed;
}

}  // namespace

CExportFile::CExportFile(std::u16string_view target) : target_(target) {
    std::string native = win::to_NativePath(target);
    // A device or a pipe is written through the name as given, never replaced nor removed.
    struct stat found {};
    if (::stat(native.c_str(), &found) == 0 && !S_ISREG(found.st_mode)) {
        inPlace_ = true;
        path_ = target_;
        return;
    }
    // A link stays a link: the file it names is what gets replaced.
    char resolved[PATH_MAX];
    // Resolving the link also puts the temporary file into the real file's folder, where the
    // rename will take place.
    if (::lstat(native.c_str(), &found) == 0 && S_ISLNK(found.st_mode) &&
        ::realpath(native.c_str(), resolved))
        native = resolved;
    const std::size_t slash = native.rfind('/');
    const std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A leading dot does not start an extension: ".profile" is all stem.
    const bool hasExtension = dot != std::string::npos && dot > 0;
    const std::string stem = hasExtension ? name.substr(0, dot) : name;
    const std::string extension = hasExtension ? name.substr(dot) : std::string();
    // "/a/report.pdf" becomes "/a/.report.saving-XXXXXX.pdf". The same folder lets rename replace
    // the target in one step, and the routine still sees the expected extension.
    std::string pattern = folder_Of(native) + "/." + stem + ".saving-XXXXXX" + extension;
    // Creates the file and replaces the six X in pattern with the characters chosen; the length
    // tells it how much text follows them.
    const int fd = ::mkstemps(pattern.data(), static_cast<int>(extension.size()));
    if (fd < 0) {
        // path_ stays empty, which is how write_Export, commit and the destructor recognize the
        // failure.
        error_ = errno_Error();
        return;
    }
    ::close(fd);
    target_ = win::from_NativePath(native);
    path_ = win::from_NativePath(pattern);
    std::lock_guard guard(runningLock);
    // Stores the name as the user gave it, not the resolved one in target_.
    running_Exports()[path_] = std::u16string(target);
}

CExportFile::~CExportFile() {
    if (inPlace_ || path_.empty()) return;
    // After a commit the temporary name no longer exists, so only the map entry remains to be
    // removed.
    if (!committed_) ::unlink(win::to_NativePath(path_).c_str());
    std::lock_guard guard(runningLock);
    running_Exports().erase(path_);
}

std::u16string shown_ExportName(std::u16string_view path) {
    std::lock_guard guard(runningLock);
    // A path that is not a running temporary name is returned unchanged.
    const auto found = running_Exports().find(path);
    return found != running_Exports().end() ? found->second : std::u16string(path);
}

bool CExportFile::commit() {
    // A second commit answers false, as does one without a file.
    if (path_.empty() || committed_) return false;
    if (inPlace_) return committed_ = true;
    const std::string temp = win::to_NativePath(path_);
    const std::string target = win::to_NativePath(target_);
    // The new file keeps the permissions of the one it replaces (mkstemps made it readable by the user only).
    struct stat existing {};
    mode_t mode = 0666;
    if (::stat(target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        // umask can only be read by setting it, so the old value is put back at once. A mask of
        // 022 turns 0666 into 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    // A write the file system held back fails at the latest when it is synced.
    const int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    // Synced before the rename, so that a late write error is found while the old file is still in
    // place.
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (!synced) error_ = errno_Error();
    if (fd >= 0) ::close(fd);
    if (!synced) return false;
    // The permissions are set first, so the file appears under the target name with its final
    // mode.
    if (::chmod(temp.c_str(), mode) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        error_ = errno_Error();
        return false;
    }
    return committed_ = true;
}

bool is_Cancel(HRESULT hr) {
    // S_FALSE is a success code, so write_Export must ask this before it tests FAILED and commits.
    return hr == S_FALSE || hr == E_ABORT || hr == HRESULT_FROM_WIN32(ERROR_CANCELLED);
}

HRESULT write_Export(std::u16string_view target, HWND owner, const ExportRoutine& routine) {
    CExportFile file(target);
    if (file.path().empty()) {
        show_ExportError(owner, target, file.error());
        return HRESULT_FROM_WIN32(file.error());
    }
    // Clears old errors, so that reason_Of does not blame an earlier operation for this failure.
    SetLastError(0);
    const HRESULT hr = routine(file.path().c_str());
    // A cancel is returned without a message, and the destructor removes the temporary file.
    if (is_Cancel(hr)) return hr;
    if (FAILED(hr)) {
        report_ExportFailure(owner, target, hr);
        return hr;
    }
    if (!file.commit()) {
        show_ExportError(owner, target, file.error());
        return HRESULT_FROM_WIN32(file.error());
    }
    return S_OK;
}

void report_ExportFailure(HWND owner, std::u16string_view target, HRESULT hr) {
    if (SUCCEEDED(hr) || is_Cancel(hr)) return;
    show_ExportError(owner, target, reason_Of(hr, target));
}

std::u16string export_ErrorText(std::u16string_view target, DWORD error) {
    std::u16string reason = win::get_ErrorText(error ? error : ERROR_WRITE_FAULT);
    // Trailing line breaks are dropped so that the message does not end in blank lines.
    while (!reason.empty() && (reason.back() == u'\n' || reason.back() == u'\r'))
        reason.pop_back();
    return u"Die Datei \"" + std::u16string(target) + u"\" konnte nicht geschrieben werden.\n\n" + reason;
}

void show_ExportError(HWND owner, std::u16string_view target, DWORD error) {
    const std::u16string text = export_ErrorText(target, error);
    ExportErrorHook installed;
    {
        std::lock_guard guard(hookLock);
        // Copied under the lock and called after it is released, so the hook may itself call
        // set_ExportErrorHook without a deadlock.
        installed = hook();
    }
    // An installed hook replaces the GUI message; installing an empty one brings the message back.
    if (installed) return installed(text, owner);
    if (ui::IGuiServices* gui = general::get_Gui()) gui->show_Information(text, u"Export", owner);
}

void set_ExportErrorHook(ExportErrorHook installed) {
    std::lock_guard guard(hookLock);
    hook() = std::move(installed);
}

}  // namespace tav
