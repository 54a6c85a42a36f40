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
#include "platform/gdi/emfplus_objects.h"
#include "platform/gdi/gdiplus_internal.h"
#include "platform/log/log.h"

namespace {

using namespace emfplus;

auto logger = tavlog::get_Logger("com.morav.gdi.emfplus");

constexpr DWORD kEmfPlusSignature = 0x2B464D45;  // "EMF+"
// This limits the total size that a continued object announces. object() checks it before
// gathering a part, so a record that announces more than 67108864 bytes is dropped and nothing is
// added to the pending data.
constexpr size_t kMaxObjectBytes = 64u << 20;
constexpr int kMaxDepth = 6;  // metafiles drawn inside metafiles
// The count is kept per thread, so metafiles playing at the same time on different threads do not
// use up each other's depth. gp_PlayMetafile raises it around the enumeration and lowers it
// afterwards.
thread_local int playDepth = 0;

namespace rec {
// The numeric order matters: record() tests Clear through DrawString as one range to decide which
// records were meant to draw. DrawDriverString lies outside that range and is tested by itself.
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
// These match bits 8 to 14 of an object record's flags. The low byte of the same flags is the
// slot, so flags of 0x0203 define a pen in slot 3.
constexpr int Brush = 1, Pen = 2, Path = 3, Region = 4, Image = 5, Font = 6, StringFormat = 7,
              ImageAttributes = 8;
}

// The family stays null until a font object has been read in full as far as its name. Both text
// methods draw nothing with such a font, so a broken or undefined font costs the text but does not
// stop playback.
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
    // A deleter that is a function pointer has to be supplied at construction, so a fresh Object
    // names it here. Images are thus released through GdipDisposeImage and not by a plain delete.
    std::unique_ptr<GpImage, GpStatus (*)(GpImage*)> image{nullptr, GdipDisposeImage};
    Font font;
    uint32_t align = 0, lineAlign = 0;  // string format
};

// One entry of the stack shared by Save and the two container records. The index is a number
// chosen by the metafile, not a position in the stack, so Restore and EndContainer have to search
// for it.
struct Saved {
    uint32_t index;
    cairo_matrix_t world, container;
    RegionNodePtr clip;
    GpUnit unit;
    float scale;
    SmoothingMode smoothing;
};

// Walks the EMF+ records of one metafile and turns them into calls on a borrowed graphics. play()
// splits a comment into records, record() acts on each, and object() fills the slots that later
// drawing records refer to by number. The player must live across all comments of the metafile,
// because objects, transforms, saved states and half-received objects carry over from one to the
// next. The graphics' world is always derived by apply() from the player's own matrices, so code
// that changes one of those has to call apply() before anything draws.
class EmfPlusPlayer {
public:
    EmfPlusPlayer(GpGraphics& g, const cairo_matrix_t& frame, double dpiX, double dpiY)
        : g_(g), frame_(frame), dpiX_(dpiX), dpiY_(dpiY) {
        // These must be taken before apply() runs, since apply() multiplies by outerWorld_ and
        // then overwrites the graphics' world. Taking them later would count the outer transform
        // twice.
        outerWorld_ = g.world;
        outerClip_ = g.clip;
        cairo_matrix_init_identity(&world_);
        cairo_matrix_init_identity(&container_);
        apply();
    }
    // World and clip are put back, but smoothing, text hint, interpolation, pixel offset and
    // rendering origin keep what the records last set. The graphics must still exist here, so the
    // player has to be destroyed before it.
    ~EmfPlusPlayer() {
        g_.world = outerWorld_;
        g_.clip = outerClip_;
    }

