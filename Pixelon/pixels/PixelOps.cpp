/*
 * Resizes, inverts, stretches and smooths rows of pixels. Both resamplers share one template over
 * the bytes per pixel: it checks its arguments, derives 16.16 fixed-point steps and hands over to
 * box averaging or bilinear interpolation. Contrast stretching and Gaussian smoothing work one
 * colour channel at a time, loading it into a float plane, computing there and storing it clamped,
 * so the fourth byte stays as it was. The Ipl functions at the end open the 32-bit resampler to
 * callers outside the namespace.
 */
#include "Pixelon/pixels/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace pixelon {

namespace {

constexpr int COLOUR_CHANNELS = 3;

// Box averaging for a source at least as large as the target: per target row the window's rows are summed
// into column sums first, so every source row is read about once.
template <int Bytes>
void shrink(Rows dst, int dstWidth, int dstHeight, const BYTE* const* src, int srcWidth, std::int64_t xStep,
            std::int64_t yStep) {
    std::vector<std::uint32_t> columns(std::size_t(srcWidth) * Bytes);
    std::int64_t y = 0;
    for (int i = 0; i < dstHeight; ++i, y += yStep) {
        // Both ends belong to the window, so neighbours share a row: 5 rows into 2 have a step of
        // 2.0 and use rows 0 to 2, then 2 to 4.
        const int r0 = int(y >> 16), r1 = int((y + yStep) >> 16);
        std::fill(columns.begin(), columns.end(), 0);
        for (int r = r0; r <= r1; ++r) {
            const BYTE* in = src[r];
            for (std::size_t k = 0; k < columns.size(); ++k)
                columns[k] += in[k];
        }
        BYTE* out = dst[i];
        std::int64_t x = 0;
        for (int j = 0; j < dstWidth; ++j, x += xStep, out += Bytes) {
            const int c0 = int(x >> 16), c1 = int((x + xStep) >> 16);
            const std::uint32_t count = std::uint32_t(r1 - r0 + 1) * std::uint32_t(c1 - c0 + 1);
            for (int k = 0; k < Bytes; ++k) {
                std::uint32_t sum = 0;
                for (int c = c0; c <= c1; ++c)
                    sum += columns[std::size_t(c) * Bytes + k];
                out[k] = BYTE(sum / count);
            }
        }
    }
}

// Bilinear interpolation; a pixel on the last row or column is its own neighbour.
template <int Bytes>
void enlarge(Rows dst, int dstWidth, int dstHeight, const BYTE* const* src, int srcWidth, int srcHeight,
             std::int64_t xStep, std::int64_t yStep) {
    std::int64_t y = 0;
    for (int i = 0; i < dstHeight; ++i, y += yStep) {
        const int r = int(y >> 16);
        const BYTE* p = src[r];
        const BYTE* q = src[std::min(r + 1, srcHeight - 1)];
        const std::uint32_t gy = std::uint32_t(y >> 8) & 0xFF;
        BYTE* out = dst[i];
        std::int64_t x = 0;
        for (int j = 0; j < dstWidth; ++j, x += xStep, out += Bytes) {
            const int c = int(x >> 16), next = std::min(c + 1, srcWidth - 1);
            const std::uint32_t gx = std::uint32_t(x >> 8) & 0xFF;
            // The four weights add up to 256 × 256, which the shift by 16 divides out. With gx 128
            // and gy 0, values 100 and 200 each weigh 32768 and give 150.
            const std::uint32_t w00 = (256 - gx) * (256 - gy), w10 = gx * (256 - gy), w01 = (256 - gx) * gy,
                                w11 = gx * gy;
            for (int k = 0; k < Bytes; ++k)
                out[k] = BYTE((w00 * p[c * Bytes + k] + w10 * p[next * Bytes + k] + w01 * q[c * Bytes + k] +
                               w11 * q[next * Bytes + k]) >>
                              16);
        }
    }
}

template <int Bytes>
bool resample(Rows dst, int dstWidth, int dstHeight, const BYTE* const* src, int srcWidth, int srcHeight) {
    if (!dst || !src || dstWidth < 1 || dstHeight < 1 || srcWidth < 1 || srcHeight < 1) return false;
    // Steps span srcWidth − 1 and are truncated, so dstWidth steps never pass the last source
    // column and the inclusive windows in shrink stay inside the rows. From 5 to 10 columns the
    // step is 26214, about 0.4.
    const auto xStep = std::int64_t(double(srcWidth - 1) / dstWidth * 65536);
    const auto yStep = std::int64_t(double(srcHeight - 1) / dstHeight * 65536);
    // If either side grows, both are interpolated: 100 × 100 into 200 × 50 goes to enlarge.
    if (srcWidth >= dstWidth && srcHeight >= dstHeight)
        shrink<Bytes>(dst, dstWidth, dstHeight, src, srcWidth, xStep, yStep);
    else
        enlarge<Bytes>(dst, dstWidth, dstHeight, src, srcWidth, srcHeight, xStep, yStep);
    return true;
}

// One colour channel of 32-bit rows as floats, and back (clamped to 0..255, truncated).
struct ChannelPlane {
    std::vector<float> values;
    int width;

