/*
 * Makes transformed copies of a picture in two ways. Quarter turns, mirroring and cropping move
 * whole pixels with at() and set(), whose y counts from the top. Rotation, shearing, affine maps
 * and resizing give warp() an inverse map from target to source, and sample() interpolates there.
 * Those maps work on memory rows, so their y grows upwards, which decides the sense of angles and
 * shifts.
 */
#include "viewers/image/ImageOperations.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace viewers {

namespace {

// Catmull-Rom weights of the four samples around a fraction t of the way from the second to the third.
void cubic_Weights(double t, double w[4]) {
    // The weights add up to 1: t = 0 gives 0, 1, 0, 0, and t = 0.5 gives -0.0625, 0.5625, 0.5625,
    // -0.0625.
    const double t2 = t * t, t3 = t2 * t;
    w[0] = -0.5 * t3 + t2 - 0.5 * t;
    w[1] = 1.5 * t3 - 2.5 * t2 + 1.0;
    w[2] = -1.5 * t3 + 2.0 * t2 + 0.5 * t;
    w[3] = 0.5 * t3 - 0.5 * t2;
}

// Positions within this of a whole pixel take that pixel as it is, so turns by whole quarters and
// resizing to the same size copy exactly.
constexpr double kSnap = 1e-6;

// The picture sampled at a point of memory coordinates (pixel centres at whole numbers); false outside.
bool sample(const CImageBuffer& image, double x, double y, std::uint32_t& pixel) {
    const int w = image.width(), h = image.height();
    // Each pixel reaches half a unit around its centre, so a width of 4 covers -0.5 to 3.5.
    if (x < -0.5 || y < -0.5 || x > w - 0.5 || y > h - 0.5) return false;
    const double rx = std::round(x), ry = std::round(y);
    const bool exactX = std::abs(x - rx) < kSnap, exactY = std::abs(y - ry) < kSnap;
    if (exactX && exactY) {
        pixel = image.at_Row(std::clamp(int(rx), 0, w - 1), std::clamp(int(ry), 0, h - 1));
        return true;
    }
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    double wx[4], wy[4];
    cubic_Weights(exactX ? 0.0 : x - x0, wx);
    cubic_Weights(exactY ? 0.0 : y - y0, wy);
    // A snapped axis starts from the rounded position, not the floor: 2.9999999 floors to 2 but
    // means pixel 3. Its fraction of 0 then leaves that pixel as the axis's one contributor.
    const int bx = exactX ? int(rx) : x0, by = exactY ? int(ry) : y0;
    double sum[4] = {};
    for (int j = 0; j < 4; ++j) {
        // Samples beyond the border repeat the edge row; the columns below do the same.
        const int row = std::clamp(by - 1 + j, 0, h - 1);
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t p = image.at_Row(std::clamp(bx - 1 + i, 0, w - 1), row);
            const double weight = wx[i] * wy[j];
            for (int c = 0; c < 4; ++c)
                sum[c] += weight * double((p >> (8 * c)) & 0xFF);
        }
    }
    pixel = 0;
    // Negative weights can overshoot at sharp edges, hence the clamp. The fourth byte is
    // interpolated like the colours.
    for (int c = 0; c < 4; ++c)
        pixel |= std::uint32_t(std::clamp(std::lround(sum[c]), 0L, 255L)) << (8 * c);
    return true;
}

// Every destination pixel from the source point the inverse map gives; uncovered pixels stay 0.
template <class InverseMap>
ImagePtr warp(const CImageBuffer& source, int width, int height, InverseMap inverse) {
    // Going from target to source gives each target pixel one lookup, so enlarging leaves no
    // holes.
    auto target = std::make_unique<CImageBuffer>(width, height);
    target->clear();
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x) {
            double sx, sy;
            inverse(double(x), double(row), sx, sy);
            std::uint32_t pixel;
            if (sample(source, sx, sy, pixel)) target->set_Row(x, row, pixel);
        }
    return target;
}

}  // namespace

// Width and height change places. In a 3 x 2 picture the bottom-left pixel (0, 1) lands at the top
// left (0, 0).
ImagePtr turn_Clockwise(const CImageBuffer& source) {
    const int w = source.width(), h = source.height();
    auto target = std::make_unique<CImageBuffer>(h, w);
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x)
            target->set(x, y, source.at(y, h - 1 - x));
    return target;
}

