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
    LOG4CXX_ERROR(logger, message);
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

// The exclusive lock on a hive's lock file, held for one change.
class CFileLock {
public:
    explicit CFileLock(const std::string& path)
        : file_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (file_.get() < 0) fail_Io("Opening the lock file", path, ERROR_CANTOPEN);
        while (::flock(file_.get(), LOCK_EX) != 0) {
            if (errno != EINTR) fail_Io("Locking", path, ERROR_CANTOPEN);
        }
    }
    // Closing the descriptor releases the lock.

private:
    CFile file_;
};

void make_Folders(const std::string& folder) {
    for (std::size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos < folder.size() && folder[pos] != '/') continue;
        std::string prefix = folder.substr(0, pos);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            fail_Io("Creating the folder", prefix, ERROR_CANTWRITE);
    }
}

void write_All(int fd, const std::string& data, const std::string& path) {
    std::size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) fail_Io("Writing", path, ERROR_CANTWRITE);
        done += static_cast<std::size_t>(n);
    }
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
        CFile file(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
        if (file.get() < 0) fail_Io("Creating", temp, ERROR_CANTWRITE);
        write_All(file.get(), data, temp);
        if (::fsync(file.get()) != 0) fail_Io("Flushing", temp, ERROR_CANTWRITE);
        if (!file.close()) fail_Io("Closing", temp, ERROR_CANTWRITE);
        if (::rename(temp.c_str(), path_.c_str()) != 0) fail_Io("Replacing", path_, ERROR_CANTWRITE);
    } catch (...) {
        ::unlink(temp.c_str());
        throw;
    }
    struct stat st;
    if (::stat(path_.c_str(), &st) != 0) fail_Io("Reading", path_, ERROR_CANTREAD);
    stamp_ = make_Stamp(st);
}

void CHive::modify(const std::function<bool(CKey& root)>& change) {
    make_Folders(folder_);
    CFileLock lock(lockPath_);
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
