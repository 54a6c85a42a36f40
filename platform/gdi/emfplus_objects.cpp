/*
 * Turns the bytes of EMF+ records into the drawing layer's own paths, images, brushes, pens and
 * region nodes. One Reader is passed by reference through the nested calls, so fields must be read
 * in stored order: a pen ends by reading a brush, a texture brush reads an image, and a region
 * node reads paths and its own children. A read past the end leaves the Reader failed for good and
 * yields zeros, so several fields can be read before one ok() test. The shape builders at the
 * middle of the code take plain geometry and no Reader.
 */
#include "platform/gdi/emfplus_objects.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/emf.h"
#include "platform/gdi/wmf.h"
#include "platform/log/log.h"

namespace emfplus {

namespace {
auto objectLogger = tavlog::get_Logger("com.morav.gdi.emfplus");
}  // namespace

// Replaces NaN and infinity by zero, because one such value from a damaged record would spread
// through every sum, path and matrix built from it.
float finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

GpRectF read_Rect(Reader& r, bool compressed) {
    if (compressed) {
        // Separate declarators are evaluated left to right, which fixes the read order. As
        // arguments of one function call the four reads could run in any order and swap the
        // fields.
        const auto x = r.get<int16_t>(), y = r.get<int16_t>(), w = r.get<int16_t>(), h = r.get<int16_t>();
        return {float(x), float(y), float(w), float(h)};
    }
    const float x = finite(r.get<float>()), y = finite(r.get<float>()), w = finite(r.get<float>()),
                h = finite(r.get<float>());
    return {x, y, w, h};
}

namespace {
// A relative coordinate: 7 bits in one byte, or 15 bits in two (high bit set, big-endian).
int read_Relative(Reader& r) {
    // Bit 0x40 is the sign of the short form, bit 0x4000 that of the long one. The byte 0x7F gives
    // 127 - 128 = -1 and 0x3F gives 63; the bytes 0x81 0x00 give 256, and 0xFF 0xFF give 32767 -
    // 32768 = -1.
    const auto b = r.get<uint8_t>();
    if (!(b & 0x80)) return (b & 0x40) ? int(b) - 0x80 : int(b);
    const int v = ((b & 0x7F) << 8) | r.get<uint8_t>();
    return (v & 0x4000) ? v - 0x8000 : v;
}

}  // namespace

// The relative flag wins when both flags are set. Relative points are running sums starting from
// (0, 0), so the steps (5, 5) and (-2, 1) give the points (5, 5) and (3, 6).
std::vector<GpPointF> read_Points(Reader& r, uint32_t count, WORD flags) {
    std::vector<GpPointF> pts;
    // The smallest size of a point: a relative one takes at least one byte per coordinate, hence
    // the doubling in the test below. Ten relative points need at least 20 bytes, ten compressed
    // ones 40, ten float ones 80.
    const size_t each = (flags & kRelative) ? 1 : (flags & kCompressed) ? 4 : 8;
    if (!r.has(count, each * ((flags & kRelative) ? 2 : 1))) {
        // has() leaves the reader's state alone, so skipping one byte more than is left marks it
        // bad. Callers can then tell a failed read from a valid count of zero, which also returns
        // an empty vector.
        r.skip(r.left() + 1);
        return pts;
    }
    // The count comes from the data. It must pass the size test above first, or a few bytes could
    // ask for billions of points here.
    pts.reserve(count);
    float x = 0, y = 0;
    for (uint32_t i = 0; i < count && r.ok(); ++i) {
        if (flags & kRelative) {
            x += float(read_Relative(r));
            y += float(read_Relative(r));
            pts.push_back({x, y});
        } else if (flags & kCompressed) {
            const auto px = r.get<int16_t>(), py = r.get<int16_t>();
            pts.push_back({float(px), float(py)});
        } else {
            const float px = finite(r.get<float>()), py = finite(r.get<float>());
            pts.push_back({px, py});
        }
    }
    return pts;
}

// The six values are stored in the order cairo takes them: the x and y parts of the first axis,
// those of the second, then the translation. Truncated data gives zeros in the missing places, not
// an identity matrix, so callers need to look at ok().
cairo_matrix_t read_Matrix(Reader& r) {
    float v[6];
    for (float& f : v)
        f = finite(r.get<float>());
    cairo_matrix_t m;
    cairo_matrix_init(&m, v[0], v[1], v[2], v[3], v[4], v[5]);
    return m;
}

// Paths.
std::unique_ptr<GpPath> read_Path(Reader& r) {
    r.get<uint32_t>();  // version
    const auto count = r.get<uint32_t>();
    const auto flags = r.get<uint32_t>();
    // The limit of about 16.7 million points rejects an absurd count before anything is allocated
    // for it.
    if (!r.ok() || count > (1u << 24)) return nullptr;
    auto path = std::make_unique<GpPath>();
    // Keeps just the two coordinate flags; the run-length bit concerns the types and is tested on
    // the full flags below.
    const WORD pf = static_cast<WORD>(flags & (kCompressed | kRelative));
    auto pts = read_Points(r, count, pf);
    if (!r.ok() || pts.size() != count) return nullptr;
    std::vector<BYTE> types;
    types.reserve(count);
    // Run-length encoded types: a run's length (6 bits, with a bezier bit 0x80), then the type.
    if (flags & 0x2000) {
        while (types.size() < count && r.ok()) {
            const auto head = r.get<uint8_t>();
            const int n = head & 0x3F;
            auto t = r.get<uint8_t>();
            // The bezier bit overrides the kind of point but keeps the type's other bits, such as
            // the close mark. Head 0x83 with type 0x81 gives three points of type 0x83.
            if (head & 0x80) t = static_cast<uint8_t>((t & ~PathPointTypePathTypeMask) | PathPointTypeBezier);
            // A run longer than the points still missing is cut off, so types ends with exactly
            // count entries. A run of length zero adds nothing but still uses up two bytes, so the
            // outer loop ends when the data does.
            for (int i = 0; i < n && types.size() < count; ++i)
                types.push_back(t);
        }
    } else {
        for (uint32_t i = 0; i < count && r.ok(); ++i)
            types.push_back(r.get<uint8_t>());
    }
    if (!r.ok()) return nullptr;
    for (uint32_t i = 0; i < count; ++i) {
        BYTE t = types[i];
        // A figure has to begin with a start point, so the first type is forced to one whatever
        // the data says; its flag bits stay.
        if (i == 0) t = static_cast<BYTE>((t & ~PathPointTypePathTypeMask) | PathPointTypeStart);
        path->pts.push_back(pts[i]);
        path->types.push_back(t);
    }
    // Whatever is added to the path later begins a new figure instead of continuing the last one
    // read.
    path->startNew = true;
    return path;
}

// Three lines are enough: closing the figure draws the left edge back to the starting corner.
GpPath rect_Path(const GpRectF& b) {
    GpPath p;
    p.add(b.X, b.Y, PathPointTypeStart);
    p.line(b.X + b.Width, b.Y);
    p.line(b.X + b.Width, b.Y + b.Height);
    p.line(b.X, b.Y + b.Height);
    p.close();
    return p;
}

GpPath ellipse_Path(const GpRectF& b) {
    GpPath p;
    GdipAddPathArc(&p, b.X, b.Y, b.Width, b.Height, 0, 360);
    p.close();
    return p;
}

// The figure starts at the centre of the box, and the arc is joined to it by a line. Closing the
// figure adds the second radius.
GpPath pie_Path(const GpRectF& b, float start, float sweep) {
    GpPath p;
    p.add(b.X + b.Width / 2, b.Y + b.Height / 2, PathPointTypeStart);
    // Without this the arc would open a figure of its own, and the centre would be left out of the
    // outline.
    p.startNew = false;
    GdipAddPathArc(&p, b.X, b.Y, b.Width, b.Height, start, sweep);
    p.close();
    return p;
}

// Segment i runs from point i to point i + 1, with control points taken from the neighbours on
// both sides. Fewer than two points, or a first segment past the end, give an empty path.
GpPath curve_Path(const std::vector<GpPointF>& pts, float tension, bool closed, size_t first,
                  size_t segments) {
    GpPath p;
    const size_t n = pts.size();
    if (n < 2) return p;
    // With tension 0.5, k is 1/6. For open points at x = 0, 30 and 60, the first segment has its
    // controls at 0 + (30 - 0) / 6 = 5 and 30 - (60 - 0) / 6 = 20.
    const float k = tension / 3.0f;
    // Finds neighbours beyond the ends: a closed curve wraps round, so index -1 is the last point,
    // while an open one repeats its end point. Adding n before the second modulo is needed because
    // % keeps the sign of a negative index.
    auto at = [&](long i) -> GpPointF {
        if (closed) return pts[static_cast<size_t>((i % long(n) + long(n)) % long(n))];
        return pts[static_cast<size_t>(std::clamp<long>(i, 0, long(n) - 1))];
    };
    const size_t total = closed ? n : n - 1;
    // Segments is cut to total before the addition, since its default SIZE_MAX would overflow with
    // a non-zero first. Five open points have 4 segments; first 1 and segments 2 give last = 3, so
    // segments 1 and 2 are drawn.
    const size_t last = std::min(total, first + std::min(segments, total));
    if (first >= last) return p;
    const GpPointF s = at(long(first));
    p.add(s.X, s.Y, PathPointTypeStart);
    for (size_t i = first; i < last; ++i) {
        const GpPointF p0 = at(long(i) - 1), p1 = at(long(i)), p2 = at(long(i) + 1), p3 = at(long(i) + 2);
        p.add(p1.X + k * (p2.X - p0.X), p1.Y + k * (p2.Y - p0.Y), PathPointTypeBezier);
        p.add(p2.X - k * (p3.X - p1.X), p2.Y - k * (p3.Y - p1.Y), PathPointTypeBezier);
        p.add(p2.X, p2.Y, PathPointTypeBezier);
    }
    if (closed) p.close();
    return p;
}

GpPath lines_Path(const std::vector<GpPointF>& pts, bool closed) {
    GpPath p;
    for (size_t i = 0; i < pts.size(); ++i)
        p.add(pts[i].X, pts[i].Y, i ? PathPointTypeLine : PathPointTypeStart);
    if (closed) p.close();
    return p;
}

// Images.
namespace {
// Cairo's read callback, fed from the Reader given as closure. Too few bytes are reported as a
// status and do not mark the Reader bad; the error shows up in the surface's status, which
// bitmap_From_Surface tests.
cairo_status_t read_Png(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (r->left() < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->here(), length);
    r->skip(length);
    return CAIRO_STATUS_SUCCESS;
}

// Repaints the surface as ARGB32, because cairo's PNG loader may return another format, while the
// bitmap is created as premultiplied 32-bit ARGB. The source surface stays the caller's to
// destroy, also when null is returned.
GpImage* bitmap_From_Surface(cairo_surface_t* s) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                                      cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(img);
    cairo_set_source_surface(cr, s, 0, 0);
    // The source operator replaces the pixels together with their alpha instead of blending them
    // over the new surface.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(img);
    GpBitmap* bm = nullptr;
    GdipCreateBitmapFromScan0(cairo_image_surface_get_width(img), cairo_image_surface_get_height(img),
                              cairo_image_surface_get_stride(img), PixelFormat32bppPARGB,
                              cairo_image_surface_get_data(img), &bm);
    cairo_surface_destroy(img);
    return bm;
}

}  // namespace