    ChannelPlane(Rows rows, int w, int h, int channel) : values(std::size_t(w) * h), width(w) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                at(x, y) = rows[y][4 * x + channel];
    }
    float& at(int x, int y) { return values[std::size_t(y) * width + x]; }
    void store(Rows rows, int h, int channel) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < width; ++x) {
                const float v = at(x, y);
                // The clamp comes before the cast, since converting a float outside the range of
                // BYTE is undefined; 127.5 is stored as 127.
                rows[y][4 * x + channel] = v < 0 ? 0 : v > 255 ? 255 : BYTE(v);
            }
    }
};

// The recursive Gaussian along one line of n values, in place.
class GaussianLine {
public:
    explicit GaussianLine(float alpha) {
        // Coefficients of Deriche's recursive smoothing filter. k_ scales the two passes so that
        // together they have a gain of 1 and a level area away from the ends keeps its value; a
        // larger alpha makes c smaller and smooths less. alpha must be above 0, as at 0 k_ would
        // be 0 / 0.
        const float c = std::exp(-alpha);
        k_ = (1 - c) * (1 - c) / (1 + 2 * alpha * c - c * c);
        a1_ = k_ * c * (alpha - 1);
        a2_ = k_ * c * (alpha + 1);
        a3_ = k_ * c * c;
        b1_ = 2 * c;
        b2_ = c * c;
    }
    void filter(float* x, int n) {
        // The start values below need two samples, so a shorter line stays unchanged.
        if (n < 2) return;
        forward_.resize(n);
        backward_.resize(n);
        float* y1 = forward_.data();
        float* y2 = backward_.data();
        y1[0] = k_ * x[0];
        y1[1] = k_ * x[1] + a1_ * x[0] + b1_ * y1[0];
        for (int i = 2; i < n; ++i)
            y1[i] = k_ * x[i] + a1_ * x[i - 1] + b1_ * y1[i - 1] - b2_ * y1[i - 2];
        // The backward pass leaves out x[i] itself, which the forward pass has already counted;
        // both read the original line, so their results go to buffers and are added at the end.
        y2[n - 1] = 0;
        y2[n - 2] = a2_ * x[n - 1];
        for (int i = n - 3; i >= 0; --i)
            y2[i] = a2_ * x[i + 1] - a3_ * x[i + 2] + b1_ * y2[i + 1] - b2_ * y2[i + 2];
        for (int i = 0; i < n; ++i)
            x[i] = y1[i] + y2[i];
    }

private:
    float k_, a1_, a2_, a3_, b1_, b2_;
    std::vector<float> forward_, backward_;
};

}  // namespace

bool resample_Rows32(Rows dst, int dstWidth, int dstHeight, const BYTE* const* src, int srcWidth,
                     int srcHeight) {
    return resample<4>(dst, dstWidth, dstHeight, src, srcWidth, srcHeight);
}

