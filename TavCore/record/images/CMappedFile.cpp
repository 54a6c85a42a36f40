/*
 * Opens a file, maps it and keeps one view of all its bytes, with null handles meaning nothing is
 * held, so close can run at any time and more than once.
 */
#include "TavCore/record/images/CMappedFile.h"

#include "platform/win/file.h"
#include "platform/win/sync.h"

CMappedFile::CMappedFile() = default;

CMappedFile::~CMappedFile() {
    close();
}

bool CMappedFile::open(const char16_t* path) {
    close();
    if (!path) return false;
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    // CreateFileW reports failure with INVALID_HANDLE_VALUE, not null; it must stay out of file_,
    // which map and close test against null.
    if (file == INVALID_HANDLE_VALUE) return false;
    file_ = file;
    // A file that cannot be mapped is not held either.
    if (map()) return true;
    close();
    return false;
}

bool CMappedFile::map() {
    if (!file_ || view_) return view_ != nullptr;
    LARGE_INTEGER size{};
    // An empty file has nothing to map.
    if (!GetFileSizeEx(file_, &size) || size.QuadPart <= 0) return false;
    mapping_ = CreateFileMappingW(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (!mapping_) return false;
    view_ = static_cast<const BYTE*>(MapViewOfFile(mapping_, FILE_MAP_READ, 0, 0, 0));
    if (!view_) return false;
    // Set only once the view exists, so a nonzero size means readable bytes.
    size_ = std::size_t(size.QuadPart);
    return true;
}

void CMappedFile::close() {
    if (view_) UnmapViewOfFile(view_);
    if (mapping_) CloseHandle(mapping_);
    if (file_) CloseHandle(file_);
    view_ = nullptr;
    mapping_ = nullptr;
    file_ = nullptr;
    size_ = 0;
}
