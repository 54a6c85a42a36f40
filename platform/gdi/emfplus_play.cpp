// The EMF+ record player: a metafile that carries EMF+ records in its comments is drawn from those records
// through the GDI+ layer; its plain records are played only where an EMF+ GetDC record hands the drawing to
// GDI. A metafile without EMF+ records is played as PlayEnhMetaFile plays it.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/emf.h"
#include "platform/gdi/gdiplus_internal.h"
#include "platform/gdi/wmf.h"
#include "platform/log/log.h"

namespace {

auto logger = tavlog::get_Logger("com.morav.gdi.emfplus");

constexpr DWORD kEmfPlusSignature = 0x2B464D45;  // "EMF+"
constexpr size_t kMaxObjectBytes = 64u << 20;
constexpr int kMaxDepth = 6;  // metafiles drawn inside metafiles
thread_local int playDepth = 0;

namespace rec {
constexpr WORD Header = 0x4001, EndOfFile = 0x4002, Comment = 0x4003, GetDC = 0x4004,
               MultiFormatStart = 0x4005, MultiFormatSection = 0x4006, MultiFormatEnd = 0x4007,
               Object = 0x4008, Clear = 0x4009, FillRects = 0x400A, DrawRects = 0x400B, FillPolygon = 0x400C,
               DrawLines = 0x400D, FillEllipse = 0x400E, DrawEllipse = 0x400F, FillPie = 0x4010,
               DrawPie = 0x4011, DrawArc = 0x4012, FillRegion = 0x4013, FillPath = 0x4014, DrawPath = 0x4015,
               FillClosedCurve = 0x4016, DrawClosedCurve = 0x4017, DrawCurve = 0x4018, DrawBeziers = 0x4019,
               DrawImage = 0x401A, DrawImagePoints = 0x401B, DrawString = 0x401C, SetRenderingOrigin = 0x401D,
               SetAntiAliasMode = 0x401E, SetTextRenderingHint = 0x401F, SetTextContrast = 0x4020,
               SetInterpolationMode = 0x4021, SetPixelOffsetMode = 0x4022, SetCompositingMode = 0x4023,
               SetCompositingQuality = 0x4024, Save = 0x4025, Restore = 0x4026, BeginContainer = 0x4027,
               BeginContainerNoParams = 0x4028, EndContainer = 0x4029, SetWorldTransform = 0x402A,
               ResetWorldTransform = 0x402B, MultiplyWorldTransform = 0x402C,
               TranslateWorldTransform = 0x402D, ScaleWorldTransform = 0x402E, RotateWorldTransform = 0x402F,
               SetPageTransform = 0x4030, ResetClip = 0x4031, SetClipRect = 0x4032, SetClipPath = 0x4033,
               SetClipRegion = 0x4034, OffsetClip = 0x4035, DrawDriverString = 0x4036,
               StrokeFillPath = 0x4037, SerializableObject = 0x4038, SetTSGraphics = 0x4039,
               SetTSClip = 0x403A;
}  // namespace rec

namespace obj {
constexpr int Brush = 1, Pen = 2, Path = 3, Region = 4, Image = 5, Font = 6, StringFormat = 7,
              ImageAttributes = 8;
}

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

float finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

GpRectF read_Rect(Reader& r, bool compressed) {
    if (compressed) {
        const auto x = r.get<int16_t>(), y = r.get<int16_t>(), w = r.get<int16_t>(), h = r.get<int16_t>();
        return {float(x), float(y), float(w), float(h)};
    }
    const float x = finite(r.get<float>()), y = finite(r.get<float>()), w = finite(r.get<float>()),
                h = finite(r.get<float>());
    return {x, y, w, h};
}

// A relative coordinate: 7 bits in one byte, or 15 bits in two (high bit set, big-endian).
int read_Relative(Reader& r) {
    const auto b = r.get<uint8_t>();
    if (!(b & 0x80)) return (b & 0x40) ? int(b) - 0x80 : int(b);
    const int v = ((b & 0x7F) << 8) | r.get<uint8_t>();
    return (v & 0x4000) ? v - 0x8000 : v;
}

std::vector<GpPointF> read_Points(Reader& r, uint32_t count, WORD flags) {
    std::vector<GpPointF> pts;
    const size_t each = (flags & kRelative) ? 1 : (flags & kCompressed) ? 4 : 8;
    if (!r.has(count, each * ((flags & kRelative) ? 2 : 1))) {
        r.skip(r.left() + 1);
        return pts;
    }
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

cairo_matrix_t read_Matrix(Reader& r) {
    float v[6];
    for (float& f : v)
        f = finite(r.get<float>());
    cairo_matrix_t m;
    cairo_matrix_init(&m, v[0], v[1], v[2], v[3], v[4], v[5]);
    return m;
}

ARGB read_Color(Reader& r) {
    return r.get<uint32_t>();
}

// Paths.
std::unique_ptr<GpPath> read_Path(Reader& r) {
    r.get<uint32_t>();  // version
    const auto count = r.get<uint32_t>();
    const auto flags = r.get<uint32_t>();
    if (!r.ok() || count > (1u << 24)) return nullptr;
    auto path = std::make_unique<GpPath>();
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
            if (head & 0x80) t = static_cast<uint8_t>((t & ~PathPointTypePathTypeMask) | PathPointTypeBezier);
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
        if (i == 0) t = static_cast<BYTE>((t & ~PathPointTypePathTypeMask) | PathPointTypeStart);
        path->pts.push_back(pts[i]);
        path->types.push_back(t);
    }
    path->startNew = true;
    return path;
}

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

GpPath pie_Path(const GpRectF& b, float start, float sweep) {
    GpPath p;
    p.add(b.X + b.Width / 2, b.Y + b.Height / 2, PathPointTypeStart);
    p.startNew = false;
    GdipAddPathArc(&p, b.X, b.Y, b.Width, b.Height, start, sweep);
    p.close();
    return p;
}

// A cardinal spline through the points as beziers (tension 0 gives straight lines).
GpPath curve_Path(const std::vector<GpPointF>& pts, float tension, bool closed, size_t first = 0,
                  size_t segments = SIZE_MAX) {
    GpPath p;
    const size_t n = pts.size();
    if (n < 2) return p;
    const float k = tension / 3.0f;
    auto at = [&](long i) -> GpPointF {
        if (closed) return pts[static_cast<size_t>((i % long(n) + long(n)) % long(n))];
        return pts[static_cast<size_t>(std::clamp<long>(i, 0, long(n) - 1))];
    };
    const size_t total = closed ? n : n - 1;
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
cairo_status_t read_Png(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    if (r->left() < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->here(), length);
    r->skip(length);
    return CAIRO_STATUS_SUCCESS;
}

GpImage* bitmap_From_Surface(cairo_surface_t* s) {
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return nullptr;
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s),
                                                      cairo_image_surface_get_height(s));
    cairo_t* cr = cairo_create(img);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(img);
    GpBitmap* bm = nullptr;
    GdipCreateBitmapFromScan0(cairo_image_surface_get_width(img), cairo_image_surface_get_height(img),
                              cairo_image_surface_get_stride(img), PixelFormat32bppPARGB,
                              cairo_image_surface_get_data(img), &bm);
    cairo_surface_destroy(img);
    return bm;
}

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
            if (!image) TAV_LOG_INFO(logger, "EMF+ image in a compressed format that is not PNG skipped");
            return image;
        }
        const bool known = format == PixelFormat24bppRGB || format == PixelFormat32bppRGB ||
                           format == PixelFormat32bppARGB || format == PixelFormat32bppPARGB;
        if (!known || w <= 0 || h <= 0 || stride <= 0 || w > 0x8000 || h > 0x8000 ||
            static_cast<size_t>(stride) < static_cast<size_t>(w) * ((format >> 8 & 0xFF) / 8) ||
            !r.has(static_cast<size_t>(h), static_cast<size_t>(stride))) {
            TAV_LOG_INFO(logger, "EMF+ bitmap of format " << format << " skipped");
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
            TAV_LOG_INFO(logger, "EMF+ metafile image of kind " << kind << " skipped");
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
            if (n > 0 && r.has(n, 4)) surround = read_Color(r);
            auto mix = [&](int shift) {
                return ((((centre >> shift) & 0xFF) + ((surround >> shift) & 0xFF)) / 2) << shift;
            };
            auto* b = new GpSolidFill();
            b->color = mix(24) | mix(16) | mix(8) | mix(0);
            return b;
        }
        default:
            TAV_LOG_INFO(logger, "EMF+ brush of type " << type << " skipped");
            return nullptr;
    }
}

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
        if (!r.has(n, 4)) return nullptr;
        std::vector<REAL> dashes;
        for (uint32_t i = 0; i < n; ++i)
            dashes.push_back(std::max(0.0f, finite(r.get<float>())));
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
    if (auto* solid = dynamic_cast<GpSolidFill*>(brush); solid && brush->type == BrushTypeSolidColor) {
        pen->color = solid->color;
        delete brush;
    } else if (brush) {
        pen->brush = brush;
    }
    return pen.release();
}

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
            if (type < 1 || type > 5) return nullptr;
            auto a = read_RegionNode(r, depth + 1);
            auto b = a ? read_RegionNode(r, depth + 1) : nullptr;
            if (!b) return nullptr;
            return region_Combine(a, b, modes[type - 1]);
        }
    }
}

