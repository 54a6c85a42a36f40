/*
 * Implements events, mutexes, the waits on them and the general handle calls. A handle leads to a
 * shared object, which describes its state to a wait through is_Signaled and on_Acquired; state
 * changes happen under the common wait_Lock and wake the waiters when something becomes free.
 * Named objects are also listed in a map of weak pointers, where a second create finds the
 * existing one. A named mutex additionally shows its name to other processes through a lock file,
 * but its ownership is kept in this process alone.
 */
#include "platform/win/sync.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <string>

#include "platform/text/text.h"
#include "platform/win/handle.h"

namespace win::detail {
namespace {

// A manual event stays signaled until it is reset; an automatic one is cleared by the wait that
// acquires it, so one set lets one wait through.
class CEvent final : public CWaitable {
public:
    CEvent(bool manual, bool signaled) : manual_(manual), signaled_(signaled) {}
    bool is_Signaled(DWORD) const override { return signaled_; }
    void on_Acquired(DWORD) override {
        if (!manual_) signaled_ = false;
    }
    // The change and the wake happen under one lock, so a waiter that tests the state under it
    // cannot miss the signal in between.
    void set(bool signaled) {
        std::lock_guard guard(wait_Lock());
        signaled_ = signaled;
        if (signaled) wake_Waiters();
    }

private:
    bool manual_;
    bool signaled_;
};

// A mutex its owner may take again. If thread 70 acquires it twice, count_ is 2; the first release
// leaves 1 and the owner in place, and the second clears the owner and wakes the waiters.
class CMutex final : public CWaitable {
public:
    bool is_Signaled(DWORD thread) const override { return owner_ == 0 || owner_ == thread; }
    // Takes no lock itself: the caller must hold wait_Lock, as CreateMutexW does.
    void on_Acquired(DWORD thread) override {
        owner_ = thread;
        ++count_;
    }
    bool release(DWORD thread) {
        std::lock_guard guard(wait_Lock());
        if (owner_ != thread || count_ == 0) return false;
        if (--count_ == 0) {
            owner_ = 0;
            wake_Waiters();
        }
        return true;
    }

    // The lock file that shows the name to other processes; closing it lets go of the lock.
    void set_LockFile(int fd) { lockFile_ = fd; }
    ~CMutex() override {
        if (lockFile_ >= 0) ::close(lockFile_);
    }

private:
    // The id of the owning thread; 0 means free and goes together with a count_ of 0.
    DWORD owner_ = 0;
    unsigned count_ = 0;
    int lockFile_ = -1;
};

// A named mutex is also a lock file "<name>.lock" in $XDG_RUNTIME_DIR (the user's own folder), held with a
// shared flock while the mutex lives, so other processes see the name. True when another process holds
// it too. Without that folder the name stays inside the process.
bool hold_LockFile(CMutex& mutex, std::u16string_view name) {
    const char* folder = std::getenv("XDG_RUNTIME_DIR");
    if (!folder || *folder != '/') return false;
    std::string file = text::to_Utf8(name);
    // For example "Local\App" gives the file "Local_App.lock".
    for (char& c : file)
        if (c == '/' || c == '\\') c = '_';  // a name never leaves the folder
    if (file == "." || file == "..") file = "_";
    const std::string path = std::string(folder) + "/" + file + ".lock";
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The exclusive lock is only a probe: it fails while another process holds its shared lock.
    // The shared lock then replaces it, so that further processes can hold the file too and their
    // own probes fail.
    bool others = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::flock(fd, LOCK_SH);
    mutex.set_LockFile(fd);
    return others;
}

// Named objects of the process: a name keeps its object only while some handle or wait holds it.
struct NamedObjects {
    std::mutex lock;
    // An expired entry stays in the map, and the next create of that name fills its slot again.
    std::map<std::u16string, std::weak_ptr<CKernelObject>> objects;
};

NamedObjects& named_Objects() {
    // Never deleted, so the map stays usable while static objects are destroyed at exit.
    static auto* objects = new NamedObjects;
    return *objects;
}

// Creates the object, or opens the existing one of that name. `make` builds a new object.
template <class T, class Make>
HANDLE create_Named(LPCWSTR name, Make make) {
    if (!name || !*name) {
        SetLastError(ERROR_SUCCESS);
        return insert_Handle(make());
    }
    NamedObjects& named = named_Objects();
    // Held while make() runs, so two threads asking for the same new name cannot each build an
    // object.
    std::lock_guard guard(named.lock);
    auto& slot = named.objects[std::u16string(name)];
    if (auto existing = slot.lock()) {
        // All kinds of objects share one set of names: a mutex cannot be created under the name of
        // a living event.
        if (!std::dynamic_pointer_cast<T>(existing)) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        HANDLE handle = insert_Handle(existing);
        SetLastError(ERROR_ALREADY_EXISTS);
        return handle;
    }
    std::shared_ptr<T> object = make();
    // The map keeps only a weak pointer; the handle inserted below is what keeps the object alive.
    slot = object;
    SetLastError(ERROR_SUCCESS);
    return insert_Handle(std::move(object));
}

}  // namespace
}  // namespace win::detail

