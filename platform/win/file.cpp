// CreateFileW and the operations on file handles; attributes and times of paths.
#include "platform/win/file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/fileobject.h"
#include "platform/win/time.h"

namespace win::detail {

// Runs when the last shared pointer goes, so an operation that still holds the object on another
// thread keeps the descriptor open until it ends. The path is set only for
// FILE_FLAG_DELETE_ON_CLOSE; the name is removed after the descriptor is closed.
CFileObject::~CFileObject() {
    if (fd_ >= 0) ::close(fd_);
    if (!deletePath_.empty()) ::unlink(deletePath_.c_str());
}

// The new object owns the descriptor from here on and closes it in its destructor, so the caller
// must not close it as well.
HANDLE insert_File(int fd, CFileObject::Kind kind, bool readable, bool writable) {
    return insert_Handle(std::make_shared<CFileObject>(fd, kind, readable, writable));
}

// Describes either the open descriptor, when the path is empty, or the path. The name serves only
// the hidden attribute, so an empty one simply leaves that out. On failure the facts are untouched
// and errno holds the reason.
bool get_Facts(int fd, const std::string& path, std::u16string_view name, FileFacts& facts) {
    struct statx sx {};
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    int rc = path.empty() ? ::statx(fd, "", AT_EMPTY_PATH, mask, &sx)
                          : ::statx(AT_FDCWD, path.c_str(), 0, mask, &sx);
    // A symbolic link whose target is missing gives ENOENT when followed. The second try describes
    // the link itself, so such a link still counts as an existing entry.
    if (rc != 0 && !path.empty() && errno == ENOENT)
        rc = ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, mask, &sx);
    if (rc != 0) return false;
    auto to_Time = [](const statx_timestamp& t) { return win::to_FileTime(timespec{t.tv_sec, t.tv_nsec}); };
    facts = FileFacts{};
    const bool folder = S_ISDIR(sx.stx_mode);
    if (folder) facts.attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Read-only means that owner, group and others all lack the write bit: 0444 is, 0644 is not.
    // Folders are never reported as read-only.
    if (!folder && (sx.stx_mode & 0222) == 0) facts.attributes |= FILE_ATTRIBUTE_READONLY;
    // ".profile" is hidden; "." fails the length test and ".." is excluded by name.
    if (name.size() > 1 && name[0] == u'.' && name != u"..") facts.attributes |= FILE_ATTRIBUTE_HIDDEN;
    // FILE_ATTRIBUTE_NORMAL is valid only on its own, so it is set only when no other attribute
    // applies.
    if (facts.attributes == 0) facts.attributes = FILE_ATTRIBUTE_NORMAL;
    // Not every file system records a birth time, and the returned mask tells whether this one
    // did. Otherwise the time of the last status change stands in.
    facts.creation = to_Time((sx.stx_mask & STATX_BTIME) ? sx.stx_btime : sx.stx_ctime);
    facts.lastAccess = to_Time(sx.stx_atime);
    facts.lastWrite = to_Time(sx.stx_mtime);
    facts.size = folder ? 0 : sx.stx_size;
    return true;
}

// Tells a missing file from a missing folder, which errno reports alike. For "/a/b.txt" the folder
// "/a/" is checked; "b.txt" has no slash, so its folder is empty and counts as existing. The error
// comes in as a parameter because the stat call here may change errno.
void set_PathError(int err, const std::string& path) {
    if (err == ENOENT) {
        std::string folder = path.substr(0, path.find_last_of('/') + 1);
        struct stat st;
        bool folderExists = folder.empty() || (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode));
        SetLastError(folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND);
        return;
    }
    SetLastError(err == ENOTDIR ? ERROR_PATH_NOT_FOUND : win::error_FromErrno(err));
}

}  // namespace win::detail

using namespace win::detail;