struct Font {
    std::unique_ptr<GpFontFamily> family;
    float em = 12;
    GpUnit unit = UnitWorld;
    INT style = 0;
};

// Everything an object record can define; one slot of the table holds one of them.
struct Object {
    int kind = 0;
    std::unique_ptr<GpBrush> brush;
    std::unique_ptr<GpPen> pen;
    std::unique_ptr<GpPath> path;
    std::unique_ptr<GpRegion> region;
    std::unique_ptr<GpImage, GpStatus (*)(GpImage*)> image{nullptr, GdipDisposeImage};
    Font font;
    uint32_t align = 0, lineAlign = 0;  // string format
};

struct Saved {
    uint32_t index;
    cairo_matrix_t world, container;
    RegionNodePtr clip;
    GpUnit unit;
    float scale;
    SmoothingMode smoothing;
};

class EmfPlusPlayer {
public:
    EmfPlusPlayer(GpGraphics& g, const cairo_matrix_t& frame, double dpiX, double dpiY)
        : g_(g), frame_(frame), dpiX_(dpiX), dpiY_(dpiY) {
        outerWorld_ = g.world;
        outerClip_ = g.clip;
        cairo_matrix_init_identity(&world_);
        cairo_matrix_init_identity(&container_);
        apply();
    }
    ~EmfPlusPlayer() {
        g_.world = outerWorld_;
        g_.clip = outerClip_;
    }

