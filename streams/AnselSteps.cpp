// ANSEL (the library character set of GEDCOM files) to text and back. ASCII passes unchanged; the upper half
// holds letters and signs and, from E0, combining diacritics that precede their letter. Reading puts each
// diacritic behind its letter and composes the result (NFC); writing decomposes and puts the diacritics
// first.
#include <unicode/uchar.h>
#include <unicode/unorm2.h>

#include <algorithm>
#include <array>
#include <string>

#include "streams/Simd.h"
#include "streams/Steps.h"

namespace streams {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr BYTE kFirstMark = 0xE0;
// Diacritics before one letter; more are passed on alone so that no run of them can stall a reader.
constexpr std::size_t kMaxMarks = 7;
// A letter and the diacritics that follow it in a text being written.
constexpr std::size_t kMaxGroup = kMaxMarks + 1;
constexpr std::size_t kNormalized = 4 * kMaxGroup;

// Bytes A0 to FF; 0 where ANSEL has no character.
constexpr char16_t kUpperHalf[96] = {
    // A0
    0, 0x0141, 0x00D8, 0x0110, 0x00DE, 0x00C6, 0x0152, 0x02B9, 0x00B7, 0x266D, 0x00AE, 0x00B1, 0x01A0, 0x01AF,
    0x02BC, 0,
    // B0
    0x02BB, 0x0142, 0x00F8, 0x0111, 0x00FE, 0x00E6, 0x0153, 0x02BA, 0x0131, 0x00A3, 0x00F0, 0, 0x01A1, 0x01B0,
    0x25A1, 0x25A0,
    // C0
    0x00B0, 0x2113, 0x2117, 0x00A9, 0x266F, 0x00BF, 0x00A1, 0x00DF, 0x20AC, 0, 0, 0, 0, 0x0065, 0x006F,
    0x00DF,
    // D0
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // E0: combining diacritics
    0x0309, 0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, 0x030C, 0x030A, 0xFE20, 0xFE21,
    0x0315, 0x030B, 0x0310,
    // F0
    0x0327, 0x0328, 0x0323, 0x0324, 0x0325, 0x0333, 0x0332, 0x0326, 0x031C, 0x032E, 0xFE22, 0xFE23, 0, 0,
    0x0313, 0};

bool is_Mark(BYTE b) {
    return b >= kFirstMark && kUpperHalf[b - 0xA0] != 0;
}

char16_t unit_Of(BYTE b) {
    if (b < 0x80) return b;
    if (b < 0xA0 || !kUpperHalf[b - 0xA0]) return kReplacement;
    return kUpperHalf[b - 0xA0];
}

// The ANSEL byte of each unit; the first byte wins where two bytes share a character (C7 and CF are both
// sharp s, CD and CE plain letters). Built once.
class CAnselBytes {
public:
    CAnselBytes() {
        for (int b = 0xFF; b >= 0xA1; --b)
            if (char16_t u = kUpperHalf[b - 0xA0]; u >= 0x80) bytes_[u] = static_cast<BYTE>(b);
    }
    // 0 when ANSEL lacks the unit.
    BYTE of(char16_t u) const { return u < 0x80 ? static_cast<BYTE>(u) : bytes_[u]; }

private:
    std::array<BYTE, 0x10000> bytes_{};
};

const CAnselBytes& ansel_Bytes() {
    static const CAnselBytes bytes;
    return bytes;
}

// The text in the normal form; false when it does not fit.
bool normalize(const UNormalizer2* form, const char16_t* text, int length, char16_t* out, int& outLength) {
    UErrorCode status = U_ZERO_ERROR;
    outLength = form ? unorm2_normalize(form, text, length, out, int(kNormalized), &status) : 0;
    return form && U_SUCCESS(status);
}

const UNormalizer2* nfc() {
    UErrorCode status = U_ZERO_ERROR;
    static const UNormalizer2* form = unorm2_getNFCInstance(&status);
    return form;
}

const UNormalizer2* nfd() {
    UErrorCode status = U_ZERO_ERROR;
    static const UNormalizer2* form = unorm2_getNFDInstance(&status);
    return form;
}

class CAnselDecodeStep final : public CConversionStep {
public:
    StepStatus convert(BYTE* dstBytes, std::size_t dstSize, const BYTE* src, std::size_t srcSize,
                       std::size_t& produced, std::size_t& consumed) override {
        char16_t* d = reinterpret_cast<char16_t*>(dstBytes);
        const std::size_t room = dstSize / 2;
        std::size_t i = 0, o = 0;
        while (i < srcSize && o < room) {
            if (src[i] < 0x80) {
                std::size_t n = simd::widen_Ascii(src + i, d + o, std::min(srcSize - i, room - o));
                i += n;
                o += n;
                continue;
            }
            if (!is_Mark(src[i])) {
                d[o++] = unit_Of(src[i++]);
                continue;
            }
            std::size_t marks = 0;
            while (i + marks < srcSize && marks < kMaxMarks && is_Mark(src[i + marks]))
                ++marks;
            bool based = i + marks < srcSize && !is_Mark(src[i + marks]);
            // A diacritic at the end of the bytes waits for its letter.
            if (!based && marks < kMaxMarks) break;
            char16_t group[kMaxGroup];
            int length = 0;
            if (based) group[length++] = unit_Of(src[i + marks]);
            for (std::size_t k = 0; k < marks; ++k)
                group[length++] = unit_Of(src[i + k]);
            char16_t composed[kNormalized];
            int composedLength = 0;
            if (!normalize(nfc(), group, length, composed, composedLength)) {
                std::copy(group, group + length, composed);
                composedLength = length;
            }
            if (std::size_t(composedLength) > room - o) break;
            std::copy(composed, composed + composedLength, d + o);
            o += composedLength;
            i += marks + (based ? 1 : 0);
        }
        produced = o * 2;
        consumed = i;
        return StepStatus::go_On;
    }
};

class CAnselEncodeStep final : public CConversionStep {
public:
    StepStatus convert(BYTE* dst, std::size_t dstSize, const BYTE* srcBytes, std::size_t srcSize,
                       std::size_t& produced, std::size_t& consumed) override {
        const char16_t* s = reinterpret_cast<const char16_t*>(srcBytes);
        const std::size_t units = srcSize / 2;
        std::size_t i = 0, o = 0;
        while (i < units) {
            char16_t c = s[i];
            if (!pending_.empty() &&
                (joins_Pair(pending_.back(), c) || (pending_.size() < kMaxGroup && is_Combining(c)))) {
                pending_.push_back(c);
                ++i;
                continue;
            }
            if (!pending_.empty() && !flush(dst, dstSize, o)) break;
            if (c < 0x80) {
                std::size_t n = simd::narrow_Ascii(s + i, dst + o, std::min(units - i, dstSize - o));
                // The last letter of the run may still receive diacritics: it waits.
                if (i + n == units || is_Combining(s[i + n])) --n;
                i += n;
                o += n;
                if (n > 0) continue;
                if (o == dstSize) break;
            }
            pending_.push_back(c);
            ++i;
        }
        produced = o;
        consumed = i * 2;
        return StepStatus::go_On;
    }