namespace {

using win::fail_With;

BOOL fail_Errno() {
    win::set_LastErrorFromErrno();
    return FALSE;
}

// The shared pointer keeps the object alive for the whole operation, even if the handle is closed
// on another thread meanwhile. Callers return at once when it is null.
std::shared_ptr<CFileObject> find_File(HANDLE handle) {
    return find_Object<CFileObject>(handle);
}

// The last component of a path text, for the hidden attribute.
std::u16string_view name_Of(std::u16string_view path) {
    // "/home/.cache/" yields ".cache". One character is always kept, so "/" survives this loop and
    // then yields an empty name, which is not hidden.
    while (path.size() > 1 && win::is_Separator(path.back()))
        path.remove_suffix(1);
    std::size_t cut = path.size();
    while (cut > 0 && !win::is_Separator(path[cut - 1]))
        --cut;
    return path.substr(cut);
}

// Writing into a pipe whose reader has gone raises SIGPIPE, which would end the process. The signal is
// blocked for the calling thread while it writes and a signal raised by that write is taken off again.
class CPipeSignalGuard {
public:
    // The signal is blocked before the pending set is read, so nothing can be delivered between
    // the two steps. A SIGPIPE that was already waiting is remembered, because it was not caused
    // by this write and must stay pending.
    CPipeSignalGuard() {
        sigemptyset(&pipeSignal_);
        sigaddset(&pipeSignal_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal_, &previous_);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    }
    ~CPipeSignalGuard() {
        // The zero timeout makes the wait return at once, whether or not a signal is pending; only
        // an interruption repeats it.
        if (raised_ && !wasPending_) {
            timespec none{};
            while (sigtimedwait(&pipeSignal_, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        // Restoring the mask has to come last: if SIGPIPE were unblocked while still pending, it
        // would be delivered right here.
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }
    void set_Raised() { raised_ = true; }

private:
    sigset_t pipeSignal_;
    sigset_t previous_;
    bool wasPending_ = false;
    bool raised_ = false;
};

// A single write may take only part of the data, so this continues from where it stopped. The
// count in done is kept up to date, so after a failure it tells how much went out, and errno holds
// the reason.
bool write_All(int fd, const BYTE* data, DWORD count, DWORD& done) {
    while (done < count) {
        ssize_t n = ::write(fd, data + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<DWORD>(n);
    }
    return true;
}

}  // namespace

// The unnamed parameters, which are the share mode, the security attributes and the template
// handle, have no effect. The last error is set on success too, since it tells the caller whether
// the file was there before.
HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition,
                   DWORD flagsAndAttributes, HANDLE) {
    auto failed = [](DWORD error) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    };
    if (!path || (flagsAndAttributes & FILE_FLAG_OVERLAPPED)) return failed(ERROR_INVALID_PARAMETER);
    if (!*path) return failed(ERROR_PATH_NOT_FOUND);
    // The range test relies on CREATE_NEW being the lowest and TRUNCATE_EXISTING the highest of
    // the disposition values.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return failed(ERROR_INVALID_PARAMETER);

    const bool all = access & GENERIC_ALL;
    const bool readable = all || (access & (GENERIC_READ | FILE_READ_DATA));
    const bool writesData = all || (access & (GENERIC_WRITE | FILE_WRITE_DATA));
    // Append mode is used only when plain write access was not asked for. O_APPEND sends each
    // write to the end of the file, so a caller with full write access could no longer write at
    // the file pointer.
    const bool appends = !writesData && (access & FILE_APPEND_DATA);
    const bool writable = writesData || appends;
    if (disposition == TRUNCATE_EXISTING && !writable) return failed(ERROR_INVALID_PARAMETER);

    const std::string native = win::to_NativePath(text::view(path));
    struct stat st;
    // A folder opens only with FILE_FLAG_BACKUP_SEMANTICS and without write access. Its object is
    // marked neither readable nor writable, so ReadFile and WriteFile refuse it, while calls such
    // as GetFileTime still work.
    if (::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        if (disposition == CREATE_NEW) return failed(ERROR_FILE_EXISTS);
        if (!(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) || writable)
            return failed(ERROR_ACCESS_DENIED);
        int fd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            set_PathError(errno, native);
            return INVALID_HANDLE_VALUE;
        }
        SetLastError(ERROR_SUCCESS);
        return insert_File(fd, CFileObject::Kind::Folder, false, false);
    }