    // The EMF+ records of one comment; false once the end-of-file record was met.
    void play(const BYTE* data, size_t size);
    bool gdiOpen() const { return gdi_; }
    bool sawHeader() const { return header_; }
    int drawn() const { return drawn_; }
    int wanted() const { return wanted_; }
    int skipped() const { return skipped_; }

private:
    void record(WORD type, WORD flags, Reader& r);
    void object(WORD flags, Reader& r);
    GpBrush* brush(WORD flags, uint32_t id, std::unique_ptr<GpBrush>& holder);
    GpPen* pen(uint32_t id);
    void apply();
    double unitFactor(GpUnit unit, double dpi) const;
    void clip(const RegionNodePtr& shape, CombineMode mode);
    void fill(GpBrush* b, GpPath& p) {
        if (b && GdipFillPath(&g_, b, &p) == Ok) ++drawn_;
    }
    void draw(GpPen* pen, GpPath& p) {
        if (pen && GdipDrawPath(&g_, pen, &p) == Ok) ++drawn_;
    }
    void drawString(WORD flags, Reader& r);
    void drawDriverString(WORD flags, Reader& r);
    void drawImage(WORD flags, Reader& r, bool points);

    GpGraphics& g_;
    cairo_matrix_t frame_, outerWorld_, world_, container_;
    RegionNodePtr outerClip_;
    double dpiX_, dpiY_;
    GpUnit unit_ = UnitDisplay;
    float scale_ = 1;
    std::array<Object, 64> objects_;
    std::vector<Saved> saved_;
    std::vector<BYTE> pending_;  // an object that continues in the next records
    WORD pendingFlags_ = 0;
    size_t pendingTotal_ = 0;
    bool gdi_ = false, header_ = false, ended_ = false;
    int drawn_ = 0, wanted_ = 0, skipped_ = 0;
};

double EmfPlusPlayer::unitFactor(GpUnit unit, double dpi) const {
    switch (unit) {
        case UnitPoint:
            return dpi / 72.0;
        case UnitInch:
            return dpi;
        case UnitDocument:
            return dpi / 300.0;
        case UnitMillimeter:
            return dpi / 25.4;
        default:
            return 1;
    }
}

// World units to the graphics' world: the record's world transform, the page transform, the containers and
// the metafile's frame on the destination.
void EmfPlusPlayer::apply() {
    cairo_matrix_t page, m;
    cairo_matrix_init_scale(&page, unitFactor(unit_, dpiX_) * scale_, unitFactor(unit_, dpiY_) * scale_);
    cairo_matrix_multiply(&m, &world_, &page);
    cairo_matrix_multiply(&m, &m, &container_);
    cairo_matrix_multiply(&m, &m, &frame_);
    cairo_matrix_multiply(&m, &m, &outerWorld_);
    g_.world = m;
}

void EmfPlusPlayer::clip(const RegionNodePtr& shape, CombineMode mode) {
    if (!shape) return;
    if (mode == CombineModeReplace) {
        g_.clip = outerClip_;
        mode = CombineModeIntersect;
    }
    GpRegion region;
    region.root = shape;
    GdipSetClipRegion(&g_, &region, mode);
}

GpBrush* EmfPlusPlayer::brush(WORD flags, uint32_t id, std::unique_ptr<GpBrush>& holder) {
    if (flags & kColorBrush) {
        auto* b = new GpSolidFill();
        b->color = id;
        holder.reset(b);
        return b;
    }
    return id < objects_.size() ? objects_[id].brush.get() : nullptr;
}

GpPen* EmfPlusPlayer::pen(uint32_t id) {
    return id < objects_.size() ? objects_[id].pen.get() : nullptr;
}

void EmfPlusPlayer::play(const BYTE* data, size_t size) {
    size_t off = 0;
    gdi_ = false;  // plain records after this comment are GDI's again only after a GetDC
    while (!ended_ && size - off >= 12) {
        WORD type, flags;
        DWORD total, dataSize;
        std::memcpy(&type, data + off, 2);
        std::memcpy(&flags, data + off + 2, 2);
        std::memcpy(&total, data + off + 4, 4);
        std::memcpy(&dataSize, data + off + 8, 4);
        if (total < 12 || total > size - off || dataSize > total - 12) {
            ++skipped_;
            TAV_LOG_INFO(logger, "EMF+ record of type " << type << " does not fit its comment; rest skipped");
            return;
        }
        Reader r(data + off + 12, dataSize);
        record(type, flags, r);
        off += total;
    }
}