    // The EMF+ records of one comment; false once the end-of-file record was met.
    void play(const BYTE* data, size_t size);
    // True from a GetDC record until the next EMF+ comment starts. play_Record asks this for each
    // plain record to decide whether GDI draws it.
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
    // A null brush draws nothing, which is how a record that refers to an empty slot passes
    // quietly. A fill that fails is not counted, so gp_PlayMetafile can tell later that nothing
    // appeared.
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
    // The metafile addresses these slots by number and may redefine them at any time. A drawing
    // record uses whatever its slot holds at that moment.
    std::array<Object, 64> objects_;
    std::vector<Saved> saved_;
    // Empty means that no object is being gathered. object() relies on this to recognise a first
    // part.
    std::vector<BYTE> pending_;  // an object that continues in the next records
    // Slot and kind of the object being gathered, without the top bit of the flags. A part whose
    // flags differ belongs to another object.
    WORD pendingFlags_ = 0;
    size_t pendingTotal_ = 0;
    bool gdi_ = false, header_ = false, ended_ = false;
    // drawn_ counts drawing that took place, wanted_ the records that asked for some, and skipped_
    // those that were malformed or not understood. gp_PlayMetafile compares them at the end to
    // tell an empty picture from a failed one.
    int drawn_ = 0, wanted_ = 0, skipped_ = 0;
};

// Gives device pixels per unit. At 96 dpi a point is 96 / 72 = 1.333 pixels and a millimetre 96 /
// 25.4 = 3.78. World, display and pixel units fall to the default and count as one pixel.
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
    // cairo_matrix_multiply applies its first operand first, so the order of these calls is the
    // order in which a point travels. With inches at 96 dpi and a page scale of 0.5, a world
    // length of 2 becomes 2 * 96 * 0.5 = 96 device pixels before the container and the frame act
    // on it.
    cairo_matrix_t page, m;
    cairo_matrix_init_scale(&page, unitFactor(unit_, dpiX_) * scale_, unitFactor(unit_, dpiY_) * scale_);
    cairo_matrix_multiply(&m, &world_, &page);
    cairo_matrix_multiply(&m, &m, &container_);
    cairo_matrix_multiply(&m, &m, &frame_);
    cairo_matrix_multiply(&m, &m, &outerWorld_);
    g_.world = m;
}

// Combines a shape with the current clip. A null shape leaves the clip as it was.
void EmfPlusPlayer::clip(const RegionNodePtr& shape, CombineMode mode) {
    if (!shape) return;
    // Replacing means starting again from the clip the graphics had before playback and
    // intersecting with it. A plain replace would let the picture paint outside the area its
    // caller had set.
    if (mode == CombineModeReplace) {
        g_.clip = outerClip_;
        mode = CombineModeIntersect;
    }
    GpRegion region;
    region.root = shape;
    GdipSetClipRegion(&g_, &region, mode);
}

// Depending on a flag, the number in the record is either an ARGB colour or a slot. For a colour
// the new brush belongs to holder, so the returned pointer is good only while the caller keeps
// holder alive. For a slot it belongs to the table, and a number beyond the table gives null.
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

// Each record starts with a 12 byte header: type, flags, total size and data size. The fields are
// copied out with memcpy because nothing promises that the data is aligned for direct reads.
void EmfPlusPlayer::play(const BYTE* data, size_t size) {
    size_t off = 0;
    gdi_ = false;  // plain records after this comment are GDI's again only after a GetDC
    // off never passes size, because a record's total is checked against what is left before it is
    // added. The unsigned subtraction therefore cannot wrap.
    while (!ended_ && size - off >= 12) {
        WORD type, flags;
        DWORD total, dataSize;
        std::memcpy(&type, data + off, 2);
        std::memcpy(&flags, data + off + 2, 2);
        std::memcpy(&total, data + off + 4, 4);
        std::memcpy(&dataSize, data + off + 8, 4);
        // The order of the tests matters: total is known to be at least 12 before 12 is subtracted
        // from it. A total below 12, zero included, would also keep the loop from advancing
        // properly. After a bad size the start of the next record is unknown, so the rest of the
        // comment is given up.
        if (total < 12 || total > size - off || dataSize > total - 12) {
            ++skipped_;
            TAV_LOG_INFO(logger, "EMF+ record of type " << type << " does not fit its comment; rest skipped");
            return;
        }
        // Each record gets a reader limited to its own data, so a handler that expects more than
        // is there cannot run into the next record.
        Reader r(data + off + 12, dataSize);
        record(type, flags, r);
        // The step comes from the record's own total and not from what the handler read. Handlers
        // may therefore return early or ignore trailing fields without upsetting the records that
        // follow.
        off += total;
    }
}

