/*
 * Smooths one-byte pixels with a recursive filter whose cost per pixel does not depend on the
 * strength. Each line is filtered once forwards and once backwards, and the sum of both passes
 * replaces it; columns go first and rows then work on their result. The port version makes sure
 * that the filter runs on a picture of one byte a pixel, through a working picture if the output
 * has larger pixels.
 */
#include "Addinyard/suites/GaussianBlur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace addinyard {

namespace {

struct Coefficients {
    float a0, a1, a2, a3, b1, b2, ke2;
};

Coefficients coefficients(float alpha) {
    const float e = std::exp(-alpha);
    // k scales the two passes so that together they have a gain of 1: an even area keeps its
    // level.
    const float k = (1 - e) * (1 - e) / (1 + 2 * alpha * e - e * e);
    return {k, k * e * (alpha - 1), k * e * (alpha + 1), -k * e * e, 2 * e, -e * e, k * e * e};
}

// One line of n >= 3 values, read and written through the accessor.
template <class Access>
void smooth_Line(const Coefficients& c, int n, std::vector<float>& x, std::vector<float>& y1,
                 std::vector<float>& y2, Access at) {
    for (int i = 0; i < n; ++i)
        x[i] = at(i);
    y1[0] = c.a0 * x[0];
    y1[1] = c.a0 * x[1] + c.a1 * x[0] + c.b1 * y1[0];
    for (int i = 2; i < n; ++i)
        y1[i] = c.a0 * x[i] + c.a1 * x[i - 1] + c.b1 * y1[i - 1] + c.b2 * y1[i - 2];
    y2[n - 1] = 0;
    y2[n - 2] = c.ke2 * x[n - 1];
    // The backward pass starts from the value after i, because y1 already counts x[i] itself.
    for (int i = n - 3; i >= 0; --i)
        y2[i] = c.a2 * x[i + 1] + c.a3 * x[i + 2] + c.b1 * y2[i + 1] + c.b2 * y2[i + 2];
    // Truncated toward zero; the byte keeps the low 8 bits.
    for (int i = 0; i < n; ++i)
        at(i) = static_cast<std::uint8_t>(static_cast<int>(y1[i] + y2[i]));
}

// The byte as a float on reading, the byte itself on writing.
struct ByteRef {
    std::uint8_t& byte;
    operator float() const { return byte; }
    ByteRef& operator=(std::uint8_t value) {
        byte = value;
        return *this;
    }
};

}  // namespace

void gaussian_Blur(PortImage& image, int width, int height, std::int32_t strength) {
    width = std::min(width, image.width);
    height = std::min(height, image.height);
    if (strength <= 0 || width <= 0 || height <= 0) return;
    // A larger strength gives a smaller alpha and a wider blur: 1048576 gives 1, 4194304 gives
    // 0.5.
    const Coefficients c = coefficients(std::sqrt(1048576.0f / float(strength)));
    const int longest = std::max(width, height);
    std::vector<float> x(longest), y1(longest), y2(longest);
    if (height >= 3)
        for (int column = 0; column < width; ++column)
            smooth_Line(c, height, x, y1, y2, [&](int i) { return ByteRef{image.rows[i][column]}; });
    if (width >= 3)
        for (int row = 0; row < height; ++row)
            smooth_Line(c, width, x, y1, y2, [&](int i) { return ByteRef{image.rows[row][i]}; });
}

void apply_GaussianBlur(const ChannelPort& input, ChannelPort& output, std::int32_t strength) {
    const PortImage& in = *input.image;
    if (output.image->bytes_PerPixel() == 1) {
        copy_Port(input, output);
        gaussian_Blur(*output.image, in.width, in.height, strength);
        return;
    }
    // gaussian_Blur takes byte x of a row as pixel x, so wider pixels need a one-byte working
    // copy. Only the port's own byte of the output is then written.
    OwnedImage working(in.width, in.height, 8);
    ChannelPort workingPort{&working, 0, nullptr};
    copy_Port(input, workingPort);
    gaussian_Blur(working, in.width, in.height, strength);
    copy_Port(workingPort, output);
}

}  // namespace addinyard