void EmfPlusPlayer::record(WORD type, WORD flags, Reader& r) {
    const int id = flags & 0xFF;
    if ((type >= rec::Clear && type <= rec::DrawString) || type == rec::DrawDriverString) ++wanted_;
    std::unique_ptr<GpBrush> temp;
    switch (type) {
        case rec::Header: {
            // A second header starts another EMF+ drawing in the same metafile.
            header_ = true;
            ended_ = false;
            r.get<uint32_t>();  // version
            r.get<uint32_t>();  // flags
            const auto dx = r.get<uint32_t>(), dy = r.get<uint32_t>();
            (void)dx, (void)dy;  // the frame was mapped with these before playing
            return;
        }
        case rec::EndOfFile:
            ended_ = true;
            return;
        case rec::Comment:
        case rec::MultiFormatStart:
        case rec::MultiFormatSection:
        case rec::MultiFormatEnd:
        case rec::SetCompositingMode:
        case rec::SetCompositingQuality:
        case rec::SetTextContrast:
        case rec::SerializableObject:
        case rec::SetTSGraphics:
        case rec::SetTSClip:
            return;
        case rec::GetDC:
            gdi_ = true;
            return;
        case rec::Object:
            object(flags, r);
            return;
        case rec::Clear: {
            const ARGB c = read_Color(r);
            const cairo_matrix_t keep = g_.world;
            cairo_matrix_init_identity(&g_.world);
            GpSolidFill b;
            b.color = c;
            GpRectF all{-1e6f, -1e6f, 2e6f, 2e6f};
            GpPath p = rect_Path(all);
            fill(&b, p);
            g_.world = keep;
            return;
        }
        case rec::FillRects:
        case rec::DrawRects: {
            GpPen* pn = type == rec::DrawRects ? pen(static_cast<uint32_t>(id)) : nullptr;
            GpBrush* b = type == rec::FillRects ? brush(flags, r.get<uint32_t>(), temp) : nullptr;
            const auto n = r.get<uint32_t>();
            if (!r.has(n, (flags & kCompressed) ? 8 : 16)) return;
            for (uint32_t i = 0; i < n; ++i) {
                GpPath p = rect_Path(read_Rect(r, flags & kCompressed));
                if (b) fill(b, p);
                if (pn) draw(pn, p);
            }
            return;
        }
        case rec::FillPolygon: {
            GpBrush* b = brush(flags, r.get<uint32_t>(), temp);
            const auto n = r.get<uint32_t>();
            GpPath p = lines_Path(read_Points(r, n, flags), true);
            fill(b, p);
            return;
        }
        case rec::DrawLines: {
            const auto n = r.get<uint32_t>();
            GpPath p = lines_Path(read_Points(r, n, flags), flags & kClosedLines);
            draw(pen(static_cast<uint32_t>(id)), p);
            return;
        }
        case rec::FillEllipse: {
            GpBrush* b = brush(flags, r.get<uint32_t>(), temp);
            GpPath p = ellipse_Path(read_Rect(r, flags & kCompressed));
            fill(b, p);
            return;
        }
        case rec::DrawEllipse: {
            GpPath p = ellipse_Path(read_Rect(r, flags & kCompressed));
            draw(pen(static_cast<uint32_t>(id)), p);
            return;
        }
        case rec::FillPie: {
            GpBrush* b = brush(flags, r.get<uint32_t>(), temp);
            const float start = finite(r.get<float>()), sweep = finite(r.get<float>());
            GpPath p = pie_Path(read_Rect(r, flags & kCompressed), start, sweep);
            fill(b, p);
            return;
        }
        case rec::DrawPie:
        case rec::DrawArc: {
            const float start = finite(r.get<float>()), sweep = finite(r.get<float>());
            const GpRectF b = read_Rect(r, flags & kCompressed);
            GpPath p;
            if (type == rec::DrawPie) {
                p = pie_Path(b, start, sweep);
            } else {
                GdipAddPathArc(&p, b.X, b.Y, b.Width, b.Height, start, sweep);
            }
            draw(pen(static_cast<uint32_t>(id)), p);
            return;
        }
        case rec::FillRegion: {
            GpBrush* b = brush(flags, r.get<uint32_t>(), temp);
            if (b && objects_[static_cast<size_t>(id)].region) {
                GdipFillRegion(&g_, b, objects_[static_cast<size_t>(id)].region.get());
                ++drawn_;
            }
            return;
        }
        case rec::FillPath: {
            GpBrush* b = brush(flags, r.get<uint32_t>(), temp);
            if (auto& p = objects_[static_cast<size_t>(id)].path) fill(b, *p);
            return;
        }
        case rec::DrawPath: {
            GpPen* pn = pen(r.get<uint32_t>());
            if (auto& p = objects_[static_cast<size_t>(id)].path) draw(pn, *p);
            return;
        }
        case rec::FillClosedCurve: {
            GpBrush* b = brush(flags, r.get<uint32_t>(), temp);
            const float tension = finite(r.get<float>());
            const auto n = r.get<uint32_t>();
            GpPath p = curve_Path(read_Points(r, n, flags), tension, true);
            p.fill = (flags & kClosedLines) ? FillModeWinding : FillModeAlternate;
            fill(b, p);
            return;
        }
        case rec::DrawClosedCurve: {
            const float tension = finite(r.get<float>());
            const auto n = r.get<uint32_t>();
            GpPath p = curve_Path(read_Points(r, n, flags), tension, true);
            draw(pen(static_cast<uint32_t>(id)), p);
            return;
        }
        case rec::DrawCurve: {
            const float tension = finite(r.get<float>());
            const auto first = r.get<uint32_t>(), segments = r.get<uint32_t>(), n = r.get<uint32_t>();
            GpPath p = curve_Path(read_Points(r, n, flags), tension, false, first, segments);
            draw(pen(static_cast<uint32_t>(id)), p);
            return;
        }
        case rec::DrawBeziers: {
            const auto n = r.get<uint32_t>();
            const auto pts = read_Points(r, n, flags);
            GpPath p;
            for (size_t i = 0; i < pts.size(); ++i)
                p.add(pts[i].X, pts[i].Y, i ? PathPointTypeBezier : PathPointTypeStart);
            draw(pen(static_cast<uint32_t>(id)), p);
            return;
        }
        case rec::DrawImage:
        case rec::DrawImagePoints:
            drawImage(flags, r, type == rec::DrawImagePoints);
            return;
        case rec::DrawString:
            drawString(flags, r);
            return;
        case rec::DrawDriverString:
            drawDriverString(flags, r);
            return;
        case rec::SetRenderingOrigin:
            g_.originX = r.get<int32_t>(), g_.originY = r.get<int32_t>();
            return;
        case rec::SetAntiAliasMode:
            g_.smoothing = (flags & 1) ? SmoothingModeAntiAlias : SmoothingModeNone;
            return;
        case rec::SetTextRenderingHint:
            g_.textHint = static_cast<TextRenderingHint>(std::min(id, 5));
            return;
        case rec::SetInterpolationMode:
            g_.interpolation = static_cast<InterpolationMode>(std::min(id, 7));
            return;
        case rec::SetPixelOffsetMode:
            g_.pixelOffset = static_cast<PixelOffsetMode>(std::min(id, 4));
            return;
        case rec::Save:
        case rec::BeginContainerNoParams:
        case rec::BeginContainer: {
            Saved s{0, world_, container_, g_.clip, unit_, scale_, g_.smoothing};
            if (type == rec::BeginContainer) {
                const GpRectF dst = read_Rect(r, false), src = read_Rect(r, false);
                s.index = r.get<uint32_t>();
                saved_.push_back(s);
                // The source rectangle (in the unit of the flags) lands on the destination in world units.
                const double f = unitFactor(static_cast<GpUnit>(std::min(flags >> 8 & 0xFF, 6)), dpiX_) /
                                 unitFactor(UnitPixel, dpiX_);
                cairo_matrix_t c, inner;
                if (src.Width != 0 && src.Height != 0) {
                    cairo_matrix_init(&c, dst.Width / (src.Width * f), 0, 0, dst.Height / (src.Height * f),
                                      dst.X - src.X * dst.Width / src.Width,
                                      dst.Y - src.Y * dst.Height / src.Height);
                    cairo_matrix_t page;
                    cairo_matrix_init_scale(&page, unitFactor(unit_, dpiX_) * scale_,
                                            unitFactor(unit_, dpiY_) * scale_);
                    cairo_matrix_multiply(&inner, &c, &world_);
                    cairo_matrix_multiply(&inner, &inner, &page);
                    cairo_matrix_multiply(&container_, &inner, &container_);
                }
            } else {
                s.index = r.get<uint32_t>();
                saved_.push_back(s);
                if (type == rec::BeginContainerNoParams) {
                    cairo_matrix_t page, inner;
                    cairo_matrix_init_scale(&page, unitFactor(unit_, dpiX_) * scale_,
                                            unitFactor(unit_, dpiY_) * scale_);
                    cairo_matrix_multiply(&inner, &world_, &page);
                    cairo_matrix_multiply(&container_, &inner, &container_);
                }
            }
            if (type != rec::Save) {
                cairo_matrix_init_identity(&world_);
                unit_ = UnitPixel;
                scale_ = 1;
            }
            apply();
            return;
        }
        case rec::Restore:
        case rec::EndContainer: {
            const auto index = r.get<uint32_t>();
            for (size_t i = saved_.size(); i-- > 0;) {
                if (saved_[i].index != index) continue;
                const Saved s = saved_[i];
                saved_.resize(i);
                world_ = s.world, container_ = s.container, g_.clip = s.clip;
                unit_ = s.unit, scale_ = s.scale, g_.smoothing = s.smoothing;
                apply();
                break;
            }
            return;
        }
        case rec::SetWorldTransform:
            world_ = read_Matrix(r);
            apply();
            return;
        case rec::ResetWorldTransform:
            cairo_matrix_init_identity(&world_);
            apply();
            return;
        case rec::MultiplyWorldTransform:
        case rec::TranslateWorldTransform:
        case rec::ScaleWorldTransform:
        case rec::RotateWorldTransform: {
            cairo_matrix_t m;
            if (type == rec::MultiplyWorldTransform) {
                m = read_Matrix(r);
            } else if (type == rec::TranslateWorldTransform) {
                const float dx = finite(r.get<float>()), dy = finite(r.get<float>());
                cairo_matrix_init_translate(&m, dx, dy);
            } else if (type == rec::ScaleWorldTransform) {
                const float sx = finite(r.get<float>()), sy = finite(r.get<float>());
                cairo_matrix_init_scale(&m, sx, sy);
            } else {
                cairo_matrix_init_rotate(&m, finite(r.get<float>()) * M_PI / 180.0);
            }
            if (!r.ok()) return;
            // Prepend: the new transform acts first on world points; append: after the current one.
            if (flags & kAppend)
                cairo_matrix_multiply(&world_, &world_, &m);
            else
                cairo_matrix_multiply(&world_, &m, &world_);
            apply();
            return;
        }
        case rec::SetPageTransform:
            unit_ = static_cast<GpUnit>(std::min(id, 6));
            scale_ = finite(r.get<float>());
            if (!(scale_ > 0)) scale_ = 1;
            apply();
            return;
        case rec::ResetClip:
            g_.clip = outerClip_;
            return;
        case rec::SetClipRect: {
            const GpRectF b = read_Rect(r, false);
            auto n = std::make_shared<RegionNode>();
            n->kind = RegionNode::Shape;
            n->path = rect_Path(b);
            clip(n, static_cast<CombineMode>(std::min(flags >> 8 & 0xF, 5)));
            return;
        }
        case rec::SetClipPath:
            if (auto& p = objects_[static_cast<size_t>(id)].path) {
                auto n = std::make_shared<RegionNode>();
                n->kind = RegionNode::Shape;
                n->path = *p;
                clip(n, static_cast<CombineMode>(std::min(flags >> 8 & 0xF, 5)));
            }
            return;
        case rec::SetClipRegion:
            if (auto& rg = objects_[static_cast<size_t>(id)].region)
                clip(rg->root, static_cast<CombineMode>(std::min(flags >> 8 & 0xF, 5)));
            return;
        case rec::OffsetClip: {
            const float dx = finite(r.get<float>()), dy = finite(r.get<float>());
            if (g_.clip) {
                double x = dx, y = dy;
                cairo_matrix_t m = g_.toDevice();
                cairo_matrix_transform_distance(&m, &x, &y);
                cairo_matrix_t t;
                cairo_matrix_init_translate(&t, x, y);
                g_.clip = region_Transform(g_.clip, t);
            }
            return;
        }
        case rec::StrokeFillPath:
        default:
            ++skipped_;
            TAV_LOG_INFO(logger, "EMF+ record of type " << type << " skipped");
            return;
    }
}