// Returns a new image that the caller has to dispose of, or null. For raw bitmaps and metafiles
// the Reader stays at the start of the image's bytes, so further fields cannot be read straight
// after the call.
GpImage* read_Image(Reader& r) {
    r.get<uint32_t>();  // version
    const auto type = r.get<uint32_t>();
    if (type == 1) {  // bitmap
        const auto w = r.get<int32_t>(), h = r.get<int32_t>(), stride = r.get<int32_t>();
        const auto format = r.get<uint32_t>(), kind = r.get<uint32_t>();
        if (!r.ok()) return nullptr;
        if (kind == 1) {  // compressed: PNG is read, other formats are not
            cairo_surface_t* s = cairo_image_surface_create_from_png_stream(read_Png, &r);
            GpImage* image = bitmap_From_Surface(s);
            cairo_surface_destroy(s);
            if (!image)
                TAV_LOG_INFO(objectLogger, "EMF+ image in a compressed format that is not PNG skipped");
            return image;
        }
        const bool known = format == PixelFormat24bppRGB || format == PixelFormat32bppRGB ||
                           format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB;
        // Bits 8 to 15 of a GDI+ pixel format hold its bits per pixel. A 24-bit format gives 24 /
        // 8 = 3 bytes, so a width of 10 needs a stride of at least 30. The signs are tested first
        // because the casts to size_t would turn negative values into huge ones.
        if (!known || w <= 0 || h <= 0 || stride <= 0 || w > 0x8000 || h > 0x8000 ||
            static_cast<size_t>(stride) < static_cast<size_t>(w) * ((format >> 8 & 0xFF) / 8) ||
            !r.has(static_cast<size_t>(h), static_cast<size_t>(stride))) {
            TAV_LOG_INFO(objectLogger, "EMF+ bitmap of format " << format << " skipped");
            return nullptr;
        }
        std::vector<BYTE> pixels(r.here(), r.here() + static_cast<size_t>(h) * stride);
        GpBitmap* bm = nullptr;
        if (GdipCreateBitmapFromScan0(w, h, stride, format, pixels.data(), &bm) != Ok) return nullptr;
        return bm;
    }
    if (type == 2) {  // metafile
        const auto kind = r.get<uint32_t>(), size = r.get<uint32_t>();
        if (!r.ok() || size > r.left() || kind < 1 || kind > 5) {
            TAV_LOG_INFO(objectLogger, "EMF+ metafile image of kind " << kind << " skipped");
            return nullptr;
        }
        HENHMETAFILE emf = nullptr;
        if (kind >= 3) {
            emf = SetEnhMetaFileBits(size, r.here());
        } else if (kind == 1) {
            emf = SetWinMetaFileBits(size, r.here(), nullptr, nullptr);
        } else if (size > 22) {
            // A placeable Windows metafile: its box, in the logical units its records draw in, is the frame;
            // one logical unit stands for one pixel of the reference device the enhanced metafile gets.
            int16_t box[4];
            std::memcpy(box, r.here() + 6, 8);
            HDC screen = GetDC(nullptr);
            const double perMmX =
                double(GetDeviceCaps(screen, HORZRES)) / std::max(1, GetDeviceCaps(screen, HORZSIZE));
            const double perMmY =
                double(GetDeviceCaps(screen, VERTRES)) / std::max(1, GetDeviceCaps(screen, VERTSIZE));
            ReleaseDC(nullptr, screen);
            // The extents are in hundredths of a millimetre, as MM_ANISOTROPIC expects. On a
            // screen of 4 pixels per millimetre, a box 200 units wide gives 200 * 100 / 4 = 5000,
            // which is 50 mm.
            const METAFILEPICT picture{
                MM_ANISOTROPIC, static_cast<LONG>(std::lround((box[2] - box[0]) * 100 / perMmX)),
                static_cast<LONG>(std::lround((box[3] - box[1]) * 100 / perMmY)), nullptr};
            // GDI+ pads the 22-byte header to 24; the Windows header behind it starts with type 1 or 2 and
            // size 9.
            auto wmf_At = [&](size_t at) {
                return r.left() > at + 4 && (r.here()[at] == 1 || r.here()[at] == 2) &&
                       r.here()[at + 1] == 0 && r.here()[at + 2] == 9 && r.here()[at + 3] == 0;
            };
            // The size counts the Windows metafile without the header before it.
            const size_t at = wmf_At(22) ? 22 : wmf_At(24) ? 24 : 22;
            const size_t length = std::min<size_t>(r.left() - at, size);
            emf = SetWinMetaFileBits(static_cast<UINT>(length), r.here() + at, nullptr, &picture);
        }
        if (!emf) return nullptr;
        GpMetafile* m = nullptr;
        // TRUE hands the handle over to the new metafile, so it is deleted here just when the
        // creation fails.
        if (GdipCreateMetafileFromEmf(emf, TRUE, &m) != Ok) {
            DeleteEnhMetaFile(emf);
            return nullptr;
        }
        return m;
    }
    return nullptr;
}

