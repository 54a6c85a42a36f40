/*
 * Opens stdio files by UTF-16 path, loads them whole under a size ceiling, and closes written
 * files with an error check.
 */
#include "Pixelon/codecs/CFile.h"

#include "Pixelon/base/PixelCeiling.h"
#include "Pixelon/base/PixelonLog.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/wholefile.h"

namespace pixelon {

FilePtr open_File(const std::u16string& path, const char* mode) {
    return FilePtr(std::fopen(text::to_Utf8(path).c_str(), mode));
}

bool read_WholeFile(const std::u16string& path, std::vector<BYTE>& bytes) {
    bytes.clear();
    FilePtr file = open_File(path, "rb");
    if (!file) {
        // Callers look at the last error, but fopen reports through errno, so it is carried over
        // before another call can change it.
        win::set_LastErrorFromErrno();
        return false;
    }
    return read_WholeFile(file.get(), bytes);
}

bool read_WholeFile(std::FILE* file, std::vector<BYTE>& bytes) {
    if (win::read_WholeFile(file, bytes, get_FileCeiling())) return true;
    if (GetLastError() == ERROR_FILE_TOO_LARGE) log_Error("CFile", "File exceeds the file ceiling.");
    return false;
}

bool close_Written(FilePtr& file) {
    if (!file) return false;
    // ferror also remembers failures of earlier writes, which a successful flush would not show.
    const bool ok = std::fflush(file.get()) == 0 && !std::ferror(file.get());
    // release leaves the holder empty, so the file is not closed twice. fclose stands first so
    // that it runs even when ok is false.
    return std::fclose(file.release()) == 0 && ok;
}

}  // namespace pixelon
