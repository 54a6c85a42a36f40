#include "platform/win/safefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <ctime>

#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/path.h"

namespace win {

namespace {

constexpr std::u16string_view kTempMark = u".saving-";
constexpr std::size_t kTempSuffix = 6;  // the XXXXXX of mkstemp

// The folder part of a native path, "." when it has none.
std::string folder_Of(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool sync_Path(const std::string& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

}  // namespace

CSafeFileWrite::CSafeFileWrite(std::u16string_view target) {
    std::string native = to_NativePath(target);
    // A link stays a link: its target is what gets replaced.
    char resolved[PATH_MAX];
    struct stat link;
    if (::lstat(native.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && ::realpath(native.c_str(), resolved))
        native = resolved;
    target_ = from_NativePath(native);
    // Only a file is replaced: a device, pipe or folder in the target's place (/dev/full, a link to one)
    // would be renamed away, and as root even a device node goes.
    struct stat existing;
    if (::stat(native.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        fail_With(ERROR_ACCESS_DENIED);
        return;
    }

    std::size_t slash = native.rfind('/');
    std::string name = slash == std::string::npos ? native : native.substr(slash + 1);
    std::string pattern = folder_Of(native) + "/." + name + text::to_Utf8(kTempMark) + "XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        set_LastErrorFromErrno();
        return;
    }
    // The lock says the file is being written, to a later open of the folder that looks for leftovers.
    ::flock(fd, LOCK_EX | LOCK_NB);
    lock_ = fd;
    temp_ = from_NativePath(pattern);
}

CSafeFileWrite::~CSafeFileWrite() {
    if (!committed_ && !temp_.empty()) ::unlink(to_NativePath(temp_).c_str());
    if (lock_ >= 0) ::close(lock_);
}

bool CSafeFileWrite::commit(bool sync) {
    if (temp_.empty() || committed_) return fail_With(ERROR_INVALID_FUNCTION);
    std::string temp = to_NativePath(temp_);
    std::string target = to_NativePath(target_);
    // The new file keeps the permissions of the one it replaces (mkstemp made it readable by the user only).
    struct stat existing;
    mode_t mode = 0666;
    if (::stat(target.c_str(), &existing) == 0) {
        mode = existing.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    if (::chmod(temp.c_str(), mode) != 0 || (sync && !sync_Path(temp, O_RDONLY)) ||
        ::rename(temp.c_str(), target.c_str()) != 0) {
        set_LastErrorFromErrno();
        return false;
    }
    committed_ = true;
    if (sync) sync_Path(folder_Of(target), O_RDONLY | O_DIRECTORY);
    return true;
}

std::u16string safe_TargetName(std::u16string_view name) {
    const std::size_t slash = name.find_last_of(u"/\\");
    if (slash != std::u16string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t mark = name.rfind(kTempMark);
    if (name.size() < 2 || name[0] != u'.' || mark == std::u16string_view::npos || mark < 2 ||
        name.size() != mark + kTempMark.size() + kTempSuffix)
        return std::u16string(name);
    return std::u16string(name.substr(1, mark - 1));
}

int remove_OrphanedSafeFiles(std::u16string_view folder) {
    // Younger files may belong to a write that has made its file and not yet locked it.
    constexpr std::time_t kSettled = 5;
    const std::string native = folder.empty() ? std::string(".") : to_NativePath(folder);
    DIR* dir = ::opendir(native.c_str());
    if (!dir) return 0;
    int removed = 0;
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = ::readdir(dir)) {
        const std::u16string name = text::from_Utf8(entry->d_name);
        if (safe_TargetName(name) == name) continue;
        const std::string path = native + "/" + entry->d_name;
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || now - info.st_mtime < kSettled)
            continue;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink(path.c_str()) == 0) ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

}  // namespace win
