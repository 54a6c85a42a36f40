// Unpacking a ZIP file into a folder. Entry names are UTF-8 when the entry says so or when they are valid
// UTF-8 with other than ASCII characters (as Unix tools write them), else in the OEM code page; a name that
// would leave the folder is refused (logged) and its entry skipped, the others are unpacked. Every file is
// written beside its target and put in place only when its entry was read whole with a good CRC, so a failed
// entry never damages a file that was there.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/win/types.h"

namespace core {

struct UnzipHooks {
    // Called before an existing file is replaced; false fails the unpacking at that entry.
    std::function<bool(const std::u16string& path)> replacing;
    // Called after each entry with the entries done and their number; false cancels (E_ABORT).
    std::function<bool(ULONG done, ULONG total)> progress;
    // Called with each entry's name before anything is written; false skips the entry.
    std::function<bool(const std::u16string& name)> wanted;
    // The most bytes the unpacked files may hold together, counted as they are read (0: no limit); the entry
    // that would pass it fails the unpacking.
    ULONGLONG maxBytes = 0;
};

struct UnzipResult {
    // The full paths of the files written, in archive order.
    std::vector<std::u16string> files;
    // The names of entries refused because they would leave the folder.
    std::vector<std::u16string> refused;
};

// Unpacks the entries of the archive into the folder (made with its parents), in archive order, stopping at
// the first entry that cannot be read or written whole: E_FAIL then, E_ABORT on cancel, S_OK otherwise. The
// files written before a failure stay and are listed.
HRESULT unzip_Archive(const char16_t* zipPath, const char16_t* folder, UnzipResult* result,
                      const UnzipHooks& hooks = {});

}  // namespace core