    // Access 0 also opens with O_RDONLY, but the object keeps readable false, so ReadFile still
    // refuses. O_CLOEXEC keeps the descriptor from passing to programs that this process starts.
    int flags = O_CLOEXEC | (readable && writable ? O_RDWR : writable ? O_WRONLY : O_RDONLY);
    if (appends) flags |= O_APPEND;
    // Applies only when the file is created, and the umask may take further bits away. The
    // descriptor that creates a 0444 file can still write to it.
    const mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    const bool creates =
        disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS;
    const bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;

    // OPEN_ALWAYS on an existing file fails the exclusive open with EEXIST, then succeeds with the
    // plain one and sets existed. If the file vanishes in between, the plain open gives ENOENT and
    // the round starts again. The limit of 8 keeps a file that is constantly made and removed from
    // holding the caller here forever.
    int fd = -1;
    bool existed = false;
    // Create exclusively first, so that "did it exist" is answered by the same call that makes the file.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        if (creates) {
            fd = ::open(native.c_str(), flags | O_CREAT | O_EXCL, mode);
            if (fd >= 0 || errno != EEXIST) break;
            if (disposition == CREATE_NEW) return failed(ERROR_FILE_EXISTS);
        }
        fd = ::open(native.c_str(), flags | (truncates ? O_TRUNC : 0));
        if (fd >= 0) {
            existed = true;
            break;
        }
        // Access 0 asks only for attributes and times, which an unreadable file still gives.
        if (errno == EACCES && !readable && !writable) {
            // O_PATH needs no permission on the file itself. The descriptor cannot read or write
            // data, which fits an object with both rights off.
            fd = ::open(native.c_str(), O_PATH | O_CLOEXEC);
            existed = fd >= 0;
            break;
        }
        if (!(creates && errno == ENOENT)) break;  // removed between the two calls: try again
    }
    if (fd < 0) {
        set_PathError(errno, native);
        return INVALID_HANDLE_VALUE;
    }
    // The path may have become a folder since the first check, and a read-only open of a folder
    // succeeds. This call also fills st from the file really opened, which the pipe test below
    // depends on.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return failed(ERROR_ACCESS_DENIED);
    }
    const auto kind = S_ISFIFO(st.st_mode) ? CFileObject::Kind::Pipe : CFileObject::Kind::File;
    auto object = std::make_shared<CFileObject>(fd, kind, readable, writable);
    // The full path is fixed now, because the current directory may have changed by the time the
    // handle is closed.
    if (flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE)
        object->delete_OnClose(win::to_NativePath(win::get_FullPath(text::view(path))));
    HANDLE handle = insert_Handle(std::move(object));
    // Set after the handle is inserted, so that no earlier step can replace the answer.
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return handle;
}

