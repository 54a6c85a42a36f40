/*
 * Presents a folder of the file system as a structured storage, with files as its streams and
 * sub-folders as its nested storages. A nested storage knows only its parent and its own name, and
 * its path is put together afresh whenever it is needed. Methods that take an element name first
 * pass it through `get_ElementPath`, which refuses names that lead outside the folder, and only
 * then touch the disk. The exported functions at the end create root storages, whose name is the
 * whole folder path.
 */
#include "streams/FolderStorage.h"

#include <sys/stat.h>

#include <cstdint>

#include "platform/com/memory.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "platform/win/shell.h"
#include "platform/win/sync.h"
#include "platform/win/time.h"
#include "streams/BasicStorageIn.h"
#include "streams/FileStreamOnMode.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"

namespace streams {

namespace {

// A missing path yields INVALID_FILE_ATTRIBUTES, which has all bits set, so the directory bit
// alone would make it look like a folder.
bool is_Folder(const std::u16string& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CFolderStorage::CFolderStorage(CFolderStorage* parent, std::u16string name, DWORD mode)
    : parent_(parent), name_(std::move(name)), mode_(mode) {}

// Recurses up to the root, which has no parent and holds a complete path. A root "C:\data" with
// child "a" and grandchild "b" gives "C:\data\a\b".
std::u16string CFolderStorage::get_FullPath() const {
    return parent_ ? parent_->get_FullPath() + u"\\" + name_ : name_;
}

// Callers may use `path` only on success, as it is already filled in when the length test fails.
// An empty name is refused because it would denote the storage's own folder.
HRESULT CFolderStorage::get_ElementPath(std::u16string& path, LPCOLESTR name) const {
    if (!name || !*name) return STG_E_INVALIDNAME;
    if (!is_NameInside(name)) {
        log_Error("Refused a name that leaves the storage " + tavlog::to_Utf8(get_FullPath()) + ": " +
                  tavlog::to_Utf8(name));
        return STG_E_INVALIDNAME;
    }
    path = get_FullPath() + u"\\" + name;
    if (!fits_Path(path)) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    return S_OK;
}

HRESULT CFolderStorage::CreateStream(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStream** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    std::u16string path;
    HRESULT hr = get_ElementPath(path, name);
    if (FAILED(hr)) return hr;
    // STGM_CREATE is added whatever the caller passed, so an existing file of this name is
    // emptied.
    return open_FileStream(out, path.c_str(), mode | STGM_CREATE);
}

HRESULT CFolderStorage::OpenStream(LPCOLESTR name, void*, DWORD mode, DWORD, IStream** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    std::u16string path;
    HRESULT hr = get_ElementPath(path, name);
    if (FAILED(hr)) return hr;
    return open_FileStream(out, path.c_str(), mode);
}

HRESULT CFolderStorage::CreateStorage(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStorage** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    std::u16string path;
    // The whole name is checked before the first folder is made, so a path that is too long leaves
    // nothing behind. A failure further down can still leave the outer folders in place.
    HRESULT hr = get_ElementPath(path, name);
    if (FAILED(hr)) return hr;
    // "a\b\c": a here, then "b\c" inside a.
    std::u16string_view text(name);
    std::size_t slash = text.find_first_of(u"\\/");
    if (slash != std::u16string_view::npos) {
        std::u16string first(text.substr(0, slash));
        // Runs of separators count as one. For "a\\\\b" `slash` is 1 and `rest` is 3; for "a\\"
        // nothing follows, so the storage made for "a" is itself the result. A leading separator
        // makes `first` empty, which the inner call refuses.
        std::size_t rest = text.find_first_not_of(u"\\/", slash);
        ComPtr<IStorage> head;
        hr = CreateStorage(first.c_str(), mode, 0, 0, &head);
        if (FAILED(hr) || rest == std::u16string_view::npos) {
            *out = head.Detach();
            return hr;
        }
        return head->CreateStorage(std::u16string(text.substr(rest)).c_str(), mode, 0, 0, out);
    }
    if (!CreateDirectoryW(path.c_str(), nullptr)) {
        HRESULT error = win::last_ErrorResult();
        // An existing folder is fine; a file of that name is in the way.
        if (GetLastError() != static_cast<DWORD>(ERROR_ALREADY_EXISTS)) return error;
        if (!is_Folder(path)) return HRESULT_FROM_WIN32(ERROR_FILE_EXISTS);
    }
    return make_Export<CFolderStorage>(out, this, std::u16string(name), mode);
}

HRESULT CFolderStorage::OpenStorage(LPCOLESTR name, IStorage*, DWORD mode, SNB, DWORD, IStorage** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    std::u16string path;
    HRESULT hr = get_ElementPath(path, name);
    if (FAILED(hr)) return hr;
    // `is_Folder` is also false for a plain file, where the attribute query succeeds and need not
    // set an error. Clearing the code first keeps a stale one from an earlier call out of the
    // result.
    SetLastError(ERROR_SUCCESS);
    if (!is_Folder(path)) return win::last_ErrorResult(STG_E_FILENOTFOUND);
    // Unlike `CreateStorage`, a name with several parts is not split: "a\b" gives one storage with
    // that whole name, directly below this one.
    return make_Export<CFolderStorage>(out, this, std::u16string(name), mode);
}

HRESULT CFolderStorage::EnumElements(DWORD, void*, DWORD, IEnumSTATSTG** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    return create_FolderEnumerator(out, this);
}

HRESULT CFolderStorage::DestroyElement(LPCOLESTR name) {
    std::u16string path;
    HRESULT hr = get_ElementPath(path, name);
    if (FAILED(hr)) return hr;
    // `RemoveDirectoryW` removes empty folders only, so a sub-storage that still has elements
    // makes this fail.
    BOOL done = is_Folder(path) ? RemoveDirectoryW(path.c_str()) : DeleteFileW(path.c_str());
    return done ? S_OK : win::last_ErrorResult();
}

// Both names are resolved against this storage, so an element can be moved into a sub-folder but
// not out of the storage.
HRESULT CFolderStorage::RenameElement(LPCOLESTR oldName, LPCOLESTR newName) {
    std::u16string from, to;
    HRESULT hr = get_ElementPath(from, oldName);
    if (SUCCEEDED(hr)) hr = get_ElementPath(to, newName);
    if (FAILED(hr)) return hr;
    return MoveFileW(from.c_str(), to.c_str()) ? S_OK : win::last_ErrorResult();
}

HRESULT CFolderStorage::SetElementTimes(LPCOLESTR name, const FILETIME* created, const FILETIME* accessed,
                                        const FILETIME* modified) {
    std::u16string path;
    HRESULT hr = get_ElementPath(path, name);
    if (FAILED(hr)) return hr;
    // All three times are required here, although `SetFileTime` itself would accept null for a
    // time to be left alone.
    if (!created || !accessed || !modified) return STG_E_INVALIDPOINTER;
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return win::last_ErrorResult();
    // The error is turned into a result before `CloseHandle`, which could overwrite the last error
    // code.
    hr = SetFileTime(file, created, accessed, modified) ? S_OK : win::last_ErrorResult();
    CloseHandle(file);
    return hr;
}

// The class id lives only in this object: `Stat` reports it, but nothing is written to the folder,
// so another storage opened on the same folder does not see it.
HRESULT CFolderStorage::SetClass(REFCLSID clsid) {
    clsid_ = clsid;
    return S_OK;
}

HRESULT CFolderStorage::SetStateBits(DWORD bits, DWORD mask) {
    // Bits outside the mask survive and those inside are replaced: state 0xC with bits 0x3 and
    // mask 0x6 keeps 0x8, adds 0x2 and ends as 0xA.
    stateBits_ = (stateBits_ & ~mask) | (bits & mask);
    return S_OK;
}

HRESULT CFolderStorage::Stat(STATSTG* stat, DWORD flags) {
    if (!stat) return STG_E_INVALIDPOINTER;
    *stat = STATSTG{};
    // The copy belongs to the caller, and STATFLAG_NONAME avoids the allocation. For a root
    // storage this name is the full path.
    if (!(flags & STATFLAG_NONAME)) stat->pwcsName = com::task_StrDup(name_.c_str());
    stat->type = STGTY_STORAGE;
    stat->grfMode = mode_;
    stat->clsid = clsid_;
    // The parameter `stat` hides both the type and the function of that name, hence `struct` here
    // and `::` below. If the query fails, size and times stay zero and the result is still S_OK.
    struct stat status {};
    if (::stat(win::to_NativePath(get_FullPath()).c_str(), &status) == 0) {
        stat->cbSize.QuadPart = static_cast<ULONGLONG>(static_cast<LONGLONG>(status.st_size));
        stat->mtime = win::to_FileTime(status.st_mtim);
        stat->ctime = win::to_FileTime(status.st_ctim);
        stat->atime = win::to_FileTime(status.st_atim);
    }
    return S_OK;
}

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateStorageOnFolderW(IStorage** out, const char16_t* path) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // An empty path would make every element a path below the root of the file system.
    if (!path || !*path) return E_INVALIDARG;
    char16_t canonical[MAX_PATH];
    if (!PathCanonicalizeW(canonical, path)) return E_FAIL;
    std::u16string folder(canonical);
    // Element paths are joined with a separator of their own, so a trailing one is dropped. A path
    // that is only a separator keeps it, as it would otherwise become empty.
    if (folder.size() > 1 && win::is_Separator(folder.back())) folder.pop_back();
    return make_Export<CFolderStorage>(out, nullptr, std::move(folder), DWORD(STGM_READWRITE));
}

HRESULT CreateStorageOnSpecialFolder(IStorage** out, int folder) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    char16_t path[MAX_PATH];
    // CSIDL_FLAG_CREATE has the shell create the folder if it does not exist yet.
    HRESULT hr = SHGetFolderPathW(nullptr, folder | CSIDL_FLAG_CREATE, nullptr, SHGFP_TYPE_CURRENT, path);
    if (FAILED(hr)) return hr;
    return CreateStorageOnFolderW(out, path);
}

HRESULT CreateStorageOnTempFolder(IStorage** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    char16_t path[MAX_PATH];
    DWORD length = GetTempPathW(MAX_PATH, path);
    // `GetTempPathW` returns 0 on failure and the size it needs when the buffer is too small; in
    // both cases `path` holds nothing usable. The trailing separator it normally supplies is
    // removed by `CreateStorageOnFolderW`.
    if (length == 0 || length >= MAX_PATH) return STG_E_FILENOTFOUND;
    return CreateStorageOnFolderW(out, path);
}

}  // extern "C"
