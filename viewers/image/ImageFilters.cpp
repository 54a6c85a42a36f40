/*
 * Computes filtered copies and leaves the source untouched. The kernel filters and the
 * neighbourhood filters share over_Neighbourhood(), which gathers the pixels around each position
 * and asks a combine function for one colour byte at a time. compose() then clamps the three
 * results and adds the source's fourth byte. Equalisation needs no neighbours: it first builds a
 * table per channel from a histogram, then maps each pixel through it.
 */
#include "viewers/image/ImageFilters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <vector>

namespace viewers {

namespace {

// The weights hold size x size entries, and the weighted sum is divided by the divisor.
struct Kernel {
    int size;
    int divisor;
    std::span<const int> weights;  // rows from the top of the picture
};

constexpr int kPrewittV[] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
constexpr int kPrewittH[] = {1, 1, 1, 0, 0, 0, -1, -1, -1};
constexpr int kSobelV[] = {-1, 0, 1, -2, 0, 2, -1, 0, 1};
constexpr int kSobelH[] = {1, 2, 1, 0, 0, 0, -1, -2, -1};
constexpr int kLaplace3[] = {-1, -1, -1, -1, 8, -1, -1, -1, -1};
constexpr int kLaplace5[] = {-1, -3, -4, -3, -1, -3, 0,  6,  0,  -3, -4, 6, 20,
                             6,  -4, -3, 0,  6,  0,  -3, -1, -3, -4, -3, -1};
constexpr int kGauss3[] = {1, 2, 1, 2, 4, 2, 1, 2, 1};
constexpr int kGauss5[] = {2,  7,  12, 7,  2,  7,  31, 52, 31, 7,  12, 52, 127,
                           52, 12, 7,  31, 52, 31, 7,  2,  7,  12, 7,  2};
constexpr int kHighPass3[] = {-1, -1, -1, -1, 9, -1, -1, -1, -1};
constexpr int kHighPass5[] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 25,
                              -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
constexpr int kSharpen3[] = {-1, -1, -1, -1, 16, -1, -1, -1, -1};

// Indexed by the filter kind, so the order must match FixedFilter. The Gauss, high-pass and
// sharpening weights add up to their divisor (571 for the large Gauss), so an even area keeps its
// value; the Prewitt, Sobel and Laplace weights add up to 0 and turn an even area black.
constexpr std::array<Kernel, kFixedFilterCount> kKernels = {{
    {3, 1, kPrewittV},
    {3, 1, kPrewittH},
    {3, 1, kSobelV},
    {3, 1, kSobelH},
    {3, 1, kLaplace3},
    {5, 1, kLaplace5},
    {3, 16, kGauss3},
    {5, 571, kGauss5},
    {3, 1, kHighPass3},
    {5, 1, kHighPass5},
    {3, 8, kSharpen3},
}};

// The index inside 0..n-1 with the border reflected: -1 is 0, n is n - 1.
int reflect(int i, int n) {
    if (n == 1) return 0;
    // The pattern repeats after the picture and its mirror image. With n = 4 the period is 8: -1
    // becomes 7 and then 0, 4 becomes 3, and -6 becomes 2. Neighbourhoods larger than the picture
    // therefore stay inside it.
    const int period = 2 * n;
    i %= period;
    if (i < 0) i += period;
    return i < n ? i : period - 1 - i;
}

int channel(std::uint32_t pixel, int c) {
    return int((pixel >> (8 * c)) & 0xFF);
}

// The pixel made of three new colour bytes and the source's fourth byte.
std::uint32_t compose(const int colour[3], std::uint32_t source) {
    std::uint32_t pixel = source & 0xFF000000u;
    // Clamping matters because kernels with negative weights leave the byte range: -40 is stored
    // as 0, 300 as 255.
    for (int c = 0; c < 3; ++c)
        pixel |= std::uint32_t(std::clamp(colour[c], 0, 255)) << (8 * c);
    return pixel;
}

// Every pixel from the values of its neighbourhood (top-down picture coordinates).
template <class Combine>
ImagePtr over_Neighbourhood(const CImageBuffer& source, int columns, int rows, Combine combine) {
    const int w = source.width(), h = source.height();
    // An even size reaches one pixel further left and up: 4 columns cover x - 2 to x + 1.
    const int ax = columns / 2, ay = rows / 2;
    // A separate target is needed, because later positions must still read unfiltered neighbours.
    auto target = std::make_unique<CImageBuffer>(w, h);
    std::vector<std::uint32_t> window(static_cast<size_t>(columns) * rows);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The window fills row by row from the top, the same order as the kernel weights.
            size_t k = 0;
            for (int j = 0; j < rows; ++j)
                for (int i = 0; i < columns; ++i)
                    window[k++] = source.at(reflect(x - ax + i, w), reflect(y - ay + j, h));
            int colour[3];
            for (int c = 0; c < 3; ++c)
                colour[c] = combine(window, c);
            target->set(x, y, compose(colour, source.at(x, y)));
        }
    return target;
}

int rounded_Quotient(long sum, long divisor) {
    // Rounds to the nearest whole number, halves away from zero: 5 / 2 gives 3, -5 / 2 gives -3.
    return int(std::lround(double(sum) / double(divisor)));
}

}  // namespace