// For a file this reads until the count is reached or the file ends. With 10 bytes left and a
// count of 16 it returns TRUE with 10, and the next call returns TRUE with 0, which is how callers
// see the end. An error after some data returns FALSE but still reports the bytes already read.
BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD count, LPDWORD read, LPOVERLAPPED overlapped) {
    if (read) *read = 0;
    if (overlapped || (!buffer && count)) return fail_With(ERROR_INVALID_PARAMETER);
    auto object = find_File(file);
    if (!object) return FALSE;
    if (!object->can_Read()) return fail_With(ERROR_ACCESS_DENIED);
    auto* data = static_cast<BYTE*>(buffer);
    DWORD done = 0;
    while (done < count) {
        ssize_t n = ::read(object->get_Fd(), data + done, count - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            if (read) *read = done;
            return fail_Errno();
        }
        if (n == 0) {
            // The writing end of a pipe has gone and nothing is left.
            if (object->get_Kind() == CFileObject::Kind::Pipe && done == 0)
                return fail_With(ERROR_BROKEN_PIPE);
            break;
        }
        done += static_cast<DWORD>(n);
        // A pipe hands over what it has: waiting for the full count could block for as long as the
        // writer stays silent.
        if (object->get_Kind() == CFileObject::Kind::Pipe) break;
    }
    if (read) *read = done;
    return TRUE;
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written, LPOVERLAPPED overlapped) {
    if (written) *written = 0;
    if (overlapped || (!buffer && count)) return fail_With(ERROR_INVALID_PARAMETER);
    auto object = find_File(file);
    if (!object) return FALSE;
    if (!object->can_Write()) return fail_With(ERROR_ACCESS_DENIED);
    DWORD done = 0;
    bool ok;
    // Only the pipe branch pays for the signal mask calls. With SIGPIPE blocked, a write to a pipe
    // without a reader returns EPIPE, and that tells the guard there is a signal to take off.
    if (object->get_Kind() == CFileObject::Kind::Pipe) {
        CPipeSignalGuard guard;
        ok = write_All(object->get_Fd(), static_cast<const BYTE*>(buffer), count, done);
        if (!ok && errno == EPIPE) guard.set_Raised();
    } else {
        ok = write_All(object->get_Fd(), static_cast<const BYTE*>(buffer), count, done);
    }
    if (written) *written = done;
    return ok ? TRUE : fail_Errno();
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, LARGE_INTEGER* newPosition, DWORD method) {
    static constexpr int kWhence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // Must come before the table is indexed; the entries follow the order FILE_BEGIN,
    // FILE_CURRENT, FILE_END.
    if (method > FILE_END) return fail_With(ERROR_INVALID_PARAMETER);
    auto object = find_File(file);
    if (!object) return FALSE;
    off_t position = ::lseek(object->get_Fd(), static_cast<off_t>(distance.QuadPart), kWhence[method]);
    // The whence value comes from the table and is valid, so EINVAL is about the resulting
    // position, such as 5 bytes before the start. A pipe gives ESPIPE, which becomes ERROR_SEEK.
    if (position < 0) return fail_With(errno == EINVAL ? ERROR_NEGATIVE_SEEK : win::error_FromErrno(errno));
    if (newPosition) newPosition->QuadPart = position;
    return TRUE;
}

// Joins the halves into one signed distance: high -1 and low -10 give 0xFFFFFFFFFFFFFFF6, which is
// -10. The low half is made unsigned first, or its sign would spill into the high half. Without a
// high half the low one is sign-extended, so it can move backwards by itself.
DWORD SetFilePointer(HANDLE file, LONG distance, LONG* distanceHigh, DWORD method) {
    LARGE_INTEGER move, position;
    move.QuadPart =
        distanceHigh
            ? static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*distanceHigh)) << 32) |
                                    static_cast<DWORD>(distance))
            : distance;
    if (!SetFilePointerEx(file, move, &position, method)) return INVALID_SET_FILE_POINTER;
    if (distanceHigh) *distanceHigh = position.u.HighPart;
    // A valid position can have the low half 0xFFFFFFFF, the same value as
    // INVALID_SET_FILE_POINTER. Clearing the last error lets the caller tell the two apart.
    SetLastError(ERROR_SUCCESS);
    return position.u.LowPart;
}

// Cuts or extends the file to the current position, which the zero seek only reads and does not
// move. Bytes added by extending read as zero.
BOOL SetEndOfFile(HANDLE file) {
    auto object = find_File(file);
    if (!object) return FALSE;
    if (!object->can_Write()) return fail_With(ERROR_ACCESS_DENIED);
    off_t position = ::lseek(object->get_Fd(), 0, SEEK_CUR);
    if (position < 0 || ::ftruncate(object->get_Fd(), position) != 0) return fail_Errno();
    return TRUE;
}

BOOL GetFileSizeEx(HANDLE file, LARGE_INTEGER* size) {
    auto object = find_File(file);
    if (!object) return FALSE;
    if (!size) return fail_With(ERROR_INVALID_PARAMETER);
    struct stat st;
    if (::fstat(object->get_Fd(), &st) != 0) return fail_Errno();
    // Only regular files have a meaningful size; pipes, folders and devices answer 0.
    size->QuadPart = S_ISREG(st.st_mode) ? st.st_size : 0;
    return TRUE;
}