// Here the source's top-right pixel becomes the top-left one.
ImagePtr turn_CounterClockwise(const CImageBuffer& source) {
    const int w = source.width(), h = source.height();
    auto target = std::make_unique<CImageBuffer>(h, w);
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < h; ++x)
            target->set(x, y, source.at(w - 1 - y, x));
    return target;
}

// Positive angles turn the picture counterclockwise, since y grows upwards here. The size is kept,
// so corners turned out of the frame are lost and uncovered ones are 0.
ImagePtr rotate(const CImageBuffer& source, double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(radians), s = std::sin(radians);
    // The centre lies between pixel centres for even sizes: a width of 5 gives 2, a width of 4
    // gives 1.5.
    const double cx = (source.width() - 1) / 2.0, cy = (source.height() - 1) / 2.0;
    return warp(source, source.width(), source.height(), [&](double x, double y, double& sx, double& sy) {
        const double dx = x - cx, dy = y - cy;
        sx = cx + c * dx + s * dy;
        sy = cy - s * dx + c * dy;
    });
}

ImagePtr mirror(const CImageBuffer& source, int axis) {
    if (axis != kMirrorTopBottom && axis != kMirrorLeftRight && axis != kMirrorBoth) return nullptr;
    const int w = source.width(), h = source.height();
    // Mirroring both ways sets both flags, as each one excludes just the other single axis.
    const bool leftRight = axis != kMirrorTopBottom, topBottom = axis != kMirrorLeftRight;
    auto target = std::make_unique<CImageBuffer>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            target->set(x, y, source.at(leftRight ? w - 1 - x : x, topBottom ? h - 1 - y : y));
    return target;
}

// A point moves to x + xShear * y + xShift and yShear * x + y + yShift. Shears whose product is 1
// collapse the picture to a line and give null.
ImagePtr shear(const CImageBuffer& source, double xShear, double yShear, double xShift, double yShift) {
    const AffineMatrix matrix = {{1.0, xShear, xShift}, {yShear, 1.0, yShift}};
    return warp_Affine(source, matrix);
}

ImagePtr warp_Affine(const CImageBuffer& source, const AffineMatrix& m) {
    // The matrix maps source to target, so it has to be inverted; a determinant near 0 or not
    // finite gives null. With m = {{2, 0, 10}, {0, 1, 0}}, target x 30 reads source x (30 - 10) /
    // 2 = 10.
    const double det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    if (!std::isfinite(det) || std::abs(det) < 1e-12) return nullptr;
    return warp(source, source.width(), source.height(), [&](double x, double y, double& sx, double& sy) {
        const double dx = x - m[0][2], dy = y - m[1][2];
        sx = (m[1][1] * dx - m[0][1] * dy) / det;
        sy = (-m[1][0] * dx + m[0][0] * dy) / det;
    });
}

ImagePtr resize(const CImageBuffer& source, int width, int height) {
    if (width < 1 || height < 1) return nullptr;
    const double fx = double(source.width()) / width, fy = double(source.height()) / height;
    return warp(source, width, height, [&](double x, double y, double& sx, double& sy) {
        // The halves line up pixel edges instead of centres: from 4 to 2 columns, targets 0 and 1
        // read 0.5 and 2.5. At equal size each x maps to itself.
        sx = (x + 0.5) * fx - 0.5;
        sy = (y + 0.5) * fy - 0.5;
    });
}

ImagePtr crop(const CImageBuffer& source, RECT region) {
    const int w = source.width(), h = source.height();
    // right and bottom are exclusive, and their lower limits are left and top, so a reversed
    // region becomes empty and gives null. In a picture 100 wide, 90 to 120 keeps 10 columns.
    const int left = std::clamp<int>(region.left, 0, w), right = std::clamp<int>(region.right, left, w);
    const int top = std::clamp<int>(region.top, 0, h), bottom = std::clamp<int>(region.bottom, top, h);
    if (right == left || bottom == top) return nullptr;
    auto target = std::make_unique<CImageBuffer>(right - left, bottom - top);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            target->set(x - left, y - top, source.at(x, y));
    return target;
}

}  // namespace viewers