ImagePtr fixed_Filter(const CImageBuffer& source, int kind) {
    if (kind < 0 || kind >= kFixedFilterCount) return nullptr;
    const Kernel& kernel = kKernels[kind];
    return over_Neighbourhood(source, kernel.size, kernel.size,
                              [&](const std::vector<std::uint32_t>& window, int c) {
                                  long sum = 0;
                                  // With the 3x3 Laplace kernel, a pixel of 110 among neighbours
                                  // of 100 gives 8 * 110 - 800 = 80.
                                  for (size_t k = 0; k < window.size(); ++k)
                                      sum += long(kernel.weights[k]) * channel(window[k], c);
                                  return rounded_Quotient(sum, kernel.divisor);
                              });
}

ImagePtr neighbourhood_Filter(const CImageBuffer& source, Neighbourhood kind, int columns, int rows) {
    if (columns < 1 || rows < 1) return nullptr;
    std::vector<int> values(static_cast<size_t>(columns) * rows);
    return over_Neighbourhood(source, columns, rows, [&](const std::vector<std::uint32_t>& window, int c) {
        // The buffer is shared by all calls and nth_element() reorders it, so it is filled anew
        // for each channel.
        for (size_t k = 0; k < window.size(); ++k)
            values[k] = channel(window[k], c);
        switch (kind) {
            case Neighbourhood::Box: {
                long sum = 0;
                for (int v : values)
                    sum += v;
                return rounded_Quotient(sum, long(values.size()));
            }
            case Neighbourhood::Median: {
                // An even count takes the upper of the two middle values: 10, 20, 30, 40 gives 30.
                auto middle = values.begin() + values.size() / 2;
                std::nth_element(values.begin(), middle, values.end());
                return *middle;
            }
            case Neighbourhood::Minimum:
                return *std::min_element(values.begin(), values.end());
            case Neighbourhood::Maximum:
                return *std::max_element(values.begin(), values.end());
        }
        return 0;
    });
}

ImagePtr equalize(const CImageBuffer& source) {
    const int w = source.width(), h = source.height();
    const long total = long(w) * h;
    std::array<std::array<int, 256>, 3> lookup{};
    for (int c = 0; c < 3; ++c) {
        std::array<long, 256> histogram{};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ++histogram[channel(source.at(x, y), c)];
        // first becomes the pixel count of the smallest value present; subtracting it below maps
        // that value to 0.
        long cumulative = 0, first = 0;
        for (int v = 0; v < 256; ++v)
            if (histogram[v]) {
                first = histogram[v];
                break;
            }
        // Values 50, 50, 100, 200 give first = 2 and total = 4: 50 maps to 0, 100 to 255 / 2
        // rounded to 128, and 200 to 255. Entries below the smallest value come out negative, but
        // no pixel looks them up.
        for (int v = 0; v < 256; ++v) {
            cumulative += histogram[v];
            // One value alone keeps it: there is nothing to spread.
            lookup[c][v] = total == first ? v : rounded_Quotient((cumulative - first) * 255, total - first);
        }
    }
    auto target = std::make_unique<CImageBuffer>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t pixel = source.at(x, y);
            int colour[3];
            for (int c = 0; c < 3; ++c)
                colour[c] = std::max(0, lookup[c][channel(pixel, c)]);
            target->set(x, y, compose(colour, pixel));
        }
    return target;
}

}  // namespace viewers
