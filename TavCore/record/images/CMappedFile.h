// A whole file mapped read-only into memory.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

class CMappedFile {
public:
    CMappedFile();
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // Releases what it still holds, then opens and maps the file; false when it cannot be opened.
    bool open(const char16_t* path);
    bool map();
    void close();

    HANDLE file_ = nullptr;
    HANDLE mapping_ = nullptr;
    const BYTE* view_ = nullptr;
    std::size_t size_ = 0;
};
