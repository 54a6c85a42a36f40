// The copy and byte-swap steps.
#include <algorithm>
#include <cstring>

#include "streams/Steps.h"

namespace streams {

namespace {

// Takes any byte count, odd ones too, so a two-byte unit may be split between two calls.
class CCopyStep final : public CConversionStep {
public:
    StepStatus convert(BYTE* dst, std::size_t dstSize, const BYTE* src, std::size_t srcSize,
                       std::size_t& produced, std::size_t& consumed) override {
        std::size_t n = std::min(dstSize, srcSize);
        std::memcpy(dst, src, n);
        produced = consumed = n;
        return StepStatus::go_On;
    }
};

class CSwapStep final : public CConversionStep {
public:
    StepStatus convert(BYTE* dst, std::size_t dstSize, const BYTE* src, std::size_t srcSize,
                       std::size_t& produced, std::size_t& consumed) override {
        // Rounded down to whole pairs: room for 7 bytes and 10 source bytes give 6. An odd last
        // byte stays unconsumed, and a source of 1 byte yields 0 for both counts.
        std::size_t n = std::min(dstSize, srcSize) & ~std::size_t(1);
        for (std::size_t i = 0; i < n; i += 2) {
            // Saved before the first store, so the swap also works when dst and src are the same
            // block.
            BYTE first = src[i];
            dst[i] = src[i + 1];
            dst[i + 1] = first;
        }
        produced = consumed = n;
        return StepStatus::go_On;
    }
};

}  // namespace

std::unique_ptr<CConversionStep> make_CopyStep() {
    return std::make_unique<CCopyStep>();
}
std::unique_ptr<CConversionStep> make_SwapStep() {
    return std::make_unique<CSwapStep>();
}

}  // namespace streams
