// OLE compound files (structured storage documents) as storages over libgsf: the file is read whole when it
// is opened; a storage opened for writing keeps its changes in memory and writes the whole file again on
// Commit and when the last storage or stream of it is released.
#pragma once

#include <cstddef>

#include "platform/com/stream.h"

// S_OK when the file is a compound file, S_FALSE when it is not, STG_E_FILENOTFOUND when there is no such
// file.
[[nodiscard]] HRESULT StgIsStorageFile(const char16_t* path);

// Opens a compound file. STG_E_FILENOTFOUND when there is no such file, STG_E_INVALIDHEADER when it is not a
// compound file or cannot be read. A mode with STGM_WRITE or STGM_READWRITE gives a writable storage. The
// priority storage and the exclusions are not supported (STG_E_INVALIDPARAMETER when given).
[[nodiscard]] HRESULT StgOpenStorage(const char16_t* path, IStorage* priority, DWORD mode, SNB exclude,
                                     DWORD reserved, IStorage** out);

// Creates an empty compound file and opens it for writing. With STGM_CREATE an existing file is replaced;
// without it an existing file gives STG_E_FILEALREADYEXISTS.
[[nodiscard]] HRESULT StgCreateDocfile(const char16_t* path, DWORD mode, DWORD reserved, IStorage** out);

namespace compound {

// A compound file held in memory, read-only (the fuzz target and tests read bytes with it).
[[nodiscard]] HRESULT open_Bytes(const void* data, std::size_t size, IStorage** out);

}  // namespace compound