void EmfPlusPlayer::object(WORD flags, Reader& r) {
    const int id = flags & 0xFF, kind = flags >> 8 & 0x7F;
    if (id >= 64) return;
    if (flags & kContinued) {
        // The first four bytes give the whole object's size; its parts follow in records of the same flags.
        const auto total = r.get<uint32_t>();
        if (!r.ok() || total > kMaxObjectBytes) return;
        if (pending_.empty() || pendingFlags_ != (flags & 0x7FFF)) {
            pending_.clear();
            pendingFlags_ = flags & 0x7FFF;
            pendingTotal_ = total;
        }
        pending_.insert(pending_.end(), r.here(), r.here() + r.left());
        if (pending_.size() < pendingTotal_) return;
    } else if (!pending_.empty() && pendingFlags_ == flags) {
        pending_.insert(pending_.end(), r.here(), r.here() + r.left());
    } else {
        pending_.assign(r.here(), r.here() + r.left());
    }
    std::vector<BYTE> bytes;
    bytes.swap(pending_);
    pendingFlags_ = 0;
    Reader d(bytes.data(), bytes.size());
    Object& o = objects_[static_cast<size_t>(id)];
    o = Object();
    o.kind = kind;
    switch (kind) {
        case obj::Brush:
            o.brush.reset(read_Brush(d));
            break;
        case obj::Pen:
            o.pen.reset(read_Pen(d));
            break;
        case obj::Path:
            o.path = read_Path(d);
            break;
        case obj::Region: {
            d.get<uint32_t>();  // version
            d.get<uint32_t>();  // node count
            if (auto root = read_RegionNode(d, 0)) {
                o.region = std::make_unique<GpRegion>();
                o.region->root = root;
            }
            break;
        }
        case obj::Image:
            o.image.reset(read_Image(d));
            break;
        case obj::Font: {
            d.get<uint32_t>();  // version
            o.font.em = finite(d.get<float>());
            o.font.unit = static_cast<GpUnit>(std::min<uint32_t>(d.get<uint32_t>(), 6));
            o.font.style = d.get<int32_t>() & 0xF;
            d.get<uint32_t>();
            const auto n = d.get<uint32_t>();
            if (!d.ok() || !d.has(n, 2) || n > 256) break;
            std::u16string name(n, u'\0');
            std::memcpy(name.data(), d.here(), n * 2u);
            GpFontFamily* family = nullptr;
            if (GdipCreateFontFamilyFromName(name.c_str(), nullptr, &family) != Ok)
                GdipGetGenericFontFamilySansSerif(&family);
            if (family) {
                o.font.family = std::make_unique<GpFontFamily>(*family);
                GdipDeleteFontFamily(family);
            }
            break;
        }
        case obj::StringFormat:
            d.get<uint32_t>(), d.get<uint32_t>(), d.get<uint32_t>();
            o.align = d.get<uint32_t>();
            o.lineAlign = d.get<uint32_t>();
            break;
        case obj::ImageAttributes:
            break;
        default:
            TAV_LOG_INFO(logger, "EMF+ object of type " << kind << " skipped");
            break;
    }
}

