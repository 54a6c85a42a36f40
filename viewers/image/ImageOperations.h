// The geometric picture operations of the viewer: quarter turns, rotation about the centre, mirroring,
// shear, affine warp, resizing and cropping. Each makes a new picture and leaves its source alone; values
// the operation cannot work with give null (nothing to push).
//
// Rotation, shear and the affine warp work in the picture's memory coordinates (x to the right, row 0 at
// the bottom), sample with cubic interpolation, and leave what no source pixel covers at 0.
#pragma once

#include "platform/win/types.h"
#include "viewers/image/CImageBuffer.h"

namespace viewers {

// The mirror axes: about the horizontal axis (top and bottom exchanged), about the vertical axis (left and
// right exchanged), both.
inline constexpr int kMirrorTopBottom = 0, kMirrorLeftRight = 1, kMirrorBoth = -1;

// The 2 x 3 coefficients: x' = c[0][0] x + c[0][1] y + c[0][2], y' = c[1][0] x + c[1][1] y + c[1][2].
using AffineMatrix = double[2][3];

ImagePtr turn_Clockwise(const CImageBuffer& source);
ImagePtr turn_CounterClockwise(const CImageBuffer& source);
// Turns the picture about its centre by the angle in degrees, counter-clockwise for positive angles; the
// picture keeps its size.
ImagePtr rotate(const CImageBuffer& source, double degrees);
// Null for an axis other than the three above.
ImagePtr mirror(const CImageBuffer& source, int axis);
// x' = x + xShear y + xShift, y' = y + yShear x + yShift; null when that map cannot be inverted.
ImagePtr shear(const CImageBuffer& source, double xShear, double yShear, double xShift, double yShift);
// Null when the linear part cannot be inverted.
ImagePtr warp_Affine(const CImageBuffer& source, const AffineMatrix& matrix);
// Null for a size below 1.
ImagePtr resize(const CImageBuffer& source, int width, int height);
// The region in picture coordinates (y from the top), clamped to the picture; null when nothing is left.
ImagePtr crop(const CImageBuffer& source, RECT region);

}  // namespace viewers
