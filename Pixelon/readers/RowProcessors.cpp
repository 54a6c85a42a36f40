/*
 * Turns steps of 32-bit input rows into output rows. get_Layout states the output size and the
 * rows per step, begin records the sizes, and process handles one step at a time. The half-size
 * processor also carries a row from step to step, so its steps must arrive in order and between
 * begin and end.
 */
#include "Pixelon/readers/RowProcessors.h"

#include <algorithm>
#include <cstring>

#include "Pixelon/pixels/Rows.h"

namespace pixelon {

HRESULT CIdentityProcessor::get_Layout(RowLayout* out, int width, int height) {
    if (!out) return E_INVALIDARG;
    *out = {width, height, 1, 1};
    return S_OK;
}

HRESULT CIdentityProcessor::begin(const RowLayout* layout, int width, int height) {
    if (!layout) return E_INVALIDARG;
    inWidth_ = width;
    inHeight_ = height;
    outWidth_ = layout->outWidth;
    outHeight_ = layout->outHeight;
    return S_OK;
}

// The mask spares the top byte: 0xFF102030 becomes 0xFFEFDFCF.
HRESULT CInvertingProcessor::process(BYTE** outRows, unsigned* outCount, BYTE** inRows, unsigned inCount) {
    if (!outCount || (inCount && (!outRows || !inRows))) return E_INVALIDARG;
    for (unsigned r = 0; r < inCount; ++r)
        for (int x = 0; x < inWidth_; ++x)
            set_Pixel(outRows[r], x, pixel_At(inRows[r], x) ^ 0x00FFFFFF);
    *outCount = inCount;
    return S_OK;
}

// Two rows in, one out, odd sides rounded up: 5 by 3 becomes 3 by 2.
HRESULT CHalfSizeProcessor::get_Layout(RowLayout* out, int width, int height) {
    if (!out) return E_INVALIDARG;
    *out = {(width + 1) / 2, (height + 1) / 2, 2, 1};
    return S_OK;
}

HRESULT CHalfSizeProcessor::begin(const RowLayout* layout, int width, int height) {
    const HRESULT hr = CIdentityProcessor::begin(layout, width, height);
    if (FAILED(hr)) return hr;
    if (width < 1) return E_INVALIDARG;
    saved_.assign(std::size_t(width) * 4, 0);
    steps_ = 0;
    return S_OK;
}

HRESULT CHalfSizeProcessor::end() {
    // An empty saved_ makes process refuse further steps until the next begin.
    saved_ = {};
    return S_OK;
}

HRESULT CHalfSizeProcessor::process(BYTE** outRows, unsigned* outCount, BYTE** inRows, unsigned inCount) {
    if (!outCount || !outRows || !inRows || saved_.empty()) return E_INVALIDARG;
    *outCount = 0;
    if (!inCount) return S_OK;
    // The edges repeat: the first step has no saved row and an odd last row has none below, so
    // inRows[0] stands in.
    const BYTE* below = inCount > 1 ? inRows[1] : inRows[0];
    const BYTE* const window[3] = {steps_ ? saved_.data() : inRows[0], inRows[0], below};
    if (!filter_Row(outRows[0], window)) return S_OK;
    // Only after filtering, because window[0] points into saved_.
    std::memcpy(saved_.data(), below, saved_.size());
    ++steps_;
    *outCount = 1;
    return S_OK;
}

bool CHalfSizeProcessor::filter_Row(BYTE* out, const BYTE* const window[3]) const {
    if (!out || inWidth_ < 1) return false;
    if (inWidth_ == 1) {
        std::memcpy(out, window[1], 4);
        return true;
    }
    // The nine weight products sum to 16, so the shift by 4 keeps an even area unchanged and the
    // result within a byte.
    const int weights[3] = {1, 2, 1};
    for (int j = 0; j < (inWidth_ + 1) / 2; ++j) {
        // At width 5, j = 2 uses columns 3, 4 and 4; j = 0 uses 0, 0 and 1.
        const int columns[3] = {std::max(2 * j - 1, 0), 2 * j, std::min(2 * j + 1, inWidth_ - 1)};
        for (int k = 0; k < 4; ++k) {
            int sum = 0;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    sum += weights[r] * weights[c] * window[r][4 * columns[c] + k];
            out[4 * j + k] = BYTE(sum >> 4);
        }
    }
    return true;
}

}  // namespace pixelon