void EmfPlusPlayer::record(WORD type, WORD flags, Reader& r) {
    const int id = flags & 0xFF;
    // Counted before the record is looked at, so a drawing record that later returns early still
    // shows up as wanted but not drawn.
    if ((type >= rec::Clear && type <= rec::DrawString) || type == rec::DrawDriverString) ++wanted_;
    // Owns a brush made from a colour in the record. It is declared outside the switch so that the
    // brush outlives the fill call in whichever case uses it.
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
            // The rectangle has to cover the surface whatever transform is in force, so the world
            // is set to identity for this one fill and then put back. Without the restore, later
            // records would draw untransformed until the next apply().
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
            // The count comes from the file, so it is checked against the remaining bytes before
            // the loop: 8 bytes for a compressed rectangle, 16 for one of four floats. A count
            // that does not fit drops the whole record.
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
            // The low byte of the flags names the path here, so the pen's slot comes from the
            // data. In DrawLines and its like the flags name the pen.
            GpPen* pn = pen(r.get<uint32_t>());
            if (auto& p = objects_[static_cast<size_t>(id)].path) draw(pn, *p);
            return;
        }
        case rec::FillClosedCurve: {
            GpBrush* b = brush(flags, r.get<uint32_t>(), temp);
            const float tension = finite(r.get<float>());
            const auto n = r.get<uint32_t>();
            GpPath p = curve_Path(read_Points(r, n, flags), tension, true);
            // The flag bit that closes the figure in DrawLines selects the fill mode here, since
            // this curve is closed in any case.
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
            // The first point starts the figure and the rest are Bezier points taken in threes: 4
            // points make one segment, 7 make two.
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
            // The value from the file is cut to the last enumerator before the cast, so an id of
            // 200 becomes 5 and the graphics does not receive a mode outside the enumeration. The
            // next two cases do the same with their own limits.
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
            // The state is captured before anything below changes it. The index is filled in
            // later, because in BeginContainer it follows the two rectangles in the data.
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
                    // Maps container pixels to the world units outside. Take a source of (0, 0, 1,
                    // 1) inches at 96 dpi, so f = 96, and a destination of (10, 20, 48, 48): the
                    // scale is 48 / 96 = 0.5 and the offset 10, so x = 0 lands on 10 and x = 96 on
                    // 58. The offset needs no f, because it cancels between the source position
                    // and the scale.
                    cairo_matrix_init(&c, dst.Width / (src.Width * f), 0, 0, dst.Height / (src.Height * f),
                                      dst.X - src.X * dst.Width / src.Width,
                                      dst.Y - src.Y * dst.Height / src.Height);
                    cairo_matrix_t page;
                    cairo_matrix_init_scale(&page, unitFactor(unit_, dpiX_) * scale_,
                                            unitFactor(unit_, dpiY_) * scale_);
                    cairo_matrix_multiply(&inner, &c, &world_);
                    cairo_matrix_multiply(&inner, &inner, &page);
                    // The world and page in force are folded into the container matrix, in front
                    // of what outer containers have already put there. Nested containers build up
                    // this way, and apply() needs a single matrix for all of them.
                    cairo_matrix_multiply(&container_, &inner, &container_);
                }
            } else {
                s.index = r.get<uint32_t>();
                saved_.push_back(s);
                if (type == rec::BeginContainerNoParams) {
                    cairo_matrix_t page, inner;
                    cairo_matrix_init_scale(&page, unitFactor(unit_, dpiX_) * scale_,
                                            unitFactor(unit_, dpiY_) * scale_);
                    // Without rectangles there is nothing to map, but the current world and page
                    // still have to move into the container matrix, because they are reset below.
                    cairo_matrix_multiply(&inner, &world_, &page);
                    cairo_matrix_multiply(&container_, &inner, &container_);
                }
            }
            // Inside a container, world and page start afresh in pixels, as their old values now
            // live in container_. A plain Save changes nothing, so its world, page unit and scale
            // stay in force.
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
            // The search runs from the newest entry back, so the innermost match wins if an index
            // was used twice. Entries above the match go with it: with 1, 2 and 3 saved, restoring
            // 2 leaves just 1. An unknown index changes nothing.
            for (size_t i = saved_.size(); i-- > 0;) {
                if (saved_[i].index != index) continue;
                // A copy is needed, since the resize on the next line destroys the entry.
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
                // The record gives degrees and cairo wants radians, so 90 becomes pi / 2.
                cairo_matrix_init_rotate(&m, finite(r.get<float>()) * M_PI / 180.0);
            }
            // A record too short for its values must not reach the world matrix, where the damage
            // would stay for all later drawing.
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
            // Written as a negated test so that a NaN is caught along with zero and negative
            // values. The scale is also a divisor when the text methods work out the em size, so
            // it has to stay above zero.
            if (!(scale_ > 0)) scale_ = 1;
            apply();
            return;
        case rec::ResetClip:
            // Resetting goes back to the clip that was set before playback and not to an unlimited
            // one, so the picture stays within its caller's area.
            g_.clip = outerClip_;
            return;
        case rec::SetClipRect: {
            const GpRectF b = read_Rect(r, false);
            auto n = std::make_shared<RegionNode>();
            n->kind = RegionNode::Shape;
            n->path = rect_Path(b);
            // The combine mode sits in bits 8 to 11 of the flags and is cut to 5, the last mode.
            // Flags of 0x0100 give 1, which is intersect.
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
                // The offset is in world units but is applied to the clip as a device distance. A
                // distance takes scale and rotation but no translation: at a device scale of 2, an
                // offset of 5 moves the clip by 10 pixels.
                cairo_matrix_transform_distance(&m, &x, &y);
                cairo_matrix_t t;
                cairo_matrix_init_translate(&t, x, y);
                g_.clip = region_Transform(g_.clip, t);
            }
            return;
        }
        case rec::StrokeFillPath:
        default:
            // The unread data does no harm, as play() steps over the record by its total size. The
            // count matters at the end, when an EMF+-only picture that drew nothing is judged.
            ++skipped_;
            TAV_LOG_INFO(logger, "EMF+ record of type " << type << " skipped");
            return;
    }
}

