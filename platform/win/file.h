// Files and folders over file descriptors: CreateFileW and the handle operations, attributes and times,
// copying, moving and deleting, folders, listings with wildcards, file mappings.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/win/path.h"

inline constexpr DWORD GENERIC_READ = 0x80000000;
inline constexpr DWORD GENERIC_WRITE = 0x40000000;
inline constexpr DWORD GENERIC_EXECUTE = 0x20000000;
inline constexpr DWORD GENERIC_ALL = 0x10000000;
inline constexpr DWORD FILE_READ_DATA = 0x0001;
inline constexpr DWORD FILE_WRITE_DATA = 0x0002;
inline constexpr DWORD FILE_APPEND_DATA = 0x0004;
inline constexpr DWORD FILE_READ_ATTRIBUTES = 0x0080;
inline constexpr DWORD FILE_WRITE_ATTRIBUTES = 0x0100;

// Sharing is not enforced here; the modes are accepted for the callers' sake.
inline constexpr DWORD FILE_SHARE_READ = 0x1;
inline constexpr DWORD FILE_SHARE_WRITE = 0x2;
inline constexpr DWORD FILE_SHARE_DELETE = 0x4;

inline constexpr DWORD CREATE_NEW = 1;
inline constexpr DWORD CREATE_ALWAYS = 2;
inline constexpr DWORD OPEN_EXISTING = 3;
inline constexpr DWORD OPEN_ALWAYS = 4;
inline constexpr DWORD TRUNCATE_EXISTING = 5;

inline constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x0001;
inline constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x0002;
inline constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x0004;
inline constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x0010;
inline constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x0020;
inline constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x0080;
inline constexpr DWORD FILE_ATTRIBUTE_TEMPORARY = 0x0100;
inline constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;

inline constexpr DWORD FILE_FLAG_WRITE_THROUGH = 0x80000000;
inline constexpr DWORD FILE_FLAG_OVERLAPPED = 0x40000000;
inline constexpr DWORD FILE_FLAG_RANDOM_ACCESS = 0x10000000;
inline constexpr DWORD FILE_FLAG_SEQUENTIAL_SCAN = 0x08000000;
inline constexpr DWORD FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;
inline constexpr DWORD FILE_FLAG_BACKUP_SEMANTICS = 0x02000000;

inline constexpr DWORD FILE_BEGIN = 0;
inline constexpr DWORD FILE_CURRENT = 1;
inline constexpr DWORD FILE_END = 2;
inline constexpr DWORD INVALID_SET_FILE_POINTER = 0xFFFFFFFF;
inline constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;

inline constexpr DWORD MOVEFILE_REPLACE_EXISTING = 0x1;
inline constexpr DWORD MOVEFILE_COPY_ALLOWED = 0x2;
inline constexpr DWORD MOVEFILE_WRITE_THROUGH = 0x8;

// Asynchronous I/O is not offered; the parameter must be null.
struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;

struct WIN32_FIND_DATAW {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
using LPWIN32_FIND_DATAW = WIN32_FIND_DATAW*;

struct WIN32_FILE_ATTRIBUTE_DATA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
};

enum GET_FILEEX_INFO_LEVELS { GetFileExInfoStandard, GetFileExMaxInfoLevel };

// Opens or creates a file (or, with FILE_FLAG_BACKUP_SEMANTICS, a folder). Dispositions and their errors:
// CREATE_NEW fails with ERROR_FILE_EXISTS on an existing file; OPEN_EXISTING and TRUNCATE_EXISTING with
// ERROR_FILE_NOT_FOUND (ERROR_PATH_NOT_FOUND when the folder is missing); CREATE_ALWAYS and OPEN_ALWAYS
// succeed with the last error ERROR_ALREADY_EXISTS when the file was there, else 0. A folder opened without
// FILE_FLAG_BACKUP_SEMANTICS gives ERROR_ACCESS_DENIED. FILE_FLAG_DELETE_ON_CLOSE removes the file when its
// last handle is closed. Handles are never inherited by child processes.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES attributes,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE templateFile);
// Reads until `count` bytes or the end of the file; a pipe read returns what is there (at least one byte) or
// fails with ERROR_BROKEN_PIPE once the writing end is closed and the pipe is empty.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped);
// Writes all bytes; writing into a pipe whose reading end is closed fails with ERROR_NO_DATA.
BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped);
BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method);
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method);
BOOL SetEndOfFile(HANDLE file);
BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size);
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
// Writes the file's data to the disk; a handle without write access fails with ERROR_ACCESS_DENIED, a pipe
// has nothing to flush.
BOOL FlushFileBuffers(HANDLE file);
// Byte-range locks between open files (advisory here).
BOOL LockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD countLow, DWORD countHigh);
BOOL UnlockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD countLow, DWORD countHigh);
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite);
// The creation time cannot be changed here and is ignored; null times stay as they are.
BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess,
                 const FILETIME* lastWrite);