// Brushes.
GpBrush* read_Brush(Reader& r) {
    r.get<uint32_t>();  // version
    const auto type = r.get<uint32_t>();
    switch (type) {
        case BrushTypeSolidColor: {
            auto* b = new GpSolidFill();
            b->color = read_Color(r);
            return b;
        }
        case BrushTypeHatchFill: {
            auto* b = new GpHatch();
            // The layer draws the six line hatches; the percent and pattern styles become a cross.
            const auto style = r.get<uint32_t>();
            b->style = style <= HatchStyleDiagonalCross ? static_cast<HatchStyle>(style) : HatchStyleCross;
            b->fore = read_Color(r);
            b->back = read_Color(r);
            return b;
        }
        case BrushTypeTextureFill: {
            const auto flags = r.get<uint32_t>();
            const auto wrap = r.get<int32_t>();
            cairo_matrix_t m;
            cairo_matrix_init_identity(&m);
            // The matrix is stored only if its flag is set, and it has to be consumed before the
            // image that follows it.
            if (flags & 0x02) m = read_Matrix(r);
            GpImage* image = read_Image(r);
            if (!image) return nullptr;
            GpTexture* t = nullptr;
            GdipCreateTexture(image, static_cast<GpWrapMode>(std::clamp(wrap, 0, 4)), &t);
            GdipDisposeImage(image);
            if (t) t->transform = m;
            return t;
        }
        case BrushTypeLinearGradient: {
            r.get<uint32_t>();  // flags
            const auto wrap = r.get<int32_t>();
            const GpRectF rc = read_Rect(r, false);
            const ARGB c1 = read_Color(r), c2 = read_Color(r);
            // Rounding could leave a thin rectangle empty, and GDI+ refuses a gradient over an
            // empty one. A width of 0.3 rounds to 0 and becomes 1.
            const GpRect ri{static_cast<INT>(std::lround(rc.X)), static_cast<INT>(std::lround(rc.Y)),
                            std::max(1, static_cast<INT>(std::lround(rc.Width))),
                            std::max(1, static_cast<INT>(std::lround(rc.Height)))};
            GpLineGradient* b = nullptr;
            GdipCreateLineBrushFromRectI(&ri, c1, c2, LinearGradientModeHorizontal,
                                         static_cast<GpWrapMode>(std::clamp(wrap, 0, 4)), &b);
            return b;
        }
        case BrushTypePathGradient: {
            // The centre colour over the boundary: drawn as a plain fill of the mean colour of both.
            r.get<uint32_t>();  // flags
            r.get<int32_t>();   // wrap
            const ARGB centre = read_Color(r);
            r.get<float>(), r.get<float>();
            const auto n = r.get<uint32_t>();
            ARGB surround = centre;
            // Just the first boundary colour counts. If there is none, or the list does not fit in
            // the data, the centre colour is averaged with itself and stays as it is.
            if (n > 0 && r.has(n, 4)) surround = read_Color(r);
            // Averages one 8-bit channel and puts it back in place: 0xFF and 0x01 give 256 / 2 =
            // 128. Working by channel keeps a carry from reaching the next one.
            auto mix = [&](int shift) {
                return ((((centre >> shift) & 0xFF) + ((surround >> shift) & 0xFF)) / 2) << shift;
            };
            auto* b = new GpSolidFill();
            b->color = mix(24) | mix(16) | mix(8) | mix(0);
            return b;
        }
        default:
            TAV_LOG_INFO(objectLogger, "EMF+ brush of type " << type << " skipped");
            return nullptr;
    }
}

