/*
 * Reads and writes whole metafiles as bytes, and builds or recognises the placeable header. The
 * header's fields are set as words at fixed offsets, with the checksum last because it covers the
 * words before it.
 */
#include "Pixelon/formats/metafiles/MetafileBytes.h"

#include <cstdio>
#include <cstring>

#include "Pixelon/codecs/CFile.h"
#include "platform/win/error.h"
#include "platform/win/file.h"

namespace pixelon {

namespace {

// Low byte first: 0x9AC6 at offset 2 becomes C6 at 2 and 9A at 3.
void put_Word(PlaceableHeader& header, size_t at, WORD value) {
    header[at] = static_cast<BYTE>(value & 0xFF);
    header[at + 1] = static_cast<BYTE>(value >> 8);
}

}  // namespace

bool has_PlaceableHeader(const std::vector<BYTE>& file) {
    if (file.size() < PLACEABLE_HEADER_SIZE) return false;
    DWORD key;
    std::memcpy(&key, file.data(), 4);
    return key == PLACEABLE_KEY;
}

PlaceableHeader make_PlaceableHeader(LONG width, LONG height) {
    PlaceableHeader header{};
    put_Word(header, 0, LOWORD(PLACEABLE_KEY));
    put_Word(header, 2, HIWORD(PLACEABLE_KEY));
    put_Word(header, 10, static_cast<WORD>(width));
    put_Word(header, 12, static_cast<WORD>(height));
    put_Word(header, 14, 96);
    // XOR of the ten words before the checksum. For 100 by 50, 0xCDD7 ^ 0x9AC6 gives 0x5711, and
    // XOR with 100, 50 and 96 makes it 0x5727.
    WORD checksum = 0;
    for (size_t at = 0; at < 20; at += 2)
        checksum ^= static_cast<WORD>(header[at] | header[at + 1] << 8);
    put_Word(header, 20, checksum);
    return header;
}

std::vector<BYTE> read_Bytes(const char16_t* path) {
    std::vector<BYTE> bytes;
    FilePtr file(_wfopen(path, u"rb"));
    if (!file) {
        win::set_LastErrorFromErrno();
        return bytes;
    }
    read_WholeFile(file.get(), bytes);
    return bytes;
}

bool write_Bytes(const char16_t* path, const PlaceableHeader* header, const std::vector<BYTE>& bytes) {
    FilePtr file(_wfopen(path, u"wb"));
    if (!file) return false;
    if (header && std::fwrite(header->data(), 1, header->size(), file.get()) != header->size()) return false;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return false;
    // Closed by hand because buffered bytes may fail to reach the disk only now; release keeps
    // FilePtr from closing the file again.
    return std::fclose(file.release()) == 0;
}

}  // namespace pixelon