bool resample_Rows8(Rows dst, int dstWidth, int dstHeight, const BYTE* const* src, int srcWidth,
                    int srcHeight) {
    return resample<1>(dst, dstWidth, dstHeight, src, srcWidth, srcHeight);
}

void resample_Rows(Rows target, int width, int height, const BYTE* const* source, int sourceWidth,
                   int sourceHeight) {
    resample_Rows32(target, width, height, source, sourceWidth, sourceHeight);
}

bool invert_Pixels(Rows rows, int width, int height) {
    if (!rows) return false;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            set_Pixel(rows[y], x, pixel_At(rows[y], x) ^ 0x00FFFFFF);
    return true;
}

bool stretch_Channels(Rows rows, int width, int height) {
    if (!rows || width < 1 || height < 1) return false;
    for (int c = 0; c < COLOUR_CHANNELS; ++c) {
        ChannelPlane plane(rows, width, height, c);
        const auto [low, high] = std::minmax_element(plane.values.begin(), plane.values.end());
        // Copied out first, because the iterators point into the plane that the loop overwrites.
        const float lo = *low, range = *high - *low;
        if (range <= 0) continue;
        for (float& v : plane.values)
            v = (v - lo) * 255 / range;
        plane.store(rows, height, c);
    }
    return true;
}

bool smooth_Gaussian(Rows rows, int width, int height, float alpha) {
    if (!rows || width < 1 || height < 1) return false;
    // The negated test catches NaN as well as zero and negative values; the image then stays as it
    // is, which counts as success.
    if (!(alpha > 0)) return true;
    GaussianLine line(alpha);
    std::vector<float> column(height);
    for (int c = 0; c < COLOUR_CHANNELS; ++c) {
        ChannelPlane plane(rows, width, height, c);
        // Columns go first, then rows, on the same floats, so nothing is rounded to bytes between
        // the two passes. Columns need the buffer because their values are not adjacent.
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y)
                column[y] = plane.at(x, y);
            line.filter(column.data(), height);
            for (int y = 0; y < height; ++y)
                plane.at(x, y) = column[y];
        }
        for (int y = 0; y < height; ++y)
            line.filter(&plane.at(0, y), width);
        plane.store(rows, height, c);
    }
    return true;
}

void smooth_Pixels(Rows rows, int width, int height, int strength) {
    strength = std::clamp(strength, 0, 256);
    std::vector<BYTE> copy(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        std::copy(rows[y], rows[y] + 4 * width, copy.begin() + std::size_t(y) * width * 4);
    auto at = [&](int x, int y, int c) { return copy[(std::size_t(y) * width + x) * 4 + c]; };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                int sum = 0, count = 0;
                for (int dy = std::max(0, y - 1); dy <= std::min(height - 1, y + 1); ++dy)
                    for (int dx = std::max(0, x - 1); dx <= std::min(width - 1, x + 1); ++dx, ++count)
                        sum += at(dx, dy, c);
                const int mean = sum / count;
                // Mean 100, value 60 and strength 64 give 100 − 40 × 192 / 256 = 70; the result
                // lies between value and mean, so it fits a byte.
                rows[y][4 * x + c] = BYTE(mean + (at(x, y, c) - mean) * (256 - strength) / 256);
            }
        }
    }
}

}  // namespace pixelon

bool IplResample(BYTE** dst, int dstWidth, int dstHeight, BYTE** src, int srcWidth, int srcHeight) {
    return pixelon::resample_Rows32(dst, dstWidth, dstHeight, src, srcWidth, srcHeight);
}

bool IplThumbnail(BYTE** dst, int dstWidth, int dstHeight, BYTE** src, int srcWidth, int srcHeight) {
    // Same as IplResample: the target gets exactly the given size, and proportions are the
    // caller's concern.
    return IplResample(dst, dstWidth, dstHeight, src, srcWidth, srcHeight);
}
