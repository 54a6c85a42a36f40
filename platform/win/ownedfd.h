// One owner for one file descriptor of the system: it is closed when its owner goes.
#pragma once

#include <unistd.h>

#include <utility>

namespace win {

class COwnedFd {
public:
    explicit COwnedFd(int fd = -1) : fd_(fd) {}
    ~COwnedFd() { reset(); }
    COwnedFd(const COwnedFd&) = delete;
    COwnedFd& operator=(const COwnedFd&) = delete;

    int get() const { return fd_; }
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(fd_, -1); }
    void reset() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    // Closes now and says whether the close succeeded: a write is only safe on disk once it has.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

}  // namespace win
