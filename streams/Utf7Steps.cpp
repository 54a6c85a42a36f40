// UTF-7 (RFC 2152) to UTF-16 and back. The encoder writes the optional direct characters directly and closes
// every base64 run with "-"; each call is complete in itself. The decoder keeps the state of an open run, so
// a run may continue across calls.
#include <array>
#include <string_view>

#include "streams/Steps.h"

namespace streams {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Characters written as themselves: set D, space, tab, CR, LF and the optional set O.
constexpr std::array<bool, 128> make_Direct() {
    std::array<bool, 128> direct{};
    for (char c = 'A'; c <= 'Z'; ++c)
        direct[c] = true;
    for (char c = 'a'; c <= 'z'; ++c)
        direct[c] = true;
    for (char c = '0'; c <= '9'; ++c)
        direct[c] = true;
    for (char c : std::string_view("'(),-./:? \t\r\n!\"#$%&*;<=>@[]^_`{|}"))
        direct[c] = true;
    return direct;
}
constexpr auto kDirect = make_Direct();

constexpr std::array<signed char, 128> make_Values() {
    std::array<signed char, 128> values{};
    for (auto& v : values)
        v = -1;
    for (int i = 0; i < 64; ++i)
        values[kBase64[i]] = static_cast<signed char>(i);
    return values;
}
constexpr auto kValues = make_Values();

class CUtf7EncodeStep final : public CConversionStep {
public:
    StepStatus convert(BYTE* dst, std::size_t dstSize, const BYTE* srcBytes, std::size_t srcSize,
                       std::size_t& produced, std::size_t& consumed) override {
        const char16_t* s = reinterpret_cast<const char16_t*>(srcBytes);
        std::size_t units = srcSize / 2, i = 0, o = 0;
        bool inRun = false;
        unsigned bits = 0, nbits = 0;
        auto put = [&](char c) { dst[o++] = static_cast<BYTE>(c); };
        // What closing the open run takes: the padded rest of its bits and the "-".
        auto closing = [&] { return inRun ? (nbits ? 1u : 0u) + 1u : 0u; };
        auto close_Run = [&] {
            if (nbits) put(kBase64[(bits << (6 - nbits)) & 0x3F]);
            put('-');
            inRun = false;
            bits = nbits = 0;
        };
        while (i < units) {
            char16_t c = s[i];
            if (c < 0x80 && kDirect[c]) {
                if (dstSize - o < closing() + 1) break;
                if (inRun) close_Run();
                put(static_cast<char>(c));
            } else if (c == u'+' && !inRun) {
                if (dstSize - o < 2) break;
                put('+');
                put('-');
            } else {
                // Room for this unit's characters and for closing the run after it.
                unsigned total = nbits + 16;
                std::size_t need = (inRun ? 0 : 1) + total / 6 + (total % 6 ? 1 : 0) + 1;
                if (dstSize - o < need) break;
                if (!inRun) {
                    put('+');
                    inRun = true;
                }
                bits = (bits << 16) | c;
                nbits += 16;
                while (nbits >= 6) {
                    nbits -= 6;
                    put(kBase64[(bits >> nbits) & 0x3F]);
                }
                bits &= (1u << nbits) - 1;
            }
            ++i;
        }
        if (inRun) close_Run();
        produced = o;
        consumed = i * 2;
        return StepStatus::go_On;
    }
};

class CUtf7DecodeStep final : public CConversionStep {
public:
    StepStatus convert(BYTE* dstBytes, std::size_t dstSize, const BYTE* src, std::size_t srcSize,
                       std::size_t& produced, std::size_t& consumed) override {
        char16_t* d = reinterpret_cast<char16_t*>(dstBytes);
        std::size_t room = dstSize / 2, o = 0, i = 0;
        while (i < srcSize) {
            BYTE c = src[i];
            if (!inRun_) {
                if (c == '+') {
                    inRun_ = justOpened_ = true;
                    bits_ = nbits_ = 0;
                    ++i;
                    continue;
                }
                if (o == room) break;
                // A byte above 7F is not UTF-7; it becomes the unit its sign extension gives.
                d[o++] = c < 0x80 ? char16_t(c) : char16_t(0xFF00 | c);
                ++i;
                continue;
            }
            int value = c < 0x80 ? kValues[c] : -1;
            if (value >= 0) {
                if (nbits_ + 6 >= 16 && o == room) break;
                bits_ = (bits_ << 6) | unsigned(value);
                nbits_ += 6;
                if (nbits_ >= 16) {
                    nbits_ -= 16;
                    d[o++] = static_cast<char16_t>(bits_ >> nbits_);
                }
                bits_ &= (1u << nbits_) - 1;
                justOpened_ = false;
                ++i;
                continue;
            }
            // Any other character closes the run; "+-" stands for "+".
            if (justOpened_ && c == '-') {
                if (o == room) break;
                d[o++] = u'+';
            }
            inRun_ = justOpened_ = false;
            bits_ = nbits_ = 0;
            if (c == '-') ++i;  // a closing "-" is consumed; anything else is direct text
        }
        produced = o * 2;
        consumed = i;
        return StepStatus::go_On;
    }

    void reset() override {
        inRun_ = justOpened_ = false;
        bits_ = nbits_ = 0;
    }

private:
    bool inRun_ = false;
    bool justOpened_ = false;
    unsigned bits_ = 0;
    unsigned nbits_ = 0;
};

}  // namespace

std::unique_ptr<CConversionStep> make_Utf7DecodeStep() {
    return std::make_unique<CUtf7DecodeStep>();
}
std::unique_ptr<CConversionStep> make_Utf7EncodeStep() {
    return std::make_unique<CUtf7EncodeStep>();
}

}  // namespace streams
