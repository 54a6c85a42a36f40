// Metafiles as file bytes: the 22-byte header of placeable Windows metafiles, and whole files read and
// written.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "platform/win/types.h"

namespace pixelon {

inline constexpr DWORD PLACEABLE_KEY = 0x9AC6CDD7;
inline constexpr size_t PLACEABLE_HEADER_SIZE = 22;
using PlaceableHeader = std::array<BYTE, PLACEABLE_HEADER_SIZE>;
// The bytes of an enhanced metafile's header that are read to judge it.
inline constexpr UINT HEADER_BYTES = 100;

// Only the key is looked at; the records must follow the header.
bool has_PlaceableHeader(const std::vector<BYTE>& file);
// Bounds (0, 0, width, height) in the low 16 bits, 96 units per inch, and the checksum.
PlaceableHeader make_PlaceableHeader(LONG width, LONG height);

// The whole file; empty, with the last error set, when it cannot be read or is above the file ceiling.
std::vector<BYTE> read_Bytes(const char16_t* path);
// The header (when given) and the bytes; false when the file cannot be written.
bool write_Bytes(const char16_t* path, const PlaceableHeader* header, const std::vector<BYTE>& bytes);

}  // namespace pixelon