void EmfPlusPlayer::drawImage(WORD flags, Reader& r, bool points) {
    const int id = flags & 0xFF;
    r.get<uint32_t>();  // image attributes
    r.get<int32_t>();   // source unit: pixels
    const GpRectF src = read_Rect(r, false);
    double p[6];
    if (points) {
        const auto n = r.get<uint32_t>();
        if (n != 3) return;
        const auto pts = read_Points(r, 3, flags);
        if (pts.size() != 3) return;
        for (int i = 0; i < 3; ++i)
            p[2 * i] = pts[static_cast<size_t>(i)].X, p[2 * i + 1] = pts[static_cast<size_t>(i)].Y;
    } else {
        const GpRectF d = read_Rect(r, flags & kCompressed);
        const double q[6] = {d.X, d.Y, d.X + d.Width, d.Y, d.X, d.Y + d.Height};
        std::copy(q, q + 6, p);
    }
    GpImage* image = objects_[static_cast<size_t>(id)].image.get();
    if (!r.ok() || !image || src.Width == 0 || src.Height == 0) return;
    if (image->type == ImageTypeMetafile) {
        // The source rectangle of a metafile is in the units its recorder saw, which need not be this layer's
        // pixels: the whole picture is drawn.
        UINT w = 0, h = 0;
        if (GdipGetImageWidth(image, &w) != Ok || GdipGetImageHeight(image, &h) != Ok || !w || !h) return;
        gp_DrawImage(&g_, image, p, 0, 0, w, h, nullptr);
    } else {
        gp_DrawImage(&g_, image, p, src.X, src.Y, src.Width, src.Height, nullptr);
    }
    ++drawn_;
}

