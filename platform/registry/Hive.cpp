// Loading, locking and saving one hive file.
#include "platform/registry/Hive.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log/log.h"
#include "platform/registry/RegFile.h"
#include "platform/text/text.h"

namespace registry {

namespace {

LONG error_FromErrno(int err, LONG fallback) {
    switch (err) {
        case EACCES:
        case EPERM:
        case EROFS:
            return ERROR_ACCESS_DENIED;
        case ENOSPC:
        case EDQUOT:
            return ERROR_DISK_FULL;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        default:
            return fallback;
    }
}

void report_Error(const std::string& message) {
    static tavlog::LoggerPtr logger = tavlog::get_Logger("com.morav.platform.registry");
    TAV_LOG_ERROR(logger, message);
}

[[noreturn]] void fail_Io(const std::string& what, const std::string& path, LONG fallback) {
    int err = errno;
    report_Error(what + " " + path + " failed, reason: " + std::strerror(err));
    fail(error_FromErrno(err, fallback));
}

// A file descriptor closed on scope exit.
class CFile {
public:
    explicit CFile(int fd) : fd_(fd) {}
    ~CFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    int get() const { return fd_; }
    // Closes now and tells whether that worked (delayed write errors show here).
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

void make_Folders(const std::string& folder) {
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos < folder.size() && folder[pos] != '/') continue;
        std::string prefix = folder.substr(0, pos);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            fail_Io("Creating the folder", prefix, ERROR_CANTWRITE);
    }
}

// Opens a file of the hive's folder, making the folder first when it is missing.
int open_InFolder(const std::string& path, int flags, const std::string& folder) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) {
        make_Folders(folder);
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    }
    return fd;
}

// The exclusive lock on a hive's lock file, held for one change.
class CFileLock {
public:
    CFileLock(const std::string& path, const std::string& folder)
        : file_(open_InFolder(path, O_RDWR | O_CREAT, folder)) {
        if (file_.get() < 0) fail_Io("Opening the lock file", path, ERROR_CANTOPEN);
        while (::flock(file_.get(), LOCK_EX) != 0) {
            if (errno != EINTR) fail_Io("Locking", path, ERROR_CANTOPEN);
        }
    }
    // Closing the descriptor releases the lock.

private:
    CFile file_;
};

void write_All(int fd, const std::string& data, const std::string& path) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail_Io("Writing", path, ERROR_CANTWRITE);
        done += static_cast<std::size_t>(n);
    }
}

// Creates the file anew. A temporary file that a killed writer left may be an old version that a reader still
// has open: it is unlinked, never truncated.
int create_New(const std::string& path) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags, 0600);
    if (fd < 0 && errno == EEXIST && ::unlink(path.c_str()) == 0) fd = ::open(path.c_str(), kFlags, 0600);
    return fd;
}

// Puts the new file in place of the old one in one step: every process opens either the old or the new
// file. Exchanging the two names and unlinking the old file does what a rename over it does, but ext4 takes
// a rename over an existing file as a request to write the new file out at once, which costs about a
// millisecond a save (the file's blocks are allocated, written and soon freed and discarded again).
void replace_File(const std::string& temp, const std::string& path) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temp.c_str());
        return;
    }
    // No old file yet, or a file system that cannot exchange names.
    if (::rename(temp.c_str(), path.c_str()) != 0) fail_Io("Replacing", path, ERROR_CANTWRITE);
}

std::string read_All(int fd, const std::string& path) {
    std::string data;
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail_Io("Reading", path, ERROR_CANTREAD);
        if (n == 0) return data;
        data.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

CHive::CHive(std::u16string name, std::string folder)
    : name_(std::move(name)), folder_(std::move(folder)), root_(std::make_unique<CKey>()) {
    std::string base = folder_ + "/" + text::to_Utf8(name_);
    path_ = base + ".reg";
    lockPath_ = base + ".lock";
}

CHive::CStamp CHive::make_Stamp(const struct stat& st) {
    CStamp s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    s.changed = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return s;
}

CKey& CHive::get_Root() {
    refresh();
    return *root_;
}

void CHive::refresh() {
    struct stat st;
    CStamp now;
    if (::stat(path_.c_str(), &st) == 0)
        now = make_Stamp(st);
    else if (errno != ENOENT && errno != ENOTDIR)
        fail_Io("Reading", path_, ERROR_CANTREAD);
    if (!loaded_ || now != stamp_) load();
    if (!damage_.empty()) fail(ERROR_BADDB);
}

void CHive::load() {
    auto root = std::make_unique<CKey>();
    CStamp stamp;
    std::string damage;
    CFile file(::open(path_.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() >= 0) {
        struct stat st;
        if (::fstat(file.get(), &st) != 0) fail_Io("Reading", path_, ERROR_CANTREAD);
        stamp = make_Stamp(st);
        std::string data = read_All(file.get(), path_);
        if (!parse_Hive(data, name_, to_FileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec), *root, damage))
            root = std::make_unique<CKey>();
    } else if (errno != ENOENT && errno != ENOTDIR) {
        fail_Io("Reading", path_, ERROR_CANTREAD);
    }
    root_ = std::move(root);
    stamp_ = stamp;
    damage_ = damage;
    loaded_ = true;
    ++generation_;
    // Reported once for each damaged version of the file; the file is left as it is.
    if (!damage_.empty())
        report_Error("The registry file " + path_ + " is damaged (" + damage_ +
                     "); it is left unchanged and its keys cannot be read or written until it is repaired.");
}

void CHive::save() {
    std::string data = format_Hive(*root_, name_);
    std::string temp = path_ + ".tmp";
    try {
        CFile file(create_New(temp));
        if (file.get() < 0) fail_Io("Creating", temp, ERROR_CANTWRITE);
        write_All(file.get(), data, temp);
        // No fsync: the name is replaced in one step (replace_File) and what a process wrote stays in the
        // page cache when it is killed, so a kill at any moment leaves the old or the new file. Only a power
        // loss or system crash within the kernel's write-back delay (some 30 s) could leave the new file
        // unwritten, which the registry then reports as damaged; an fsync against that costs some 20 ms a
        // value and would make saving many settings take seconds.
        if (!file.close()) fail_Io("Closing", temp, ERROR_CANTWRITE);
        replace_File(temp, path_);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    struct stat st;
    if (::stat(path_.c_str(), &st) != 0) fail_Io("Reading", path_, ERROR_CANTREAD);
    stamp_ = make_Stamp(st);
}

void CHive::modify(const std::function<bool(CKey& root)>& change) {
    CFileLock lock(lockPath_, folder_);
    refresh();
    try {
        if (change(*root_)) save();
    } catch (...) {
        // The tree may be ahead of the file now: read the file again at the next access.
        loaded_ = false;
        throw;
    }
}

}  // namespace registry