    void reset() override { pending_.clear(); }

    std::size_t finish(BYTE* dst, std::size_t dstSize) override {
        std::size_t o = 0;
        if (!pending_.empty()) flush(dst, dstSize, o);
        pending_.clear();
        return o;
    }

private:
    static bool is_Combining(char16_t c) { return c >= 0x300 && u_getCombiningClass(c) != 0; }
    // A character beyond the BMP is one letter, which ANSEL lacks.
    static bool joins_Pair(char16_t high, char16_t low) {
        return high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF;
    }

    // Writes the waiting letter with its diacritics first; false when the destination lacks room.
    bool flush(BYTE* dst, std::size_t dstSize, std::size_t& o) {
        BYTE bytes[kNormalized];
        std::size_t length = encode_Group(bytes);
        if (length > dstSize - o) return false;
        std::copy(bytes, bytes + length, dst + o);
        o += length;
        pending_.clear();
        return true;
    }

    std::size_t encode_Group(BYTE* out) const {
        const CAnselBytes& table = ansel_Bytes();
        if (pending_.size() == 1 && table.of(pending_[0])) {
            out[0] = table.of(pending_[0]);
            return 1;
        }
        char16_t parts[kNormalized];
        int length = 0;
        if (normalize(nfd(), pending_.data(), int(pending_.size()), parts, length) && length > 0) {
            BYTE base = table.of(parts[0]);
            bool known = base != 0 && !is_Combining(parts[0]);
            for (int k = 1; known && k < length; ++k) {
                out[k - 1] = table.of(parts[k]);
                known = out[k - 1] >= kFirstMark;
            }
            if (known) {
                out[length - 1] = base;
                return std::size_t(length);
            }
        }
        out[0] = '?';
        return 1;
    }

    std::u16string pending_;
};

}  // namespace

std::unique_ptr<CConversionStep> make_AnselDecodeStep() {
    return std::make_unique<CAnselDecodeStep>();
}

std::unique_ptr<CConversionStep> make_AnselEncodeStep() {
    return std::make_unique<CAnselEncodeStep>();
}

}  // namespace streams