void EmfPlusPlayer::drawString(WORD flags, Reader& r) {
    std::unique_ptr<GpBrush> temp;
    GpBrush* b = brush(flags, r.get<uint32_t>(), temp);
    const auto format = r.get<uint32_t>();
    const auto n = r.get<uint32_t>();
    const GpRectF layout = read_Rect(r, false);
    if (!r.ok() || !r.has(n, 2) || n == 0) return;
    std::u16string text(n, u'\0');
    std::memcpy(text.data(), r.here(), n * 2u);
    const Font& font = objects_[static_cast<size_t>(flags & 0xFF)].font;
    if (!b || !font.family) return;
    // The em size in world units: the font's unit over the page's.
    const double em =
        font.em *
        (font.unit == UnitWorld ? 1.0 : unitFactor(font.unit, dpiY_) / (unitFactor(unit_, dpiY_) * scale_));
    if (!(em > 0)) return;
    GpPath p;
    if (GdipAddPathString(&p, reinterpret_cast<const WCHAR*>(text.c_str()), static_cast<INT>(n),
                          font.family.get(), font.style, static_cast<REAL>(em), &layout, nullptr) != Ok)
        return;
    // Centre and far alignment within the layout box, when the box has a size.
    const uint32_t align = format < 64 ? objects_[format].align : 0;
    const uint32_t lineAlign = format < 64 ? objects_[format].lineAlign : 0;
    RectF box{};
    if ((align || lineAlign) && GdipGetPathWorldBounds(&p, &box, nullptr, nullptr) == Ok) {
        double dx = 0, dy = 0;
        if (layout.Width > 0 && align)
            dx = (layout.Width - box.Width - 2 * (box.X - layout.X)) / (align == 1 ? 2 : 1);
        if (layout.Height > 0 && lineAlign)
            dy = (layout.Height - box.Height - 2 * (box.Y - layout.Y)) / (lineAlign == 1 ? 2 : 1);
        for (auto& pt : p.pts)
            pt.X += static_cast<REAL>(dx), pt.Y += static_cast<REAL>(dy);
    }
    fill(b, p);
}

void EmfPlusPlayer::drawDriverString(WORD flags, Reader& r) {
    std::unique_ptr<GpBrush> temp;
    GpBrush* b = brush(flags, r.get<uint32_t>(), temp);
    const auto options = r.get<uint32_t>();
    const auto hasMatrix = r.get<uint32_t>();
    const auto n = r.get<uint32_t>();
    if (!r.ok() || n == 0 || !r.has(n, 10)) return;
    std::u16string glyphs(n, u'\0');
    std::memcpy(glyphs.data(), r.here(), n * 2u);
    r.skip(n * 2u);
    std::vector<PointF> pos(n);
    for (auto& pt : pos)
        pt.X = finite(r.get<float>()), pt.Y = finite(r.get<float>());
    GpMatrix m;
    if (hasMatrix) m.m = read_Matrix(r);
    const Font& font = objects_[static_cast<size_t>(flags & 0xFF)].font;
    if (!b || !font.family || !r.ok()) return;
    const double em =
        font.em *
        (font.unit == UnitWorld ? 1.0 : unitFactor(font.unit, dpiY_) / (unitFactor(unit_, dpiY_) * scale_));
    GpFont* f = nullptr;
    if (!(em > 0) ||
        GdipCreateFont(font.family.get(), static_cast<REAL>(em), font.style, UnitWorld, &f) != Ok)
        return;
    GdipDrawDriverString(&g_, reinterpret_cast<const WCHAR*>(glyphs.c_str()), static_cast<INT>(n), f, b,
                         pos.data(), static_cast<INT>(options), hasMatrix ? &m : nullptr);
    GdipDeleteFont(f);
    ++drawn_;
}

// What the first EMF+ header of a metafile says: its resolution, and whether the plain records beside it
// draw the picture too (dual) or only stand in for nothing (EMF+ only).
struct PlusHeader {
    bool found = false, dual = false;
    double dpiX = 96, dpiY = 96;
};

