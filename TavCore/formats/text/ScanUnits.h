// The line reader's scan for the units that may end a line: every such unit lies below a blank, and most
// units of a text are above one, so eight 16-bit units are tested at once where the processor can.
#pragma once

#include <cassert>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The index of the first of count units that is below bound, or count when none is. Reads no unit at or past
// units + count.
inline std::size_t find_UnitBelow(const char16_t* units, std::size_t count, char16_t bound) {
    assert(units || count == 0);
    std::size_t i = 0;
#if defined(__SSE2__)
    // The compare is signed: both sides have their top bit flipped, so that it orders the units as unsigned.
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i limit = _mm_set1_epi16(static_cast<short>(bound ^ 0x8000));
    for (; i + 8 <= count; i += 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        const int below = _mm_movemask_epi8(_mm_cmplt_epi16(_mm_xor_si128(block, flip), limit));
        if (below) return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(below))) / 2;
    }
#endif
    for (; i < count; ++i)
        if (units[i] < bound) return i;
    return count;
}
