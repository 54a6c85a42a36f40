// UTF-8 to UTF-16 and back, lenient as the Unicode reference conversion: surrogate values are accepted and
// written as they are.
#include <algorithm>

#include "platform/text/unicode_units.h"
#include "streams/Simd.h"
#include "streams/Steps.h"

namespace streams {

namespace {

bool is_Trail(BYTE b) {
    return (b & 0xC0) == 0x80;
}

// Keeps nothing between calls: a sequence cut by the end of the source is left out of consumed, so
// the caller has to pass its bytes again at the front of the next source.
class CUtf8DecodeStep final : public CConversionStep {
public:
    StepStatus convert(BYTE* dstBytes, std::size_t dstSize, const BYTE* src, std::size_t srcSize,
                       std::size_t& produced, std::size_t& consumed) override {
        const BYTE* s = src;
        const BYTE* const se = src + srcSize;
        char16_t* const d0 = reinterpret_cast<char16_t*>(dstBytes);
        char16_t* d = d0;
        char16_t* const de = d0 + dstSize / 2;
        StepStatus status = StepStatus::go_On;
        while (s < se && d < de) {
            BYTE lead = *s;
            if (lead < 0x80) {
                // Both lengths are above zero by the loop condition, and the lead is ASCII, so
                // there is at least one unit to convert; a count of 0 here would loop forever.
                std::size_t n = simd::widen_Ascii(s, d, std::min<std::size_t>(se - s, de - d));
                s += n;
                d += n;
                continue;
            }
            // C0, C1 and F5 to FF never start a legal sequence; five- and six-byte forms are illegal too.
            if (lead < 0xC2 || lead > 0xF4) {
                status = StepStatus::bad_Input;
                break;
            }
            std::size_t trail = lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
            // Only the second byte has a narrowed range. E0 needs A0 or more and F0 needs 90 or
            // more, else a shorter form would exist; F4 stops at 8F, the limit of U+10FFFF. ED is
            // not narrowed, so ED A0 80 decodes to the surrogate D800.
            BYTE low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
            BYTE high = lead == 0xF4 ? 0x8F : 0xBF;
            // Checks whatever trail bytes are present, so a cut sequence that is already wrong
            // fails now: E0 80 at the end is bad input, while E0 A0 waits for its third byte.
            std::size_t have = std::min<std::size_t>(trail, se - s - 1);
            bool legal = have == 0 || (s[1] >= low && s[1] <= high);
            for (std::size_t k = 2; legal && k <= have; ++k)
                legal = is_Trail(s[k]);
            if (!legal) {
                // s still points at the lead byte, so consumed ends just before the bad sequence
                // and the output up to there counts.
                status = StepStatus::bad_Input;
                break;
            }
            if (have < trail) break;  // cut by the end of the source: completed by the next call
            char32_t value;
            if (trail == 1)
                value = (char32_t(lead & 0x1F) << 6) | (s[1] & 0x3F);
            else if (trail == 2)
                value = (char32_t(lead & 0x0F) << 12) | (char32_t(s[1] & 0x3F) << 6) | (s[2] & 0x3F);
            else
                value = (char32_t(lead & 0x07) << 18) | (char32_t(s[1] & 0x3F) << 12) |
                        (char32_t(s[2] & 0x3F) << 6) | (s[3] & 0x3F);
            if (value > 0xFFFF) {
                // A pair is written whole or not at all; with room for one unit the sequence stays
                // unconsumed.
                if (de - d < 2) break;
                // F0 9F 98 80 gives 1F600; less 10000 that is F600, whose upper ten bits give D83D
                // and lower ten DE00.
                value -= 0x10000;
                d[0] = static_cast<char16_t>(0xD800 + (value >> 10));
                d[1] = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
                d += 2;
            } else {
                *d++ = static_cast<char16_t>(value);
            }
            s += trail + 1;
        }
        produced = (d - d0) * 2;
        consumed = s - src;
        return status;
    }
};

// Also without state, so surrogates are paired only within one call's source. An odd last byte is
// neither converted nor counted as consumed.
class CUtf8EncodeStep final : public CConversionStep {
public:
    StepStatus convert(BYTE* dst, std::size_t dstSize, const BYTE* srcBytes, std::size_t srcSize,
                       std::size_t& produced, std::size_t& consumed) override {
        const char16_t* const s0 = reinterpret_cast<const char16_t*>(srcBytes);
        const char16_t* s = s0;
        const char16_t* const se = s0 + srcSize / 2;
        BYTE* d = dst;
        BYTE* const de = dst + dstSize;
        // Only the source is tested here; each branch checks the room itself, since a character
        // may need several bytes.
        while (s < se) {
            char32_t value = *s;
            if (value < 0x80) {
                std::size_t n = simd::narrow_Ascii(s, d, std::min<std::size_t>(se - s, de - d));
                if (n == 0) break;  // no room
                s += n;
                d += n;
                continue;
            }
            std::size_t units = 1;
            if (value >= 0xD800 && value <= 0xDBFF && s + 1 < se && s[1] >= 0xDC00 && s[1] <= 0xDFFF) {
                // D83D DE00 gives 10000 + F400 + 200 = 1F600. A surrogate without its partner
                // skips this and is encoded by its own value.
                value = 0x10000 + ((value - 0xD800) << 10) + (s[1] - 0xDC00);
                units = 2;
            }
            const std::size_t size = text::utf8_Size(value);
            // Tested before writing, so no character is split between two outputs; s stays on it
            // for the next call.
            if (std::size_t(de - d) < size) break;
            text::put_Utf8(d, value);
            d += size;
            s += units;
        }
        produced = d - dst;
        consumed = (s - s0) * 2;
        return StepStatus::go_On;
    }
};

}  // namespace

std::unique_ptr<CConversionStep> make_Utf8DecodeStep() {
    return std::make_unique<CUtf8DecodeStep>();
}
std::unique_ptr<CConversionStep> make_Utf8EncodeStep() {
    return std::make_unique<CUtf8EncodeStep>();
}

}  // namespace streams