PlusHeader find_Header(HENHMETAFILE emf) {
    PlusHeader h;
    std::vector<BYTE> bits(GetEnhMetaFileBits(emf, 0, nullptr));
    if (bits.empty() || GetEnhMetaFileBits(emf, static_cast<UINT>(bits.size()), bits.data()) == 0) return h;
    size_t off = 0;
    for (int i = 0; i < 8 && bits.size() - off >= 8; ++i) {
        DWORD type, size;
        std::memcpy(&type, bits.data() + off, 4);
        std::memcpy(&size, bits.data() + off + 4, 4);
        if (size < 8 || size > bits.size() - off) break;
        if (type == EMR_GDICOMMENT && size >= 44) {
            DWORD sig;
            WORD rt, flags;
            std::memcpy(&sig, bits.data() + off + 12, 4);
            std::memcpy(&rt, bits.data() + off + 16, 2);
            std::memcpy(&flags, bits.data() + off + 18, 2);
            if (sig == kEmfPlusSignature && rt == rec::Header) {
                DWORD dx, dy;
                std::memcpy(&dx, bits.data() + off + 36, 4);
                std::memcpy(&dy, bits.data() + off + 40, 4);
                h.found = true;
                h.dual = flags & 1;
                if (dx > 0 && dx < 100000) h.dpiX = dx;
                if (dy > 0 && dy < 100000) h.dpiY = dy;
                return h;
            }
        }
        off += size;
    }
    return h;
}

struct Playback {
    EmfPlusPlayer* player;
};

int play_Record(HDC dc, HANDLETABLE* table, const ENHMETARECORD* r, int handles, LPARAM data) {
    auto* pb = reinterpret_cast<Playback*>(data);
    const auto* bytes = reinterpret_cast<const BYTE*>(r);
    if (r->iType == EMR_GDICOMMENT && r->nSize >= 16) {
        DWORD count, sig;
        std::memcpy(&count, bytes + 8, 4);
        std::memcpy(&sig, bytes + 12, 4);
        if (sig == kEmfPlusSignature && count >= 4 && count <= r->nSize - 12) {
            pb->player->play(bytes + 16, count - 4);
            return 1;
        }
    }
    // Plain records draw where GDI was handed the drawing; the header and the end set up and end playback.
    if (r->iType == EMR_HEADER || r->iType == EMR_EOF || pb->player->gdiOpen())
        PlayEnhMetaFileRecord(dc, table, r, static_cast<UINT>(handles));
    return 1;
}

}  // namespace

GpStatus gp_PlayMetafile(HDC dc, HENHMETAFILE emf, const RECT& rect) {
    const PlusHeader plus = find_Header(emf);
    if (!plus.found || playDepth >= kMaxDepth) {
        if (playDepth >= kMaxDepth) return Ok;
        PlayEnhMetaFile(dc, emf, &rect);
        return Ok;
    }
    ENHMETAHEADER h{};
    if (!GetEnhMetaFileHeader(emf, sizeof(h), &h)) return GenericError;
    GpGraphics* g = nullptr;
    if (GdipCreateFromHDC(dc, &g) != Ok) return GenericError;
    // The context plays the plain records meanwhile: images inside the records draw through the graphics' own
    // pixels, not as metafiles played on that context.
    g->hdc = nullptr;
    // The frame (0.01 mm) in the reference device's pixels, onto the rectangle, as the plain records are
    // mapped: EMF+ device units are the same pixels.
    const double pxmmX = h.szlMillimeters.cx > 0 ? static_cast<double>(h.szlDevice.cx) / h.szlMillimeters.cx
                                                 : plus.dpiX / 25.4;
    const double pxmmY = h.szlMillimeters.cy > 0 ? static_cast<double>(h.szlDevice.cy) / h.szlMillimeters.cy
                                                 : plus.dpiY / 25.4;
    const double fl = h.rclFrame.left * pxmmX / 100.0, ft = h.rclFrame.top * pxmmY / 100.0;
    double fw = (static_cast<double>(h.rclFrame.right) - h.rclFrame.left) * pxmmX / 100.0;
    double fh = (static_cast<double>(h.rclFrame.bottom) - h.rclFrame.top) * pxmmY / 100.0;
    if (std::abs(fw) < 1e-9) fw = 1;
    if (std::abs(fh) < 1e-9) fh = 1;
    cairo_matrix_t frame;
    cairo_matrix_init(&frame, (static_cast<double>(rect.right) - rect.left) / fw, 0, 0,
                      (static_cast<double>(rect.bottom) - rect.top) / fh, 0, 0);
    frame.x0 = rect.left - fl * frame.xx;
    frame.y0 = rect.top - ft * frame.yy;
    int drawn = 0, wanted = 0, skipped = 0;
    bool header = false;
    ++playDepth;
    {
        EmfPlusPlayer player(*g, frame, plus.dpiX, plus.dpiY);
        Playback pb{&player};
        EnumEnhMetaFile(dc, emf, play_Record, &pb, &rect);
        drawn = player.drawn();
        wanted = player.wanted();
        skipped = player.skipped();
        header = player.sawHeader();
    }
    --playDepth;
    GdipDeleteGraphics(g);
    if (!header) {
        // EMF+ records that could not be read: a dual file still has its plain records.
        if (!plus.dual) return GenericError;
        PlayEnhMetaFile(dc, emf, &rect);
        return Ok;
    }
    // An EMF+-only picture of which no record drew, while some failed or were not understood, has drawn
    // nothing: that is no success.
    if (!plus.dual && drawn == 0 && (wanted > 0 || skipped > 0)) return GenericError;
    return Ok;
}
