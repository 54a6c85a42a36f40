// A system library opened on its first use: back ends that most processes never need (scanning, printing)
// are not linked, so that they and everything they need are mapped only into a process that uses them.
#pragma once

#include <mutex>

namespace win {

class CSystemLibrary {
public:
    // The library's file name as the loader finds it ("libsane.so.1").
    explicit CSystemLibrary(const char* file) : file_(file) {}
    CSystemLibrary(const CSystemLibrary&) = delete;
    CSystemLibrary& operator=(const CSystemLibrary&) = delete;

    // The function of that name, typed as the caller's declaration of it; null when the library or the
    // function is missing.
    template <class Function>
    Function* function(const char* name) {
        return reinterpret_cast<Function*>(symbol(name));
    }

private:
    void* symbol(const char* name);

    const char* file_;
    std::once_flag opened_;
    // Stays open for the life of the process: back ends keep threads and handlers of their own.
    void* handle_ = nullptr;
};

}  // namespace win
