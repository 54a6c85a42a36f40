// Reading EMF+ objects and record data: the little-endian reader over a record's bytes, the point, rectangle
// and matrix fields, and the objects of the object table (brushes, pens, paths, regions, images) as the
// GDI+ layer's own objects. Private to platform_gdi.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/gdiplus_internal.h"

namespace emfplus {

// Record flags.
constexpr WORD kColorBrush = 0x8000;   // S: the brush id is a colour
constexpr WORD kCompressed = 0x4000;   // C: coordinates as 16-bit integers
constexpr WORD kRelative = 0x0800;     // P: coordinates relative, 7 or 15 bits each
constexpr WORD kClosedLines = 0x2000;  // L of DrawLines, W of FillClosedCurve
constexpr WORD kAppend = 0x2000;       // A of the transform records
constexpr WORD kContinued = 0x8000;    // C of Object

// Reads little-endian fields of a record's data; a read past the end yields zeros and marks the reader bad.
class Reader {
public:
    Reader(const BYTE* p, size_t n) : p_(p), n_(n) {}
    bool ok() const { return ok_; }
    size_t left() const { return n_ - off_; }
    const BYTE* here() const { return p_ + off_; }
    template <class T>
    T get() {
        T v{};
        if (n_ - off_ < sizeof(T)) {
            ok_ = false;
            off_ = n_;
            return v;
        }
        std::memcpy(&v, p_ + off_, sizeof(T));
        off_ += sizeof(T);
        return v;
    }
    bool skip(size_t k) {
        if (n_ - off_ < k) {
            ok_ = false;
            off_ = n_;
            return false;
        }
        off_ += k;
        return true;
    }
    // Whether count items of size bytes each are still there.
    bool has(size_t count, size_t size) const { return size == 0 || count <= left() / size; }

private:
    const BYTE* p_;
    size_t n_, off_ = 0;
    bool ok_ = true;
};

float finite(float v);
GpRectF read_Rect(Reader& r, bool compressed);
// Points as the flags store them: floats, 16-bit integers or relative 7/15-bit steps.
std::vector<GpPointF> read_Points(Reader& r, uint32_t count, WORD flags);
cairo_matrix_t read_Matrix(Reader& r);
inline ARGB read_Color(Reader& r) {
    return r.get<uint32_t>();
}
// The objects; null where the data is broken or of a kind this layer does not draw (logged).
std::unique_ptr<GpPath> read_Path(Reader& r);
GpImage* read_Image(Reader& r);
GpBrush* read_Brush(Reader& r);
GpPen* read_Pen(Reader& r);
RegionNodePtr read_RegionNode(Reader& r, int depth);

// Shapes of the drawing records as paths.
GpPath rect_Path(const GpRectF& b);
GpPath ellipse_Path(const GpRectF& b);
GpPath pie_Path(const GpRectF& b, float start, float sweep);
// A cardinal spline through the points as beziers (tension 0 gives straight lines).
GpPath curve_Path(const std::vector<GpPointF>& pts, float tension, bool closed, size_t first = 0,
                  size_t segments = SIZE_MAX);
GpPath lines_Path(const std::vector<GpPointF>& pts, bool closed);

}  // namespace emfplus
