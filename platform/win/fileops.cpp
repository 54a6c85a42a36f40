// Deleting, copying and moving files; creating and removing folders.
#include <fcntl.h>
#include <ftw.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/fileobject.h"
#include "platform/win/ownedfd.h"

using win::detail::set_PathError;

namespace {

using win::fail_With;

// Reads errno, so call it straight after the failing system call; another call in between could
// change the reported error. The constant FALSE lets callers return it directly.
BOOL fail_Path(const std::string& path) {
    set_PathError(errno, path);
    return FALSE;
}

std::string native_Of(LPCWSTR path) {
    return win::to_NativePath(text::view(path));
}

// Looks at the write bits for owner, group and others together: 0444 counts as read-only, 0644 and
// 0200 do not. It judges the mode, not whether this process may write. Folders are exempt, so
// callers test for them separately.
bool is_ReadOnly(const struct stat& st) {
    return !S_ISDIR(st.st_mode) && (st.st_mode & 0222) == 0;
}

bool copy_Data(int from, int to) {
    // The kernel copies without a trip through user memory where it can.
    for (;;) {
        // Null offsets make the kernel use and advance the file positions of both descriptors. If
        // a later round fails over to the loop below, that loop carries on exactly where this one
        // stopped. Each call asks for up to 1 GiB, and 0 means the end of the source.
        ssize_t n = ::copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
        if (n == 0) return true;
        if (n > 0) continue;
        if (errno == EINTR) continue;
        // These errors mean that this pair of files cannot be copied this way, so plain reads and
        // writes take over. Anything else, such as a full disk, is a real failure and stays in
        // errno for the caller.
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
        break;
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        ssize_t n = ::read(from, buffer.data(), buffer.size());
        if (n == 0) return true;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write may take fewer bytes than offered: if 40000 of 65536 go out, the next round
        // starts at offset 40000 with the remaining 25536.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(to, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += w;
        }
    }
}

// Renames without replacing; EEXIST when the target is there.
int rename_NoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // File systems without the flag: a hard link refuses an existing name just as well.
    if (::link(from.c_str(), to.c_str()) != 0) return -1;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

BOOL DeleteFileW(LPCWSTR path) {
    if (!path) return fail_With(ERROR_INVALID_PARAMETER);
    const std::string native = native_Of(path);
    struct stat st;
    // lstat describes a symbolic link itself, so a link to a folder passes the folder test below
    // and unlink removes the link, not what it points to.
    if (::lstat(native.c_str(), &st) != 0) return fail_Path(native);
    // As on Windows a read-only file is protected from deletion.
    if (S_ISDIR(st.st_mode) || is_ReadOnly(st)) return fail_With(ERROR_ACCESS_DENIED);
    if (::unlink(native.c_str()) != 0) return fail_Path(native);
    return TRUE;
}

