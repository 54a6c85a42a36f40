// File mappings over mmap.
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/fileobject.h"

using namespace win::detail;

namespace {

// Holds the file object itself, so views can still be made after the caller has closed the file
// handle.
class CMappingObject final : public CKernelObject {
public:
    CMappingObject(std::shared_ptr<CFileObject> file, ULONGLONG size, DWORD protect)
        : file_(std::move(file)), size_(size), protect_(protect) {}
    int get_Fd() const { return file_->get_Fd(); }
    ULONGLONG get_Size() const { return size_; }
    DWORD get_Protect() const { return protect_; }

private:
    std::shared_ptr<CFileObject> file_;
    ULONGLONG size_;
    DWORD protect_;
};

// The range as mmap returned it. The address handed out can lie inside its first page, while
// munmap needs the true start and the full length.
struct View {
    void* base;
    std::size_t length;
};

// Views by the address handed out; a view stays valid after its mapping handle is closed.
struct Views {
    std::mutex lock;
    std::map<const void*, View> views;
};

// Never destroyed, so that views can still be released while static objects are torn down at exit.
Views& views() {
    static auto* all = new Views;
    return *all;
}

}  // namespace

// Nothing is mapped here: the call checks protection and size, gives the file its length where
// needed and stores both for MapViewOfFile. Named mappings are refused.
HANDLE CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD maximumSizeHigh,
                          DWORD maximumSizeLow, LPCWSTR name) {
    auto failed = [](DWORD error) -> HANDLE {
        SetLastError(error);
        return nullptr;
    };
    // Keeps the page protection and drops the section flags, such as SEC_COMMIT, from the higher
    // bits.
    protect &= 0xFF;
    if ((name && *name) ||
        (protect != PAGE_READONLY && protect != PAGE_READWRITE && protect != PAGE_WRITECOPY))
        return failed(ERROR_INVALID_PARAMETER);
    ULONGLONG size = (static_cast<ULONGLONG>(maximumSizeHigh) << 32) | maximumSizeLow;

    std::shared_ptr<CFileObject> object;
    if (file == INVALID_HANDLE_VALUE) {
        // Memory that is not backed by a file: one shared block for all views.
        if (size == 0) return failed(ERROR_INVALID_PARAMETER);
        int fd = ::memfd_create("tav-mapping", MFD_CLOEXEC);
        // A new memfd has length zero; ftruncate gives it its size, and its bytes read as zero.
        if (fd < 0 || ::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            // Taken before close, which may change errno.
            DWORD error = win::error_FromErrno(errno);
            if (fd >= 0) ::close(fd);
            return failed(error);
        }
        object = std::make_shared<CFileObject>(fd, CFileObject::Kind::File, true, true);
    } else {
        object = find_Object<CFileObject>(file);
        if (!object || object->get_Kind() != CFileObject::Kind::File) return failed(ERROR_INVALID_HANDLE);
        // Even a writable shared mapping needs a descriptor open for reading. PAGE_WRITECOPY needs
        // no write access, because its changes do not reach the file.
        if (!object->can_Read() || (protect == PAGE_READWRITE && !object->can_Write()))
            return failed(ERROR_ACCESS_DENIED);
        struct stat st;
        if (::fstat(object->get_Fd(), &st) != 0) return failed(win::error_FromErrno(errno));
        const auto fileSize = static_cast<ULONGLONG>(st.st_size);
        if (size == 0) size = fileSize;
        if (size == 0) return failed(ERROR_INVALID_PARAMETER);  // an empty file cannot be mapped
        // Pages past the end of a file fault when touched, so the file is grown to the mapping's
        // size; only a read-write mapping may do that.
        if (size > fileSize) {
            if (protect != PAGE_READWRITE) return failed(ERROR_ACCESS_DENIED);
            if (::ftruncate(object->get_Fd(), static_cast<off_t>(size)) != 0)
                return failed(win::error_FromErrno(errno));
        }
    }
    SetLastError(ERROR_SUCCESS);
    return insert_Handle(std::make_shared<CMappingObject>(std::move(object), size, protect));
}

LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
    auto failed = [](DWORD error) -> LPVOID {
        SetLastError(error);
        return nullptr;
    };
    auto object = find_Object<CMappingObject>(mapping);
    if (!object) return nullptr;
    const ULONGLONG offset = (static_cast<ULONGLONG>(offsetHigh) << 32) | offsetLow;
    // With the offset below the size, the subtractions that follow cannot wrap. Zero bytes means
    // everything from the offset to the end.
    if (offset >= object->get_Size()) return failed(ERROR_INVALID_PARAMETER);
    if (bytes == 0) bytes = static_cast<SIZE_T>(object->get_Size() - offset);
    if (bytes > object->get_Size() - offset) return failed(ERROR_ACCESS_DENIED);

    int prot = PROT_READ, flags = MAP_SHARED;
    // Copy-on-write only when asked for alone; FILE_MAP_ALL_ACCESS carries the same bit.
    if (access == FILE_MAP_COPY) {
        prot |= PROT_WRITE;
        flags = MAP_PRIVATE;
    } else if (access & FILE_MAP_WRITE) {
        // A view may not have more access than its mapping was created with.
        if (object->get_Protect() != PAGE_READWRITE) return failed(ERROR_ACCESS_DENIED);
        prot |= PROT_WRITE;
    }
    if (object->get_Protect() == PAGE_WRITECOPY && (prot & PROT_WRITE)) flags = MAP_PRIVATE;

    // mmap wants a page-aligned offset; the view starts where the caller asked.
    const auto page = static_cast<ULONGLONG>(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, offset 5000 gives start 4096 and delta 904: mmap gets 904 bytes more
    // than asked for, and the view begins 904 bytes after the base.
    const ULONGLONG start = offset / page * page;
    const std::size_t delta = static_cast<std::size_t>(offset - start);
    void* base = ::mmap(nullptr, bytes + delta, prot, flags, object->get_Fd(), static_cast<off_t>(start));
    if (base == MAP_FAILED) return failed(win::error_FromErrno(errno));
    void* view = static_cast<BYTE*>(base) + delta;
    std::lock_guard guard(views().lock);
    // Keyed by the address the caller gets, since that is all UnmapViewOfFile is given.
    views().views[view] = View{base, bytes + delta};
    return view;
}

BOOL UnmapViewOfFile(LPCVOID address) {
    View view{};
    {
        std::lock_guard guard(views().lock);
        auto it = views().views.find(address);
        // Only the exact address from MapViewOfFile is found; one further inside the view fails.
        if (it == views().views.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        view = it->second;
        // Erased before munmap: once the range is free, another thread may be given the same
        // address and enter it, and a later erase would remove that new view.
        views().views.erase(it);
    }
    ::munmap(view.base, view.length);
    return TRUE;
}
