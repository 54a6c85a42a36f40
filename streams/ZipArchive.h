// A ZIP archive opened for reading: its directory as a tree of folders, built once, and the reader's one
// cursor, which the entry streams share.
#pragma once

#include <minizip/unzip.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/stream.h"
#include "streams/ZipFileFunctions.h"
#include "streams/archives.h"

namespace streams {

struct ZipEntry {
    std::u16string leaf;
    std::u16string fullName;  // as stored in the archive
    unz_file_info64 info{};
    ULONG index = 0;            // position in the archive, from 0
    unz64_file_pos position{};  // where the reader finds it
};

struct ZipFolder {
    std::map<std::u16string, ZipEntry> files;
    std::map<std::u16string, std::unique_ptr<ZipFolder>> folders;
    DWORD dosDateTime = 0;  // date in the high half, time in the low half
};

// The value an entry stream's Read returns at the end of its entry: a success code, not S_FALSE.
inline constexpr HRESULT kEndOfEntry = ERROR_HANDLE_EOF;

// A DOS date and time (date in the high half) as a file time without time-zone change; zero when invalid.
FILETIME dos_FileTime(DWORD dosDateTime);

// The record of an entry or a folder; the name (task memory) unless STATFLAG_NONAME is given.
HRESULT fill_Record(STATSTG* record, DWORD flags, DWORD type, const std::u16string& name, ULONGLONG size,
                    DWORD dosDateTime);

class CZipArchive {
public:
    // Reads the directory of the archive in source; throws STG_E_READFAULT when it is no readable archive.
    explicit CZipArchive(IUnknown* source);
    ~CZipArchive();
    CZipArchive(const CZipArchive&) = delete;
    CZipArchive& operator=(const CZipArchive&) = delete;

    const ZipFolder& get_Root() const { return root_; }
    ULONG get_Count() const { return count_; }
    // Names of entries that were left out because they would leave the archive.
    const std::vector<std::u16string>& get_Refused() const { return refused_; }

    // Each entry stream (the owner) keeps its own position. The cursor serves one owner at a time: when
    // another owner reads, its entry is opened again and the bytes it already had are skipped.
    HRESULT open_Entry(const void* owner, const ZipEntry& entry, ULONGLONG position);
    // S_OK with at least one byte, kEndOfEntry with none at the end, or a failure (a corrupt entry included).
    HRESULT read_Entry(const void* owner, const ZipEntry& entry, ULONGLONG* position, void* buffer,
                       ULONG count, ULONG* read);
    // Closes the owner's entry if the cursor is on it.
    void release_Entry(const void* owner);

private:
    void read_Directory();
    void add_Entry(const char* name, const unz_file_info64& info, const unz64_file_pos& position);
    void close_Current();

    CStreamFileFunctions functions_;
    unzFile reader_ = nullptr;
    ZipFolder root_;
    ULONG count_ = 0;
    std::vector<std::u16string> refused_;
    const void* owner_ = nullptr;  // whose entry is open under the cursor
};

}  // namespace streams