// Stores one object in its slot, first joining the parts if it was split over several records. The
// bytes are parsed once they are complete, and the new object replaces whatever the slot held,
// even if parsing yields nothing usable.
void EmfPlusPlayer::object(WORD flags, Reader& r) {
    const int id = flags & 0xFF, kind = flags >> 8 & 0x7F;
    if (id >= 64) return;
    if (flags & kContinued) {
        // The first four bytes give the whole object's size; its parts follow in records of the same flags.
        const auto total = r.get<uint32_t>();
        if (!r.ok() || total > kMaxObjectBytes) return;
        // An empty buffer or different flags mean that this is a first part, so an unfinished
        // object of another slot or kind is thrown away. The expected total is taken from the
        // first part; later parts repeat the field, which is read so that it does not end up in
        // the object's bytes.
        if (pending_.empty() || pendingFlags_ != (flags & 0x7FFF)) {
            pending_.clear();
            pendingFlags_ = flags & 0x7FFF;
            pendingTotal_ = total;
        }
        pending_.insert(pending_.end(), r.here(), r.here() + r.left());
        // With a total of 100, a part of 60 bytes returns here and the next of 40 completes the
        // object and goes on to parsing.
        if (pending_.size() < pendingTotal_) return;
    } else if (!pending_.empty() && pendingFlags_ == flags) {
        pending_.insert(pending_.end(), r.here(), r.here() + r.left());
    } else {
        pending_.assign(r.here(), r.here() + r.left());
    }
    std::vector<BYTE> bytes;
    // Swapping with an empty vector leaves pending_ empty for the next object, whichever way the
    // parsing below ends.
    bytes.swap(pending_);
    pendingFlags_ = 0;
    Reader d(bytes.data(), bytes.size());
    Object& o = objects_[static_cast<size_t>(id)];
    // The old contents are released first, so a slot redefined from a pen to a brush does not go
    // on offering the pen.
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
            // Both limits are checked before the name is allocated and copied, so a damaged length
            // cannot cause a large allocation or a read past the data. Leaving here keeps the
            // family null, and text that uses this font is not drawn.
            if (!d.ok() || !d.has(n, 2) || n > 256) break;
            std::u16string name(n, u'\0');
            std::memcpy(name.data(), d.here(), n * 2u);
            GpFontFamily* family = nullptr;
            // A face that is not installed falls back to the generic sans serif, so the text still
            // appears, though in other shapes.
            if (GdipCreateFontFamilyFromName(name.c_str(), nullptr, &family) != Ok)
                GdipGetGenericFontFamilySansSerif(&family);
            if (family) {
                // The slot keeps its own copy, and the family obtained from GDI+ is given back at
                // once.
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

// Both record forms are reduced to three corners: upper left, upper right and lower left. That is
// enough to place the image on a parallelogram, so one drawing call serves rectangles, rotations
// and shears.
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
        // A rectangle of (10, 20, 30, 40) gives the corners (10, 20), (40, 20) and (10, 60).
        const double q[6] = {d.X, d.Y, d.X + d.Width, d.Y, d.X, d.Y + d.Height};
        std::copy(q, q + 6, p);
    }
    GpImage* image = objects_[static_cast<size_t>(id)].image.get();
    // An empty source area has nothing to show and would give no usable scale. A slot without an
    // image is passed over in the same way, and neither counts as drawn.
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

// Turns the text into a path and fills it, so it follows the same transforms and brushes as any
// other shape. The fields have to be read in the order of the record, with the characters last.
void EmfPlusPlayer::drawString(WORD flags, Reader& r) {
    std::unique_ptr<GpBrush> temp;
    GpBrush* b = brush(flags, r.get<uint32_t>(), temp);
    const auto format = r.get<uint32_t>();
    const auto n = r.get<uint32_t>();
    const GpRectF layout = read_Rect(r, false);
    // The length is checked against the remaining bytes before the buffer is allocated and filled
    // from them.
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
    // The text was laid out without a format, so alignment is done by shifting the finished path.
    // For a box 100 wide at 0 and text 40 wide at 2, centring moves it by (100 - 40 - 4) / 2 = 28,
    // to 30 through 70. Far alignment moves it by 56, to 58 through 98, which leaves on the right
    // the gap of 2 it had on the left.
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
    // Each glyph takes 10 bytes, 2 for its value and 8 for its position. One check therefore
    // covers both arrays before either is allocated.
    if (!r.ok() || n == 0 || !r.has(n, 10)) return;
    std::u16string glyphs(n, u'\0');
    std::memcpy(glyphs.data(), r.here(), n * 2u);
    r.skip(n * 2u);
    // The positions follow as one block after all the glyph values, and the optional matrix comes
    // after them, so the reading order must stay as it is.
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
    // The resolution stays at 96 if the file gives none that can be used.
    bool found = false, dual = false;
    double dpiX = 96, dpiY = 96;
};

// Looks for the EMF+ header before anything is played, because the choice of player and the unit
// conversion both depend on it. It reads the raw bytes of the metafile, and any failure reports
// that no header was found, which sends the file to plain playback.
PlusHeader find_Header(HENHMETAFILE emf) {
    PlusHeader h;
    const UINT length = GetEnhMetaFileBits(emf, 0, nullptr);
    if (length == 0) return h;
    std::vector<BYTE> bits(length);
    if (GetEnhMetaFileBits(emf, length, bits.data()) == 0) return h;
    size_t off = 0;
    // The header is looked for among the first 8 records only, so a large plain metafile is not
    // scanned to its end.
    for (int i = 0; i < 8 && bits.size() - off >= 8; ++i) {
        DWORD type, size;
        std::memcpy(&type, bits.data() + off, 4);
        std::memcpy(&size, bits.data() + off + 4, 4);
        // A size below 8 could not even hold the two fields just read, and a size of 0 would leave
        // off where it is. Together with the upper limit this keeps off within the buffer.
        if (size < 8 || size > bits.size() - off) break;
        // 44 bytes is where the last field read below ends: 16 bytes of comment header and
        // signature, 12 of EMF+ record header, then version, flags and two resolutions of 4 bytes
        // each, the last at offset 40.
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
                // A resolution of zero or an absurdly large one is ignored, and the default of 96
                // stays for that axis.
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

// Called by EnumEnhMetaFile for each record in file order. EMF+ comments go to the player, and the
// other records reach GDI or are dropped. It returns 1 in every case, because 0 would stop the
// enumeration.
int play_Record(HDC dc, HANDLETABLE* table, const ENHMETARECORD* r, int handles, LPARAM data) {
    auto* pb = reinterpret_cast<Playback*>(data);
    const auto* bytes = reinterpret_cast<const BYTE*>(r);
    if (r->iType == EMR_GDICOMMENT && r->nSize >= 16) {
        DWORD count, sig;
        std::memcpy(&count, bytes + 8, 4);
        std::memcpy(&sig, bytes + 12, 4);
        // The comment's count includes the 4 signature bytes, hence the lower limit and the count
        // - 4 passed on. The upper limit allows for the 12 bytes in front of the signature, so the
        // player cannot be sent past the record.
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

// Picks the way a metafile is drawn into rect. Without an EMF+ header GDI plays it; otherwise the
// records go through an EmfPlusPlayer on a graphics made for dc. Where that cannot work, a dual
// file falls back to its plain records, while an EMF+-only file returns an error.
GpStatus gp_PlayMetafile(HDC dc, HENHMETAFILE emf, const RECT& rect) {
    const PlusHeader plus = find_Header(emf);
    if (!plus.found || playDepth >= kMaxDepth) {
        // Past the depth limit nothing is drawn but Ok is returned. A metafile that contains
        // itself thus ends quietly, and the pictures around it carry on.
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
    bool paints = false;
    {
        GpPainter probe(*g);
        paints = static_cast<bool>(probe);
    }
    if (!paints) {
        // A context without pixels of its own (a recording metafile, say) takes the plain records of a dual
        // file; an EMF+-only one cannot be drawn there.
        GdipDeleteGraphics(g);
        if (!plus.dual) return GenericError;
        PlayEnhMetaFile(dc, emf, &rect);
        return Ok;
    }
    // The frame (0.01 mm) in the reference device's pixels, onto the rectangle, as the plain records are
    // mapped: EMF+ device units are the same pixels.
    const double pxmmX = h.szlMillimeters.cx > 0 ? static_cast<double>(h.szlDevice.cx) / h.szlMillimeters.cx
                                                 : plus.dpiX / 25.4;
    const double pxmmY = h.szlMillimeters.cy > 0 ? static_cast<double>(h.szlDevice.cy) / h.szlMillimeters.cy
                                                 : plus.dpiY / 25.4;
    const double fl = h.rclFrame.left * pxmmX / 100.0, ft = h.rclFrame.top * pxmmY / 100.0;
    // The edges are converted to double before subtracting, so extreme coordinates cannot overflow
    // a 32-bit integer.
    double fw = (static_cast<double>(h.rclFrame.right) - h.rclFrame.left) * pxmmX / 100.0;
    double fh = (static_cast<double>(h.rclFrame.bottom) - h.rclFrame.top) * pxmmY / 100.0;
    // An empty frame would make the scale below a division by zero. The sign of other widths is
    // kept, so a reversed frame gives a mirrored picture.
    if (std::abs(fw) < 1e-9) fw = 1;
    if (std::abs(fh) < 1e-9) fh = 1;
    cairo_matrix_t frame;
    cairo_matrix_init(&frame, (static_cast<double>(rect.right) - rect.left) / fw, 0, 0,
                      (static_cast<double>(rect.bottom) - rect.top) / fh, 0, 0);
    // The offset puts the frame's corner on that of the rectangle. With a frame from 48 to 144
    // pixels and a rectangle from 0 to 192, the scale is 2 and the offset 0 - 48 * 2 = -96, so 48
    // lands on 0 and 144 on 192.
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
