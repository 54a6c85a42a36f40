// The Windows code pages the system offers, over glibc iconv: which numbers exist, their descriptive names
// and character sizes. The tables of the single-byte ones are the text layer's (platform/text/singlebyte.h).
// The ANSI code page is 1252 and the OEM code page 850; the constants 0 (ANSI), 1 (OEM) and 3 (the thread's
// ANSI code page) name them.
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

// What get_CPInfoEx tells without building the name: the description is the text in its brackets.
struct CodePageFacts {
    UINT number;
    UINT maxCharSize;
    const char16_t* description;
};

UINT get_ACP();
// The installed code pages.
std::vector<UINT> enum_CodePages();
bool is_ValidCodePage(UINT codePage);
bool get_CPInfoEx(UINT codePage, CodePageInfo* info);
bool get_CodePageFacts(UINT codePage, CodePageFacts* facts);
// The iconv name of a valid code page, or null.
const char* get_IconvName(UINT codePage);

}  // namespace streams::wincp