using namespace win::detail;

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCWSTR name) {
    return create_Named<CEvent>(name, [&] { return std::make_shared<CEvent>(manualReset, initialState); });
}

BOOL SetEvent(HANDLE event) {
    auto object = find_Object<CEvent>(event);
    if (!object) return FALSE;
    object->set(true);
    return TRUE;
}

BOOL ResetEvent(HANDLE event) {
    auto object = find_Object<CEvent>(event);
    if (!object) return FALSE;
    object->set(false);
    return TRUE;
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCWSTR name) {
    bool elsewhere = false;
    // The lambda runs only for a new object, so initialOwner has no effect when an existing mutex
    // is opened. It takes wait_Lock while a named create holds the lock of the names, so code
    // holding wait_Lock must not create named objects.
    HANDLE handle = create_Named<CMutex>(name, [&] {
        auto mutex = std::make_shared<CMutex>();
        if (name && *name) elsewhere = hold_LockFile(*mutex, name);
        if (initialOwner) {
            std::lock_guard guard(wait_Lock());
            mutex->on_Acquired(GetCurrentThreadId());
        }
        return mutex;
    });
    // The mutex is new in this process, so create_Named reported success; a holder elsewhere
    // changes that to ERROR_ALREADY_EXISTS, and the handle stays valid.
    if (handle && elsewhere) SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto object = find_Object<CMutex>(mutex);
    if (!object) return FALSE;
    if (!object->release(GetCurrentThreadId())) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // Shared pointers keep the objects alive through the wait even if another thread closes the
    // handles.
    std::vector<std::shared_ptr<CWaitable>> objects;
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto object = find_Object<CWaitable>(handles[i]);
        if (!object) return WAIT_FAILED;
        // Objects are compared, not handles, so two handles of one object from DuplicateHandle are
        // refused as well. A wait for any one object may name it twice.
        if (waitAll)
            for (const auto& seen : objects)
                if (seen == object) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return WAIT_FAILED;
                }
        objects.push_back(std::move(object));
    }
    return wait_Objects(objects, waitAll != FALSE, milliseconds);
}

BOOL CloseHandle(HANDLE handle) {
    // The pseudo handles are constants without an entry in the table, so closing them does nothing
    // and succeeds.
    if (handle == kCurrentProcess || handle == kCurrentThread) return TRUE;
    // The object may close a file or end a listing; that happens here, outside the table's lock.
    auto object = remove_Handle(handle);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

// Both handles share one object and its state, so setting an event through one is seen through the
// other, and the object lives until both are closed.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD, BOOL,
                     DWORD options) {
    if (sourceProcess != kCurrentProcess || targetProcess != kCurrentProcess || !target) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto object = find_Object(source);
    if (!object) return FALSE;
    *target = insert_Handle(object);
    if (options & DUPLICATE_CLOSE_SOURCE) remove_Handle(source);
    return TRUE;
}

// The kernel's thread id is never 0, which lets CMutex use 0 for no owner.
DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(::gettid());
}
DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(::getpid());
}
HANDLE GetCurrentProcess() {
    return kCurrentProcess;
}
HANDLE GetCurrentThread() {
    return kCurrentThread;
}
