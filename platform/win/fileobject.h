// The kernel object behind file, folder and pipe handles: an owned file descriptor.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/handle.h"

namespace win::detail {

class CFileObject final : public CKernelObject {
public:
    enum class Kind { File, Folder, Pipe };

    CFileObject(int fd, Kind kind, bool readable, bool writable)
        : fd_(fd), kind_(kind), readable_(readable), writable_(writable) {}
    ~CFileObject() override;
    CFileObject(const CFileObject&) = delete;
    CFileObject& operator=(const CFileObject&) = delete;

    int get_Fd() const { return fd_; }
    Kind get_Kind() const { return kind_; }
    bool can_Read() const { return readable_; }
    bool can_Write() const { return writable_; }
    // The file (absolute native path) is removed when the object goes.
    void delete_OnClose(std::string path) { deletePath_ = std::move(path); }

private:
    int fd_;
    Kind kind_;
    bool readable_;
    bool writable_;
    std::string deletePath_;
};

// A handle for an owned descriptor (closed when the last handle goes).
HANDLE insert_File(int fd, CFileObject::Kind kind, bool readable, bool writable);

// What the listings and attribute queries tell of a file.
struct FileFacts {
    DWORD attributes = 0;
    FILETIME creation{}, lastAccess{}, lastWrite{};
    ULONGLONG size = 0;
};
// Facts of an open descriptor (path empty) or of a path (symbolic links followed; a dangling link describes
// itself). `name` is the entry's name, which decides FILE_ATTRIBUTE_HIDDEN. False with errno set on failure.
bool get_Facts(int fd, const std::string& path, std::u16string_view name, FileFacts& facts);
// The last error for a path that could not be opened: ERROR_PATH_NOT_FOUND when its folder is missing.
void set_PathError(int err, const std::string& path);

}  // namespace win::detail
