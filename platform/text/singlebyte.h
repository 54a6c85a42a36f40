// The conversion tables of the single-byte code pages: the one mapping every converter of such a code page
// reads, so that all of them decode and encode a byte alike.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace text {

class CSingleByteTable {
public:
    // The table of the code page iconv knows by this name, or null when a byte of it may start a longer
    // character (or the name is unknown).
    static std::unique_ptr<CSingleByteTable> build(const std::string& iconvName);

    // The text unit of a byte. Bytes the code page leaves undefined give U+FFFD, except 80 to 9F, which give
    // the C1 control of the same value, as Windows' own tables do, so that such bytes survive a round
    // trip.
    char16_t to_Unicode(BYTE byte) const { return units_[byte]; }
    // The byte of a unit, or -1 when the code page has no such character.
    int from_Unicode(char16_t unit) const {
        const unsigned short byte = bytes_[blocks_[unit >> 8] * 256u + (unit & 0xFFu)];
        return byte == kNone ? -1 : byte;
    }
    // True when bytes 00 to 7F are ASCII.
    bool is_Ascii() const { return ascii_; }

private:
    CSingleByteTable() = default;

    static constexpr unsigned short kNone = 0xFFFF;
    char16_t units_[256] = {};
    // The bytes of the units, in blocks of 256 units: blocks_ names the block of each high byte of a unit.
    // Block 0, of no bytes, serves every high byte that no character of the code page has; a table holds a
    // few blocks instead of one entry for each of the 65536 units.
    unsigned short blocks_[256] = {};
    std::vector<unsigned short> bytes_;
    bool ascii_ = true;
};

// The table of a single-byte code page (CP_ACP and CP_OEMCP name theirs), built on first use and kept for the
// process; null for an unknown code page and one with longer characters.
const CSingleByteTable* get_SingleByteTable(UINT codePage);

}  // namespace text