// The optional fields follow in the order of their flag bits. Even a field this layer has no use
// for must be consumed, or the later ones and the brush would be read from the wrong place.
GpPen* read_Pen(Reader& r) {
    r.get<uint32_t>();  // version
    r.get<uint32_t>();  // type
    const auto flags = r.get<uint32_t>();
    const auto unit = r.get<uint32_t>();
    auto pen = std::make_unique<GpPen>();
    pen->width = std::max(0.0f, finite(r.get<float>()));
    pen->unit = unit <= UnitMillimeter ? static_cast<GpUnit>(unit) : UnitWorld;
    if (flags & 0x0001) read_Matrix(r);
    if (flags & 0x0002) pen->startCap = static_cast<GpLineCap>(std::clamp(r.get<int32_t>(), 0, 3));
    if (flags & 0x0004) pen->endCap = static_cast<GpLineCap>(std::clamp(r.get<int32_t>(), 0, 3));
    if (flags & 0x0008) pen->join = static_cast<GpLineJoin>(std::clamp(r.get<int32_t>(), 0, 3));
    if (flags & 0x0010) pen->miter = finite(r.get<float>());
    if (flags & 0x0020) pen->dash = static_cast<GpDashStyle>(std::clamp(r.get<int32_t>(), 0, 5));
    if (flags & 0x0040) pen->dashCap = static_cast<GpDashCap>(r.get<int32_t>() == 2 ? 2 : 0);
    if (flags & 0x0080) r.get<float>();  // dash offset
    if (flags & 0x0100) {
        const auto n = r.get<uint32_t>();
        // Tested before the loop, so that a false count cannot grow the vector beyond what the
        // data holds.
        if (!r.has(n, 4)) return nullptr;
        std::vector<REAL> dashes;
        for (uint32_t i = 0; i < n; ++i)
            dashes.push_back(std::max(0.0f, finite(r.get<float>())));
        // A list of dashes overrides the style read above; an empty list leaves that style in
        // force.
        if (!dashes.empty()) {
            pen->dashes = dashes;
            pen->dash = DashStyleCustom;
        }
    }
    if (flags & 0x0200) r.get<int32_t>();  // alignment
    if (flags & 0x0400) {
        const auto n = r.get<uint32_t>();
        if (!r.skip(static_cast<size_t>(n) * 4)) return nullptr;
    }
    if (flags & 0x0800) r.skip(r.get<uint32_t>());  // custom start cap
    if (flags & 0x1000) r.skip(r.get<uint32_t>());  // custom end cap
    if (!r.ok()) return nullptr;
    GpBrush* brush = read_Brush(r);
    // A solid brush is reduced to the pen's colour and deleted. Another kind is stored in the pen,
    // and a null brush leaves the pen with its default colour instead of failing it.
    if (auto* solid = dynamic_cast<GpSolidFill*>(brush); solid && brush->type == BrushTypeSolidColor) {
        pen->color = solid->color;
        delete brush;
    } else if (brush) {
        pen->brush = brush;
    }
    return pen.release();
}