// A file of 5368709120 bytes gives 1 in the high half and 1073741824 as the result. As with
// SetFilePointer, the last error is cleared on success because a low half of 0xFFFFFFFF can be a
// real size.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file, &size)) return INVALID_FILE_SIZE;
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(size.u.HighPart);
    SetLastError(ERROR_SUCCESS);
    return size.u.LowPart;
}

BOOL FlushFileBuffers(HANDLE file) {
    auto object = find_File(file);
    if (!object) return FALSE;
    // Tested before the write right, so flushing the reading end of a pipe succeeds too.
    if (object->get_Kind() == CFileObject::Kind::Pipe) return TRUE;
    if (!object->can_Write()) return fail_With(ERROR_ACCESS_DENIED);
    // fsync answers EINVAL for objects that cannot be synchronized, which counts as nothing to
    // flush.
    if (::fsync(object->get_Fd()) != 0 && errno != EINVAL) return fail_Errno();
    return TRUE;
}

namespace {

BOOL lock_Range(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD countLow, DWORD countHigh, bool lock) {
    auto object = find_File(file);
    if (!object) return FALSE;
    const ULONGLONG offset = (static_cast<ULONGLONG>(offsetHigh) << 32) | offsetLow;
    const ULONGLONG count = (static_cast<ULONGLONG>(countHigh) << 32) | countLow;
    if (count == 0) return TRUE;  // an empty range locks nothing (0 would mean "to the end" here)
    // The zero initialisation matters: F_OFD_SETLK requires l_pid to be 0.
    struct flock range {};
    // A write lock needs a descriptor open for writing, so handles without that right take a
    // shared read lock, and several of them can hold the same range.
    range.l_type = static_cast<short>(!lock ? F_UNLCK : object->can_Write() ? F_WRLCK : F_RDLCK);
    range.l_whence = SEEK_SET;
    range.l_start = static_cast<off_t>(offset);
    range.l_len = static_cast<off_t>(count);
    // These locks belong to the open file and not to the process, so two handles opened separately
    // conflict even within one program. The call does not wait. A range held elsewhere is reported
    // as ERROR_LOCK_VIOLATION here, since the errno table would turn EAGAIN into
    // ERROR_NO_SYSTEM_RESOURCES.
    if (::fcntl(object->get_Fd(), F_OFD_SETLK, &range) != 0)
        return fail_With(errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION
                                                            : win::error_FromErrno(errno));
    return TRUE;
}

}  // namespace

BOOL LockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD countLow, DWORD countHigh) {
    return lock_Range(file, offsetLow, offsetHigh, countLow, countHigh, true);
}

BOOL UnlockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD countLow, DWORD countHigh) {
    return lock_Range(file, offsetLow, offsetHigh, countLow, countHigh, false);
}

BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
    auto object = find_File(file);
    if (!object) return FALSE;
    FileFacts facts;
    // The empty path selects the descriptor, so the times are right even if the file was renamed
    // after it was opened.
    if (!get_Facts(object->get_Fd(), {}, {}, facts)) return fail_Errno();
    if (creation) *creation = facts.creation;
    if (lastAccess) *lastAccess = facts.lastAccess;
    if (lastWrite) *lastWrite = facts.lastWrite;
    return TRUE;
}

// The creation time is accepted but not used. UTIME_OMIT leaves a time unchanged, so a call with
// nothing to set succeeds without changing either time.
BOOL SetFileTime(HANDLE file, const FILETIME*, const FILETIME* lastAccess, const FILETIME* lastWrite) {
    auto object = find_File(file);
    if (!object) return FALSE;
    // A zero time and the all-ones time both mean "leave as it is".
    auto to_Spec = [](const FILETIME* time) {
        timespec spec{0, UTIME_OMIT};
        if (time && win::to_Ticks(*time) != 0 && win::to_Ticks(*time) != ~0ULL)
            spec = win::to_Timespec(*time);
        return spec;
    };
    // futimens expects exactly this order: access time first, then write time.
    const timespec times[2] = {to_Spec(lastAccess), to_Spec(lastWrite)};
    if (::futimens(object->get_Fd(), times) != 0) return fail_Errno();
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return INVALID_FILE_ATTRIBUTES;
    return data.dwFileAttributes;
}

