// The Windows code pages the system offers, over glibc iconv: which numbers exist, their descriptive names
// and character sizes, and the conversion tables of the single-byte ones. The ANSI code page is 1252 and the
// OEM code page 850; the constants 0 (ANSI), 1 (OEM) and 3 (the thread's ANSI code page) name them.
#pragma once

#include <string>
#include <vector>

#include "platform/win/types.h"

namespace streams::wincp {

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_OEMCP = 1;
inline constexpr UINT CP_THREAD_ACP = 3;

struct CodePageInfo {
    UINT number;          // the code page itself (850 for CP_OEMCP)
    UINT maxCharSize;     // the longest character in bytes
    std::u16string name;  // "1252  (ANSI - Latin I)": the number left-aligned in six places, then the text
};

UINT get_ACP();
// The installed code pages.
std::vector<UINT> enum_CodePages();
bool is_ValidCodePage(UINT codePage);
bool get_CPInfoEx(UINT codePage, CodePageInfo* info);
// The iconv name of a valid code page, or null.
const char* get_IconvName(UINT codePage);

// The conversion tables of a single-byte code page, built on first use.
class CSingleByteTable {
public:
    // The text unit of each byte. Bytes the code page leaves undefined become U+FFFD, except 80 to 9F, which
    // become the control character of the same value, so that such bytes survive a round trip.
    char16_t to_Unicode[256];
    // True when bytes 00 to 7F are ASCII.
    bool ascii = true;
    // The byte of a unit, or -1 when the code page has no such character.
    int from_Unicode(char16_t unit) const { return reverse_[unit] == kNone ? -1 : reverse_[unit]; }

    explicit CSingleByteTable(UINT codePage);

private:
    static constexpr unsigned short kNone = 0xFFFF;
    std::vector<unsigned short> reverse_;
};

// The table of a valid single-byte code page, or null.
const CSingleByteTable* get_SingleByteTable(UINT codePage);

}  // namespace streams::wincp