// Reads a tree in prefix order: a combining node is followed by its left subtree, then its right
// one. The depth limit keeps nested data from exhausting the stack, and a failure in a child makes
// its parents null too.
RegionNodePtr read_RegionNode(Reader& r, int depth) {
    if (depth > 64 || !r.ok()) return nullptr;
    const auto type = r.get<uint32_t>();
    auto node = std::make_shared<RegionNode>();
    switch (type) {
        case 0x10000000: {  // rectangle
            const GpRectF b = read_Rect(r, false);
            node->kind = RegionNode::Shape;
            node->path = rect_Path(b);
            return node;
        }
        case 0x10000001: {  // path
            const auto size = r.get<uint32_t>();
            if (size > r.left()) return nullptr;
            // The path gets a reader of its own, bounded by its stored size. The outer reader
            // skips the whole block, so the next node is found even if the path leaves bytes
            // unread.
            Reader sub(r.here(), size);
            r.skip(size);
            auto path = read_Path(sub);
            if (!path) return nullptr;
            node->kind = RegionNode::Shape;
            node->path = *path;
            return node;
        }
        case 0x10000002:
            node->kind = RegionNode::Empty;
            return node;
        case 0x10000003:
            node->kind = RegionNode::Infinite;
            return node;
        default: {
            static constexpr CombineMode modes[] = {CombineModeIntersect, CombineModeUnion, CombineModeXor,
                                                    CombineModeExclude, CombineModeComplement};
            // Types 1 to 5 index the table above, so 4 gives CombineModeExclude. A type read past
            // the end is zero and is rejected here.
            if (type < 1 || type > 5) return nullptr;
            auto a = read_RegionNode(r, depth + 1);
            // The right child starts where the left one ended, so it is not read if the left one
            // failed.
            auto b = a ? read_RegionNode(r, depth + 1) : nullptr;
            if (!b) return nullptr;
            return region_Combine(a, b, modes[type - 1]);
        }
    }
}

}  // namespace emfplus