BOOL GetFileAttributesExW(LPCWSTR path, GET_FILEEX_INFO_LEVELS level, LPVOID information) {
    if (!path || !information || level != GetFileExInfoStandard) return fail_With(ERROR_INVALID_PARAMETER);
    if (!*path) return fail_With(ERROR_PATH_NOT_FOUND);
    const std::string native = win::to_NativePath(text::view(path));
    FileFacts facts;
    // The name is taken from the caller's text and not from the converted path. With a path given,
    // the descriptor is not used, hence -1.
    if (!get_Facts(-1, native, name_Of(text::view(path)), facts)) {
        set_PathError(errno, native);
        return FALSE;
    }
    auto* data = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(information);
    data->dwFileAttributes = facts.attributes;
    data->ftCreationTime = facts.creation;
    data->ftLastAccessTime = facts.lastAccess;
    data->ftLastWriteTime = facts.lastWrite;
    data->nFileSizeHigh = static_cast<DWORD>(facts.size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(facts.size);
    return TRUE;
}

// Only FILE_ATTRIBUTE_READONLY has an effect, and folders are accepted unchanged. Setting it turns
// 0664 into 0444; clearing it then gives 0644, because only the owner's write bit is added. A file
// that has any write bit is left alone when the flag is clear.
BOOL SetFileAttributesW(LPCWSTR path, DWORD attributes) {
    if (!path) return fail_With(ERROR_INVALID_PARAMETER);
    const std::string native = win::to_NativePath(text::view(path));
    struct stat st;
    if (::stat(native.c_str(), &st) != 0) {
        set_PathError(errno, native);
        return FALSE;
    }
    if (S_ISDIR(st.st_mode)) return TRUE;
    mode_t mode = st.st_mode & 07777;
    if (attributes & FILE_ATTRIBUTE_READONLY)
        mode &= ~mode_t(0222);
    else if ((mode & 0222) == 0)
        mode |= 0200;
    // chmod is skipped when nothing changes, so a user who does not own the file gets no error for
    // a mode it already has.
    if (mode != (st.st_mode & 07777) && ::chmod(native.c_str(), mode) != 0) return fail_Errno();
    return TRUE;
}

FILE* _wfopen(LPCWSTR path, LPCWSTR mode) {
    if (!path || !mode) {
        errno = EINVAL;
        return nullptr;
    }
    // The runtime's mode letters; text mode and encodings are Windows' and have no meaning here.
    std::string flags;
    // "rt, ccs=UTF-8" stops at the comma and drops the 't', leaving "r". The 'e' added below opens
    // the file with close-on-exec, as CreateFileW does.
    for (const char16_t* m = mode; *m && *m != u','; ++m)
        if (*m == u'r' || *m == u'w' || *m == u'a' || *m == u'+' || *m == u'b' || *m == u'x')
            flags += static_cast<char>(*m);
    flags += 'e';
    return std::fopen(win::to_NativePath(text::view(path)).c_str(), flags.c_str());
}

bool win::start_Writeback(HANDLE file) {
    auto object = find_File(file);
    if (!object || object->get_Kind() != CFileObject::Kind::File) return false;
    // Offset 0 with length 0 means the whole file. This only starts writing out changed pages and
    // neither waits for them nor covers metadata, so it does not replace FlushFileBuffers. A
    // failure here does not set the last error.
    return ::sync_file_range(object->get_Fd(), 0, 0, SYNC_FILE_RANGE_WRITE) == 0;
}

HANDLE win::create_OutputFile(std::u16string_view path) {
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    const std::string native = win::to_NativePath(path);
    // Creates or empties the file in a single call, so existing content is gone as soon as this
    // succeeds. Unlike CreateFileW, it does not tell the caller whether the file existed, and the
    // handle can only write.
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EISDIR)
            SetLastError(ERROR_ACCESS_DENIED);
        else
            set_PathError(errno, native);
        return INVALID_HANDLE_VALUE;
    }
    return insert_File(fd, CFileObject::Kind::File, false, true);
}