BOOL CopyFileW(LPCWSTR existing, LPCWSTR target, BOOL failIfExists) {
    if (!existing || !target) return fail_With(ERROR_INVALID_PARAMETER);
    const std::string from = native_Of(existing), to = native_Of(target);

    win::COwnedFd source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.get() < 0) return fail_Path(from);
    struct stat sourceStat, targetStat;
    if (::fstat(source.get(), &sourceStat) != 0) return fail_With(win::error_FromErrno(errno));
    if (S_ISDIR(sourceStat.st_mode)) return fail_With(ERROR_ACCESS_DENIED);
    if (::stat(to.c_str(), &targetStat) == 0) {
        if (failIfExists) return fail_With(ERROR_FILE_EXISTS);
        if (S_ISDIR(targetStat.st_mode) || is_ReadOnly(targetStat)) return fail_With(ERROR_ACCESS_DENIED);
        // Equal device and inode numbers mean one file reached by two names, for example through a
        // hard link. With failIfExists the earlier test has already answered.
        if (targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino)
            return fail_With(ERROR_SHARING_VIOLATION);
    }

    // The copy is made beside the target and only renamed over it once it is complete and on the disk.
    const std::size_t cut = to.find_last_of('/') + 1;
    // For "/a/b.txt" cut is 3 and the template becomes "/a/.b.txt.XXXXXX". Staying in the target's
    // folder keeps the final rename within one file system. mkostemp writes the chosen name into
    // this string, which the rename and the cleanup then use.
    std::string temporary = to.substr(0, cut) + "." + to.substr(cut) + ".XXXXXX";
    win::COwnedFd copy(::mkostemp(temporary.data(), O_CLOEXEC));
    if (copy.get() < 0) return fail_Path(to);
    const timespec times[2] = {sourceStat.st_atim, sourceStat.st_mtim};
    // The order matters: times are set after the data, since writing would change the modification
    // time again, and fsync comes last to cover everything before the rename. A read-only mode
    // does not hinder the later steps because the descriptor is already open.
    bool ok = copy_Data(source.get(), copy.get()) && ::fchmod(copy.get(), sourceStat.st_mode & 07777) == 0 &&
              ::futimens(copy.get(), times) == 0 && ::fsync(copy.get()) == 0;
    // close stands before `ok` so that it runs even after a failed copy, and its own failure also
    // counts against the copy.
    ok = ::close(copy.release()) == 0 && ok;
    if (ok)
        ok = (failIfExists ? rename_NoReplace(temporary, to) : ::rename(temporary.c_str(), to.c_str())) == 0;
    if (!ok) {
        // The error is worked out before the unlink, which could overwrite errno. EEXIST arises
        // when a target turned up after the check above and rename_NoReplace refused it.
        DWORD error = errno == EEXIST ? ERROR_FILE_EXISTS : win::error_FromErrno(errno);
        ::unlink(temporary.c_str());
        return fail_With(error);
    }
    return TRUE;
}

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR target, DWORD flags) {
    if (!existing || !target) return fail_With(ERROR_INVALID_PARAMETER);
    const std::string from = native_Of(existing), to = native_Of(target);
    struct stat sourceStat, targetStat;
    if (::lstat(from.c_str(), &sourceStat) != 0) return fail_Path(from);
    const bool replace = flags & MOVEFILE_REPLACE_EXISTING;
    // Moving a file onto its own name is no conflict here: with MOVEFILE_REPLACE_EXISTING the
    // rename succeeds and changes nothing, without it rename_NoReplace reports EEXIST.
    if (::lstat(to.c_str(), &targetStat) == 0 &&
        !(targetStat.st_dev == sourceStat.st_dev && targetStat.st_ino == sourceStat.st_ino)) {
        if (!replace) return fail_With(ERROR_ALREADY_EXISTS);
        // Only a non-folder may replace a non-folder; rename alone would also let a folder take
        // the place of an empty one.
        if (S_ISDIR(targetStat.st_mode) || S_ISDIR(sourceStat.st_mode) || is_ReadOnly(targetStat))
            return fail_With(ERROR_ACCESS_DENIED);
    }
    int rc = replace ? ::rename(from.c_str(), to.c_str()) : rename_NoReplace(from, to);
    if (rc == 0) return TRUE;
    if (errno == EEXIST) return fail_With(ERROR_ALREADY_EXISTS);
    // The source was found above, so ENOENT points to the target's folder, and the target path is
    // the one to examine for the error.
    if (errno != EXDEV) return fail_Path(errno == ENOENT ? to : from);
    // Folders stop here even with MOVEFILE_COPY_ALLOWED, because CopyFileW refuses them.
    if (!(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(sourceStat.st_mode))
        return fail_With(ERROR_NOT_SAME_DEVICE);
    // Without the replace flag the copy must fail on an existing target too, which covers one
    // created since the check above. CopyFileW has already set the last error when it fails.
    if (!CopyFileW(existing, target, replace ? FALSE : TRUE)) return FALSE;
    // The source goes only after the copy is complete. If this unlink fails, the move reports
    // failure while both files exist.
    if (::unlink(from.c_str()) != 0) return fail_Path(from);
    return TRUE;
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR target) {
    return MoveFileExW(existing, target, MOVEFILE_COPY_ALLOWED);
}

BOOL CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES) {
    if (!path) return fail_With(ERROR_INVALID_PARAMETER);
    if (!*path) return fail_With(ERROR_PATH_NOT_FOUND);
    const std::string native = native_Of(path);
    // The process's umask reduces the mode: 022 turns 0777 into 0755.
    if (::mkdir(native.c_str(), 0777) != 0) {
        if (errno == EEXIST) return fail_With(ERROR_ALREADY_EXISTS);
        SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND
                                                         : win::error_FromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL RemoveDirectoryW(LPCWSTR path) {
    if (!path) return fail_With(ERROR_INVALID_PARAMETER);
    const std::string native = native_Of(path);
    if (::rmdir(native.c_str()) != 0) {
        if (errno == ENOTEMPTY || errno == EEXIST) return fail_With(ERROR_DIR_NOT_EMPTY);
        // ENOTDIR can mean that the name itself is no folder or that an earlier component is none.
        // A stat that succeeds shows the first case.
        if (errno == ENOTDIR) {
            struct stat st;
            if (::stat(native.c_str(), &st) == 0) return fail_With(ERROR_DIRECTORY);
        }
        return fail_Path(native);
    }
    return TRUE;
}

int SHCreateDirectoryExW(HWND, LPCWSTR path, const SECURITY_ATTRIBUTES*) {
    auto result = [](int error) {
        SetLastError(static_cast<DWORD>(error));
        return error;
    };
    if (!path || !*path) return result(ERROR_BAD_PATHNAME);
    const std::string native = native_Of(path);
    if (native[0] != '/') return result(ERROR_BAD_PATHNAME);
    struct stat st;
    if (::stat(native.c_str(), &st) == 0)
        return result(S_ISDIR(st.st_mode) ? ERROR_ALREADY_EXISTS : ERROR_FILE_EXISTS);
    // Each prefix of the path in turn; existing folders are passed, anything else in the way stops.
    for (std::size_t end = native.find('/', 1);; end = native.find('/', end + 1)) {
        // For "/a/b/c" the rounds make "/a", "/a/b" and, with end at npos, the whole path. The
        // search starts at 1 to skip the root. A trailing slash only repeats the last folder,
        // which passes as existing.
        const std::string folder = native.substr(0, end);
        if (::mkdir(folder.c_str(), 0777) != 0) {
            if (errno != EEXIST) return result(static_cast<int>(win::error_FromErrno(errno)));
            // stat follows links, so a link to a folder is accepted as a parent. A folder that
            // another process makes in the meantime passes as well.
            if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return result(ERROR_PATH_NOT_FOUND);
        }
        if (end == std::string::npos) break;
    }
    return result(ERROR_SUCCESS);
}

namespace win {

EntryKind get_EntryKind(std::u16string_view path) {
    struct stat st;
    // Every lstat failure gives `missing`, including a folder on the way that may not be searched.
    if (::lstat(to_NativePath(path).c_str(), &st) != 0) return EntryKind::missing;
    if (S_ISLNK(st.st_mode)) return EntryKind::link;
    if (S_ISDIR(st.st_mode)) return EntryKind::folder;
    return S_ISREG(st.st_mode) ? EntryKind::file : EntryKind::other;
}

bool remove_Tree(std::u16string_view path) {
    const std::string native = to_NativePath(path);
    struct stat st;
    if (::lstat(native.c_str(), &st) != 0) {
        set_LastErrorFromErrno();
        return false;
    }
    if (!S_ISDIR(st.st_mode)) return ::unlink(native.c_str()) == 0 || (set_LastErrorFromErrno(), false);
    // With FTW_DEPTH a folder arrives as FTW_DP after its contents, when rmdir can succeed.
    // Returning -1 ends the walk, so a failure leaves the remaining entries in place.
    auto remove = [](const char* entry, const struct stat*, int type, FTW*) {
        return (type == FTW_DP ? ::rmdir(entry) : ::unlink(entry)) == 0 ? 0 : -1;
    };
    // FTW_PHYS reports links instead of following them, which keeps the removal inside the tree.
    // 16 limits the descriptors nftw holds open at once.
    if (::nftw(native.c_str(), remove, 16, FTW_DEPTH | FTW_PHYS) != 0) {
        set_LastErrorFromErrno();
        return false;
    }
    return true;
}

CTempFolder::CTempFolder(std::u16string_view prefix) : path_(create_TempFolder(prefix)) {}

CTempFolder::~CTempFolder() {
    // An empty path means no folder was made, so there is nothing to remove. The result is
    // dropped, as a destructor has no way to return it.
    if (!path_.empty()) remove_Tree(path_);
}

std::u16string CTempFolder::get_Path(std::u16string_view name) const {
    std::u16string out = path_;
    // An empty name gives the folder itself, without a trailing slash.
    if (!name.empty()) out += u'/';
    out += name;
    return out;
}

}  // namespace win
