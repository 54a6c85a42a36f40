#include "Pixelon/codecs/CFile.h"

#include "platform/text/text.h"

namespace pixelon {

FilePtr open_File(const std::u16string& path, const char* mode) {
    return FilePtr(std::fopen(text::to_Utf8(path).c_str(), mode));
}

bool read_WholeFile(const std::u16string& path, std::vector<BYTE>& bytes) {
    FilePtr file = open_File(path, "rb");
    if (!file) return false;
    bytes.clear();
    BYTE chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
        bytes.insert(bytes.end(), chunk, chunk + n);
    return !std::ferror(file.get());
}

bool close_Written(FilePtr& file) {
    if (!file) return false;
    const bool ok = std::fflush(file.get()) == 0 && !std::ferror(file.get());
    return std::fclose(file.release()) == 0 && ok;
}

}  // namespace pixelon