// Attributes: DIRECTORY for folders, READONLY when nobody may write, HIDDEN for names that begin with a
// dot, NORMAL when none of these applies.
DWORD GetFileAttributesW(LPCWSTR path);
BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information);
// Only READONLY can be changed: it takes away every write permission; clearing it gives the owner write
// permission back.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes);

BOOL DeleteFileW(LPCWSTR path);
// Copies into a temporary file beside the target and renames it over the target at the end, so a failed
// copy (a missing source, a full disk) never loses the old target. The copy keeps the source's permissions
// and modification time. A read-only or folder target fails with ERROR_ACCESS_DENIED.
BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists);
// Renames; an existing target fails with ERROR_ALREADY_EXISTS unless MOVEFILE_REPLACE_EXISTING is given.
// Across file systems a file is copied and then deleted when MOVEFILE_COPY_ALLOWED is given, otherwise
// the result is ERROR_NOT_SAME_DEVICE.
BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags);
// MoveFileExW with MOVEFILE_COPY_ALLOWED.
BOOL MoveFileW(LPCWSTR existing, LPCWSTR target);
// ERROR_ALREADY_EXISTS for an existing entry, ERROR_PATH_NOT_FOUND when the parent is missing.
BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES attributes);
// ERROR_DIR_NOT_EMPTY, ERROR_DIRECTORY for a file.
BOOL RemoveDirectoryW(LPCWSTR path);
// Creates a folder with all missing parents. Returns ERROR_SUCCESS, ERROR_ALREADY_EXISTS (the folder was
// there), ERROR_FILE_EXISTS (a file is in the way), ERROR_BAD_PATHNAME (a relative path) or the error of
// the failing step.
int SHCreateDirectoryExW(HWND window, LPCWSTR path, const SECURITY_ATTRIBUTES* attributes);

// Folder listings. The pattern's last component may hold '*' (any run of characters) and '?' (one
// character), matched ignoring case; "*.*" matches every name. Entries come sorted by name with "." and ".."
// first. No match: ERROR_FILE_NOT_FOUND; a missing folder: ERROR_PATH_NOT_FOUND. The end of the listing:
// FindNextFileW fails with ERROR_NO_MORE_FILES.
HANDLE FindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW data);
BOOL FindNextFileW(HANDLE find, LPWIN32_FIND_DATAW data);
BOOL FindClose(HANDLE find);

// File mappings (unnamed). A read-write mapping larger than the file extends the file; a size of 0 maps the
// whole file. Views are released with UnmapViewOfFile.
inline constexpr DWORD PAGE_READONLY = 0x02;
inline constexpr DWORD PAGE_READWRITE = 0x04;
inline constexpr DWORD PAGE_WRITECOPY = 0x08;
inline constexpr DWORD FILE_MAP_COPY = 0x0001;
inline constexpr DWORD FILE_MAP_WRITE = 0x0002;
inline constexpr DWORD FILE_MAP_READ = 0x0004;
inline constexpr DWORD FILE_MAP_ALL_ACCESS = 0x000F001F;
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES attributes, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name);
LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes);
BOOL UnmapViewOfFile(LPCVOID address);

// The runtime's fopen for a wide path; the stream is not inherited by child processes.
FILE* _wfopen(LPCWSTR path, LPCWSTR mode);

namespace win {

// Creates (or truncates) a file for writing with the one system call that opens it: output written in bulk
// asks nothing of what was there. A folder of that name fails with ERROR_ACCESS_DENIED, a missing folder
// with ERROR_PATH_NOT_FOUND.
HANDLE create_OutputFile(std::u16string_view path);

// Starts writing the file's changed pages to the device without waiting for them, so that a later
// FlushFileBuffers waits only for what changed since. False for a handle that is no file.
bool start_Writeback(HANDLE file);

// Removes a file, or a folder with everything in it (symbolic links are removed, not followed).
bool remove_Tree(std::u16string_view path);

// What a name in a folder is, without following a symbolic link.
enum class EntryKind { missing, file, folder, link, other };
EntryKind get_EntryKind(std::u16string_view path);

// A new folder under the temporary folder that is removed with its contents when the object goes.
class CTempFolder {
public:
    explicit CTempFolder(std::u16string_view prefix = u"tav");
    ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    // Empty when the folder could not be made.
    const std::u16string& get_Path() const { return path_; }
    // The folder joined with a name.
    std::u16string get_Path(std::u16string_view name) const;

private:
    std::u16string path_;
};

}  // namespace win
