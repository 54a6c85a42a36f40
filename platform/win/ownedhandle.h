// One owner for one handle of the layer: the handle is closed with CloseHandle when its owner goes.
#pragma once

#include <utility>

#include "platform/win/sync.h"

namespace win {

class COwnedHandle {
public:
    COwnedHandle() = default;
    explicit COwnedHandle(HANDLE handle) : handle_(handle) {}
    ~COwnedHandle() { reset(); }
    COwnedHandle(COwnedHandle&& other) noexcept : handle_(other.release()) {}
    COwnedHandle& operator=(COwnedHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    COwnedHandle(const COwnedHandle&) = delete;
    COwnedHandle& operator=(const COwnedHandle&) = delete;

    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    // Gives the handle up without closing it.
    HANDLE release() { return std::exchange(handle_, nullptr); }
    void reset(HANDLE handle = nullptr) {
        if (*this) CloseHandle(handle_);
        handle_ = handle;
    }
    // Closes the current handle and lends the slot to a call that stores a new one.
    HANDLE* put() {
        reset();
        return &handle_;
    }

private:
    HANDLE handle_ = nullptr;
};

}  // namespace win
