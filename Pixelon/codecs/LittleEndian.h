// Little-endian numbers in the headers of the image file formats.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win/types.h"

namespace pixelon {

inline WORD u16(const BYTE* at) {
    // The low byte comes first: 0x34, 0x12 gives 0x1234.
    return WORD(at[0] | at[1] << 8);
}
inline WORD u16(const std::vector<BYTE>& b, std::size_t at) {
    return WORD(b[at] | b[at + 1] << 8);
}
inline DWORD u32(const std::vector<BYTE>& b, std::size_t at) {
    // Each byte is widened before shifting, so a top byte of 128 or more does not shift into the
    // sign bit of an int. The caller ensures that four bytes exist from at.
    return DWORD(b[at]) | DWORD(b[at + 1]) << 8 | DWORD(b[at + 2]) << 16 | DWORD(b[at + 3]) << 24;
}

inline void put_u16(BYTE* at, int v) {
    // Only the low 16 bits of v are stored.
    at[0] = BYTE(v);
    at[1] = BYTE(v >> 8);
}
inline void put_u32(BYTE* at, DWORD v) {
    for (int i = 0; i < 4; ++i)
        at[i] = BYTE(v >> (8 * i));
}
inline void append_u16(std::vector<BYTE>& out, int v) {
    out.push_back(BYTE(v));
    out.push_back(BYTE(v >> 8));
}

}  // namespace pixelon
