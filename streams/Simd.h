// The few vector loops on the hot path of decoding and line splitting (SSE2 on x86-64, plain loops
// elsewhere).
#pragma once

#include <cstddef>

#include "platform/win/types.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace streams::simd {

// Widens the leading ASCII bytes of src (at most n) into units; returns how many it widened.
inline std::size_t widen_Ascii(const BYTE* src, char16_t* dst, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(bytes)) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 8), _mm_unpackhi_epi8(bytes, zero));
    }
#endif
    for (; i < n && src[i] < 0x80; ++i)
        dst[i] = src[i];
    return i;
}

// Narrows the leading units below 0x80 of src (at most n) into bytes; returns how many it narrowed.
inline std::size_t narrow_Ascii(const char16_t* src, BYTE* dst, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; i + 8 <= n; i += 8) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(units, high), _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(units, units));
    }
#endif
    for (; i < n && src[i] < 0x80; ++i)
        dst[i] = static_cast<BYTE>(src[i]);
    return i;
}

// The first unit from LF to CR (10 to 13) in [p, end), or end.
inline const char16_t* find_LineEnd(const char16_t* p, const char16_t* end) {
#if defined(__SSE2__)
    const __m128i ten = _mm_set1_epi16(10);
    const __m128i three = _mm_set1_epi16(3);
    const __m128i zero = _mm_setzero_si128();
    while (end - p >= 8) {
        __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // (unit - 10) saturated down by 3 is zero exactly for 10 to 13.
        __m128i hit = _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(units, ten), three), zero);
        if (int mask = _mm_movemask_epi8(hit)) return p + (__builtin_ctz(static_cast<unsigned>(mask)) >> 1);
        p += 8;
    }
#endif
    for (; p < end; ++p)
        if (static_cast<unsigned>(*p - 10) <= 3u) return p;
    return end;
}

}  // namespace streams::simd
