// Unpacking a ZIP file into a folder. Entry names are UTF-8 when the entry says so or when they are valid
// UTF-8 with other than ASCII characters (as Unix tools write them), else in the OEM code page; a name that
// would leave the folder is refused (logged) and its entry skipped, the others are unpacked. Every file is
// written beside its target and put in place only when its entry was read whole with a good CRC, so a failed
// entry never damages a file that was there; only such a replacing file waits for the disk, a new one (all
// of a scratch folder) does not. Symbolic links are never made or followed: a link entry is
// unpacked as a file holding its text, and a name whose way passes a file or a link fails.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/win/types.h"

namespace core {

struct UnzipHooks {
    // Called before a file that was there before the unpacking is replaced; false fails the unpacking at
    // that entry. A later entry of the same name replaces the earlier one without a call.
    std::function<bool(const std::u16string& path)> replacing;
    // Called after each entry with the entries done and their number; false cancels (E_ABORT).
    std::function<bool(ULONG done, ULONG total)> progress;
    // Called with each entry's name before anything is written; false skips the entry.
    std::function<bool(const std::u16string& name)> wanted;
    // The most bytes the unpacked files may hold together (0: no limit). Checked against the sizes the
    // archive states before anything is written, and counted again as the entries are read: the entry that
    // would pass it fails the unpacking.
    ULONGLONG maxBytes = 0;
    // The most entries the archive may have (0: any number); more fail before anything is written.
    ULONG maxEntries = 0;
};

struct UnzipResult {
    // The full paths of the files written, in archive order.
    std::vector<std::u16string> files;
    // The names of entries refused because they would leave the folder.
    std::vector<std::u16string> refused;
    // What the unpacking made that was not there before, in the order it was made: files and folders.
    std::vector<std::u16string> created;
};

// Unpacks the entries of the archive into the folder (made with its parents), in archive order, stopping at
// the first entry that cannot be read or written whole. S_OK, E_ABORT on cancel, or why it failed:
// HRESULT_FROM_WIN32 of ERROR_FILE_TOO_LARGE past a budget, ERROR_FILENAME_EXCED_RANGE for a name part over
// 255 bytes, ERROR_PATH_NOT_FOUND for a way through a file or a link, ERROR_INVALID_DATA for entries whose
// data overlap, E_FAIL for a damaged archive or entry. A failed or cancelled unpacking removes the files and
// folders it made (a file it replaced keeps its new contents) and lists none.
HRESULT unzip_Archive(const char16_t* zipPath, const char16_t* folder, UnzipResult* result,
                      const UnzipHooks& hooks = {});

// Removes what an unpacking made (the result's created files and folders, a folder only when empty) and
// clears its lists: for an unpacking whose files turned out to be of no use.
void remove_Unpacked(UnzipResult& result);

}  // namespace core
