// Windows code pages to text and back. Single-byte code pages go through their tables; the encoder of a
// multi-byte code page goes through iconv.
#include <errno.h>
#include <iconv.h>

#include <algorithm>

#include "platform/text/singlebyte.h"
#include "streams/Simd.h"
#include "streams/Steps.h"
#include "streams/WinCodePages.h"

namespace streams {

namespace {

// Surrogate halves: U+1F600 is stored as 0xD83D, a high unit, followed by 0xDE00, a low one.
bool is_High(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool is_Low(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// One byte becomes one UTF-16 unit, so nothing is carried between calls.
class CCodePageDecodeStep final : public CConversionStep {
public:
    explicit CCodePageDecodeStep(const text::CSingleByteTable& table) : table_(table) {}

    StepStatus convert(BYTE* dstBytes, std::size_t dstSize, const BYTE* src, std::size_t srcSize,
                       std::size_t& produced, std::size_t& consumed) override {
        char16_t* d = reinterpret_cast<char16_t*>(dstBytes);
        // The smaller of room and input decides: 7 bytes of room and 10 of input give k = 3, so 6
        // bytes are produced and 3 consumed.
        std::size_t k = std::min(dstSize / 2, srcSize), i = 0;
        while (i < k) {
            if (table_.is_Ascii()) {
                i += simd::widen_Ascii(src + i, d + i, k - i);
                // The run may have reached the limit, and the lookup below would then read and
                // write past it.
                if (i == k) break;
            }
            d[i] = table_.to_Unicode(src[i]);
            ++i;
        }
        produced = k * 2;
        consumed = k;
        return StepStatus::go_On;
    }

private:
    const text::CSingleByteTable& table_;
};

class CSingleByteEncodeStep final : public CConversionStep {
public:
    explicit CSingleByteEncodeStep(const text::CSingleByteTable& table) : table_(table) {}

    StepStatus convert(BYTE* dst, std::size_t dstSize, const BYTE* srcBytes, std::size_t srcSize,
                       std::size_t& produced, std::size_t& consumed) override {
        const char16_t* s = reinterpret_cast<const char16_t*>(srcBytes);
        // An odd last byte is half a unit and stays unconsumed: 5 bytes hold 2 units, so at most 4
        // are consumed.
        std::size_t units = srcSize / 2, i = 0, o = 0;
        while (i < units && o < dstSize) {
            if (table_.is_Ascii() && s[i] < 0x80) {
                // The unit at i is below 0x80 and both limits are at least 1; the loop relies on n
                // being at least 1 here to advance.
                std::size_t n = simd::narrow_Ascii(s + i, dst + o, std::min(units - i, dstSize - o));
                i += n;
                o += n;
                continue;
            }
            // A surrogate pair is one character the code page lacks: one '?'.
            std::size_t take = is_High(s[i]) && i + 1 < units && is_Low(s[i + 1]) ? 2 : 1;
            // The table is looked up by single units, so a pair skips it and takes the path of a
            // missing character.
            int byte = take == 1 ? table_.from_Unicode(s[i]) : -1;
            dst[o++] = byte < 0 ? BYTE('?') : static_cast<BYTE>(byte);
            i += take;
        }
        produced = o;
        consumed = i * 2;
        return StepStatus::go_On;
    }

private:
    const text::CSingleByteTable& table_;
};

// Multi-byte code pages (Shift-JIS, GBK, ...): iconv, with '?' for what the code page lacks.
class CMultiByteEncodeStep final : public CConversionStep {
public:
    // Takes ownership of the descriptor, which the destructor closes.
    explicit CMultiByteEncodeStep(iconv_t cd) : cd_(cd) {}
    ~CMultiByteEncodeStep() override { iconv_close(cd_); }

    StepStatus convert(BYTE* dst, std::size_t dstSize, const BYTE* src, std::size_t srcSize,
                       std::size_t& produced, std::size_t& consumed) override {
        // iconv takes a non-const pointer but does not change the input.
        char* in = reinterpret_cast<char*>(const_cast<BYTE*>(src));
        char* out = reinterpret_cast<char*>(dst);
        std::size_t inLeft = srcSize & ~std::size_t(1), outLeft = dstSize;
        while (inLeft > 0) {
            // iconv advances both pointers and lowers both counts itself, also when it stops
            // early, so the code below continues from the unit it refused.
            if (iconv(cd_, &in, &inLeft, &out, &outLeft) != static_cast<std::size_t>(-1)) break;
            // With no room for the '?', the refused character stays unconsumed for the next call.
            if (errno != EILSEQ || outLeft == 0) break;  // full, or a high surrogate cut by the end
            const char16_t* unit = reinterpret_cast<const char16_t*>(in);
            // Counted in bytes: 4 for a surrogate pair, otherwise 2. The test for 4 bytes left
            // comes before unit[1] is read.
            std::size_t take = is_High(unit[0]) && inLeft >= 4 && is_Low(unit[1]) ? 4 : 2;
            *out++ = '?';
            --outLeft;
            in += take;
            inLeft -= take;
        }
        produced = dstSize - outLeft;
        // The odd byte masked off above counts as unconsumed too: with 7 bytes and 2 left in
        // inLeft, 7 - (2 + 1) = 4 are consumed.
        consumed = srcSize - (inLeft + (srcSize & 1));
        return StepStatus::go_On;
    }

    // Null buffers put the descriptor back into its initial shift state, so the next text does not
    // start in the state of the last one.
    void reset() override { iconv(cd_, nullptr, nullptr, nullptr, nullptr); }

    std::size_t finish(BYTE* dst, std::size_t dstSize) override {
        char* out = reinterpret_cast<char*>(dst);
        std::size_t left = dstSize;
        // For an encoding with shift states this writes the bytes that return to the initial
        // state; for others nothing is written and the result is 0.
        iconv(cd_, nullptr, nullptr, &out, &left);
        return dstSize - left;
    }

private:
    iconv_t cd_;
};

// The text layer's table of a single-byte code page the system offers.
const text::CSingleByteTable* single_ByteTable(UINT codePage) {
    wincp::CodePageInfo info{};
    return wincp::get_CPInfoEx(codePage, &info) && info.maxCharSize == 1 ? text::get_SingleByteTable(codePage)
                                                                         : nullptr;
}

}  // namespace

// Null for a code page without a single-byte table, multi-byte ones included; the caller has to
// handle that.
std::unique_ptr<CConversionStep> make_CodePageDecodeStep(UINT codePage) {
    const text::CSingleByteTable* table = single_ByteTable(codePage);
    if (!table) return nullptr;
    return std::make_unique<CCodePageDecodeStep>(*table);
}

std::unique_ptr<CConversionStep> make_CodePageEncodeStep(UINT codePage) {
    // The table is preferred; iconv is tried only for a code page without one.
    if (const text::CSingleByteTable* table = single_ByteTable(codePage))
        return std::make_unique<CSingleByteEncodeStep>(*table);
    const char* name = wincp::get_IconvName(codePage);
    if (!name) return nullptr;
    // Naming the byte order makes iconv take the units as they are, with no byte order mark
    // expected.
    iconv_t cd = iconv_open(name, "UTF-16LE");
    // iconv_open reports failure as -1, not as null.
    if (cd == reinterpret_cast<iconv_t>(-1)) return nullptr;
    return std::make_unique<CMultiByteEncodeStep>(cd);
}

}  // namespace streams
