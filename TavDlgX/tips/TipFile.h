// The tips file of the tip panel: a single-byte text file with one tip a line. Lines that begin with a blank,
// a tab, a line end or ";" are no tips; lines longer than 999 characters are read as several. The reader
// remembers the byte offset after the last tip and the file's creation time, so that a replaced file starts
// again with its first tip.
#pragma once

#include <functional>
#include <string>

#include "platform/win/types.h"

namespace tavdlgx {

// Where the reading stopped: the offset of the next line to read and the stamp of the file it belongs to.
struct TipPlace {
    LONG position = 0;
    std::u16string stamp;
};

enum class TipRead {
    Found,     // the tip is set and the place follows it
    Unopened,  // the file cannot be opened
    NoTip,     // the file holds no tip (or could not be read from its start again)
};

// The file's creation time as the C library's date text ("Wed Dec 16 17:20:13 2026"); "" when the file is
// missing.
std::u16string tip_FileStamp(const std::u16string& path);

// Reads the next tip after the place, going on at the file's start once its end is reached. A file whose
// stamp differs from the place's starts at its first tip, and the place takes its stamp. `seekFailed` is
// called when the file cannot be read from its start again. The tip comes without its line end.
TipRead read_NextTip(const std::u16string& path, TipPlace& place, std::u16string& tip,
                     const std::function<void()>& seekFailed);

}  // namespace tavdlgx
