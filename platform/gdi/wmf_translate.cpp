// Enhanced metafile records as Windows metafile records. The 16-bit format has no world transform, no paths,
// no stock objects and no Unicode text: coordinates are taken to the reference device's pixels here, paths
// become polygons and polylines, stock objects are made as objects of their own, and text goes to
// Windows-1252.
#include "platform/gdi/wmf_translate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/gdi/emf.h"
#include "platform/gdi/internal.h"
#include "platform/gdi/wmf_records.h"

namespace gdi::detail {

namespace {

// The largest coordinate a signed 16-bit word can hold; the constructor shrinks the picture so
// that its longer side fits within it.
constexpr double kMaxLogical = 0x7FFF;
// A cubic Bézier segment becomes this many straight pieces.
constexpr int kBezierPieces = 16;
// The most points of one polygon or polyline record (its size must stay within the record limits).
constexpr std::size_t kMaxPoints = 0x3FFF;
// Bound on saved_; an EMR_SAVEDC that comes when the stack is this deep is neither kept nor
// written.
constexpr int kMaxSavedStates = 256;
// Marks pen_ or brush_ as unknown: nothing selected so far, the object deleted, or the state
// restored. No record is written to select it.
constexpr WORD kNoSlot = 0xFFFF;

// The parts of Windows-1252 that differ from Latin-1 (0x80 to 0x9F).
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Signs the code page lacks, as the letters nearest to them (the chart's event signs among them).
constexpr std::pair<char16_t, char> kNearestLetters[] = {
    {0x2605, '*'}, {0x2606, '*'}, {0x2217, '*'}, {0x2731, '*'}, {0x2248, '~'}, {0x25CB, 'o'},
    {0x26AC, 'o'}, {0x26AD, 'o'}, {0x26AE, '%'}, {0x26B0, '+'}, {0x271D, '+'}, {0x2212, '-'},
};

// One UTF-16 unit gives exactly one byte, so text_Out can keep the character count and pair each
// byte with its advance. A surrogate pair therefore becomes two question marks.
BYTE to_Cp1252(char16_t c) {
    // ASCII and 0xA0 to 0xFF have the same codes in both sets. 0x80 to 0x9F are control codes in
    // Unicode and must not pass straight through.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<BYTE>(c);
    // The position in the table gives the byte: U+2013 is entry 22, so it becomes 0x80 + 22 =
    // 0x96. Zero entries are codes without a character and match nothing.
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == c && c != 0) return static_cast<BYTE>(0x80 + i);
    // Tried only after the exact matches, so a sign the code page has is not replaced by a
    // lookalike.
    for (const auto& [sign, letter] : kNearestLetters)
        if (sign == c) return static_cast<BYTE>(letter);
    return '?';
}

// Rounds to the nearest unit and clamps to the signed 16-bit range, since a plain cast would wrap
// a far point round to the opposite side: 40000 becomes 32767, and -1 becomes 0xFFFF.
WORD word(double v) {
    return static_cast<WORD>(static_cast<SHORT>(std::clamp(std::lround(v), -32768L, 32767L)));
}

// Copies the value out instead of casting the pointer, so the bytes need no alignment. The caller
// must know that sizeof(T) bytes can be read at the address.
template <class T>
T read(const BYTE* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// A position in the Windows metafile's units, kept as doubles so that rounding happens once, in
// word(), when a record is written.
struct Point {
    double x, y;
};

// The mapping of one context state: logical to device pixels.
struct Mapping {
    // The extents matter only in MM_ISOTROPIC and MM_ANISOTROPIC; the origins are applied in every
    // mode, MM_TEXT included.
    int mode = MM_TEXT;
    double windowOrgX = 0, windowOrgY = 0, windowExtX = 1, windowExtY = 1;
    double viewOrgX = 0, viewOrgY = 0, viewExtX = 1, viewExtY = 1;
    // The identity. device() applies this transform before the window and viewport mapping.
    XFORM world{1, 0, 0, 1, 0, 0};
};

// One run of connected points in a path. A closed figure does not repeat its first point;
// draw_Path appends it when it strokes the figure.
struct Figure {
    std::vector<Point> points;
    bool closed = false;
};

// Holds the state of the enhanced metafile's context and turns each record into 16-bit records
// appended to data_. Mapping changes write nothing: they alter map_, and later coordinates are
// written already converted. Object creation, selection and deletion must be mirrored exactly in
// slots_, because the 16-bit format refers to objects only by table position. Call record() for
// the records in file order, then finish() once.
class Translator {
public:
    // Works out the conversion from the header and writes the fixed opening records. The 16-bit
    // window set here stays for the whole picture; no later record changes it.
    explicit Translator(const ENHMETAHEADER& header) {
        // Device pixels a millimetre of the reference device, for the metric mapping modes.
        pixelsPerMmX_ =
            header.szlMillimeters.cx > 0 ? double(header.szlDevice.cx) / header.szlMillimeters.cx : 96 / 25.4;
        pixelsPerMmY_ =
            header.szlMillimeters.cy > 0 ? double(header.szlDevice.cy) / header.szlMillimeters.cy : 96 / 25.4;
        // The top left corner of the bounds becomes (0, 0) in the output.
        originX_ = header.rclBounds.left;
        originY_ = header.rclBounds.top;
        // The bounds include their right and bottom edges, hence the 1: from 0 to 99 is 100 wide.
        // The subtraction is done in double because two extreme LONG values could overflow.
        const double width = double(header.rclBounds.right) - header.rclBounds.left + 1;
        const double height = double(header.rclBounds.bottom) - header.rclBounds.top + 1;
        // Empty bounds have right less than left, which would give zero or less here; at least 1
        // keeps the division for scale_ and the window extent valid.
        width_ = std::max(1.0, width);
        height_ = std::max(1.0, height);
        // Shrinks a picture too large for 16 bits and leaves others at 1. A width of 65534 gives
        // 32767 / 65534 = 0.5, applied to both axes so that proportions hold.
        scale_ = std::min(1.0, kMaxLogical / std::max(width_, height_));
        // Keeps room for the file header, whose sizes and object count are known only at the end;
        // finish() fills it in.
        data_.resize(sizeof(METAHEADER));
        // With this mode the window extent below is just the picture's own grid, and whoever plays
        // the metafile can stretch it to any viewport. No viewport record is written.
        add(wmf::META_SETMAPMODE, {MM_ANISOTROPIC});
        add(wmf::META_SETWINDOWORG, {0, 0});
        // Parameters of 16-bit records stand in the reverse order of the drawing call's arguments,
        // so y comes before x and height before width. The same holds for the moves, lines and
        // boxes below.
        add(wmf::META_SETWINDOWEXT, {word(height_ * scale_), word(width_ * scale_)});
        add(wmf::META_SETBKMODE, {OPAQUE});
    }

    // Handles one enhanced record. Each starts with a 4-byte type and a 4-byte size, so its own
    // fields begin at offset 8. Fixed fields are read without a test here, so the record must have
    // passed emf::check_Record first; size serves the tests on data of variable length.
    void record(const BYTE* r, DWORD type, DWORD size);

    // Ends the metafile and fills in the header. Sizes are in 16-bit words, and the object count
    // is the length of slots_, the most slots in use at one time. The buffer is moved out, so
    // nothing may be added afterwards.
    std::vector<BYTE> finish() {
        add(wmf::META_EOF, {});
        METAHEADER h{
            1,          9, 0x300, static_cast<DWORD>(data_.size() / 2), static_cast<WORD>(slots_.size()),
            maxRecord_, 0};
        std::memcpy(data_.data(), &h, sizeof h);
        return std::move(data_);
    }

private:
    // Record writing.
    void add(WORD function, const std::vector<WORD>& params, const BYTE* extra = nullptr,
             std::size_t extraSize = 0) {
        // Rounds odd data up to whole words: 5 bytes take 3 words. The spare byte is zero because
        // resize() clears the new space.
        const std::size_t extraWords = (extraSize + 1) / 2;
        // The 3 words are the record's own head, a 4-byte size and a 2-byte function number. Two
        // parameters and no extra data give 5 words, or 10 bytes.
        const DWORD words = static_cast<DWORD>(3 + params.size() + extraWords);
        // The header must state the largest record, so it is tracked as records are written.
        maxRecord_ = std::max(maxRecord_, words);
        const std::size_t at = data_.size();
        data_.resize(at + std::size_t(words) * 2, 0);
        std::memcpy(data_.data() + at, &words, 4);
        std::memcpy(data_.data() + at + 4, &function, 2);
        if (!params.empty()) std::memcpy(data_.data() + at + 6, params.data(), params.size() * 2);
        if (extraSize) std::memcpy(data_.data() + at + 6 + params.size() * 2, extra, extraSize);
    }
    // A colour takes two words, low word first, which puts its four bytes in the order of a
    // COLORREF in memory.
    static void push_Colour(std::vector<WORD>& params, COLORREF colour) {
        params.push_back(LOWORD(colour));
        params.push_back(HIWORD(colour));
    }

    // Coordinates: logical units of the enhanced metafile to the Windows metafile's units.
    Point device(double x, double y) const {
        // The steps cannot be swapped: world transform, window origin, page scale, viewport
        // origin, and only then the shift to the picture's corner and the 16-bit reduction. With
        // an identity world, window origin 10, scale 2 and viewport origin 5, x = 30 gives (30 -
        // 10) * 2 + 5 = 45 device pixels.
        const XFORM& w = map_.world;
        const double wx = x * w.eM11 + y * w.eM21 + w.eDx, wy = x * w.eM12 + y * w.eM22 + w.eDy;
        const auto [sx, sy] = page_Scale();
        const double dx = (wx - map_.windowOrgX) * sx + map_.viewOrgX;
        const double dy = (wy - map_.windowOrgY) * sy + map_.viewOrgY;
        return {(dx - originX_) * scale_, (dy - originY_) * scale_};
    }
    // Device pixels for one page unit, as a pair for x and y. The metric and English modes have y
    // pointing up, so their vertical factor is negative.
    std::pair<double, double> page_Scale() const {
        const double inch = 25.4;
        switch (map_.mode) {
            case MM_LOMETRIC:
                // A unit is a tenth of a millimetre: at 96 pixels an inch, 3.78 pixels a
                // millimetre give about 0.378 pixels a unit.
                return {pixelsPerMmX_ / 10, -pixelsPerMmY_ / 10};
            case MM_HIMETRIC:
                return {pixelsPerMmX_ / 100, -pixelsPerMmY_ / 100};
            case MM_LOENGLISH:
                return {pixelsPerMmX_ * inch / 100, -pixelsPerMmY_ * inch / 100};
            case MM_HIENGLISH:
                return {pixelsPerMmX_ * inch / 1000, -pixelsPerMmY_ * inch / 1000};
            case MM_TWIPS:
                return {pixelsPerMmX_ * inch / 1440, -pixelsPerMmY_ * inch / 1440};
            case MM_ISOTROPIC: {
                // A window extent of zero would divide by zero, so that axis falls back to 1.
                const double sx = map_.windowExtX ? map_.viewExtX / map_.windowExtX : 1;
                const double sy = map_.windowExtY ? map_.viewExtY / map_.windowExtY : 1;
                // Both axes take the smaller factor, each keeping its own sign so that a flipped
                // axis stays flipped. Factors of 2 and -3 become 2 and -2.
                const double m = std::min(std::abs(sx), std::abs(sy));
                return {std::copysign(m, sx), std::copysign(m, sy)};
            }
            case MM_ANISOTROPIC:
                return {map_.windowExtX ? map_.viewExtX / map_.windowExtX : 1,
                        map_.windowExtY ? map_.viewExtY / map_.windowExtY : 1};
            default:
                // MM_TEXT, and any mode value not listed, is one pixel a unit.
                return {1, 1};
        }
    }
    // How long a logical length is on the device, for pen widths and font heights.
    double length_X(double v) const {
        // A length has no position, so origins and offsets are left out. The hypot is how long the
        // world transform makes a horizontal unit, which holds under rotation too: a quarter turn
        // has eM11 = 0 and eM12 = 1 and gives 1.
        const auto [sx, sy] = page_Scale();
        (void)sy;
        return std::abs(v * std::hypot(map_.world.eM11, map_.world.eM12) * sx) * scale_;
    }
    // The counterpart for vertical lengths, with the second row of the world matrix. The result is
    // not negative even where y points up; make_Font puts the sign of the height back itself.
    double length_Y(double v) const {
        const auto [sx, sy] = page_Scale();
        (void)sx;
        return std::abs(v * std::hypot(map_.world.eM21, map_.world.eM22) * sy) * scale_;
    }
    // A logical rectangle as its device box (left, top, right, bottom), ordered.
    std::array<double, 4> box(const RECTL& r) const {
        // Only two opposite corners are converted, then sorted, because a negative scale swaps
        // them. Under a rotation the result is the box spanned by those two corners.
        const Point a = device(r.left, r.top), b = device(r.right, r.bottom);
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    }

    // Objects: the Windows metafile's table takes each new object at its lowest free slot.
    WORD take_Slot() {
        // Mirrors what the player does on a create record. Call it exactly once for each create
        // record, after writing it; otherwise every later selection and deletion would name the
        // wrong slot.
        for (std::size_t i = 0; i < slots_.size(); ++i)
            if (!slots_[i]) {
                slots_[i] = true;
                return static_cast<WORD>(i);
            }
        slots_.push_back(true);
        return static_cast<WORD>(slots_.size() - 1);
    }
    // Ties an enhanced-metafile index to its new slot. The create record is already written when
    // this runs, so an older object under the same index still holds its slot and the new one has
    // another. The old one is then deleted.
    void created(DWORD index, WORD slot, int kind) {
        release(index);
        objects_[index] = {slot, kind};
    }
    // Writes the deletion and frees the slot together, so the next create record takes it again
    // here and in the player. An unknown index writes nothing.
    void release(DWORD index) {
        const auto it = objects_.find(index);
        if (it == objects_.end()) return;
        add(wmf::META_DELETEOBJECT, {it->second.first});
        slots_[it->second.first] = false;
        objects_.erase(it);
    }
    // Pens and brushes are remembered so that draw_Path and fill_Rects can put them back after a
    // temporary change. Fonts are not changed that way and need no record of their own.
    void select_Slot(WORD slot, int kind) {
        add(wmf::META_SELECTOBJECT, {slot});
        if (kind == OBJ_PEN) pen_ = slot;
        if (kind == OBJ_BRUSH) brush_ = slot;
    }
    // The width is expected in output units already. It is stored as a point whose y goes unused,
    // hence the zero word.
    WORD make_Pen(UINT style, double width, COLORREF colour) {
        std::vector<WORD> p{static_cast<WORD>(style & 0xFFFF), word(width), 0};
        push_Colour(p, colour);
        add(wmf::META_CREATEPENINDIRECT, p);
        return take_Slot();
    }
    // A brush record is style, colour and hatch; the hatch has a meaning only for BS_HATCHED.
    WORD make_Brush(UINT style, COLORREF colour, ULONG hatch) {
        std::vector<WORD> p{static_cast<WORD>(style)};
        push_Colour(p, colour);
        p.push_back(static_cast<WORD>(hatch));
        add(wmf::META_CREATEBRUSHINDIRECT, p);
        return take_Slot();
    }
    // The size goes through the current mapping, because the output has a single fixed mapping and
    // cannot scale fonts later. Angles and weight are copied unscaled.
    WORD make_Font(const LOGFONTW& font) {
        std::vector<WORD> p;
        const double height = length_Y(font.lfHeight), width = length_X(font.lfWidth);
        // The sign tells character height (negative) from cell height (positive). length_Y drops
        // it, so it is restored here.
        p.push_back(word(font.lfHeight < 0 ? -height : height));
        p.push_back(word(width));
        p.push_back(word(font.lfEscapement));
        p.push_back(word(font.lfOrientation));
        p.push_back(word(font.lfWeight));
        // The one-byte fields go in pairs, the first in the low byte and the second in the high
        // byte.
        p.push_back(static_cast<WORD>(font.lfItalic | font.lfUnderline << 8));
        p.push_back(static_cast<WORD>(font.lfStrikeOut | font.lfCharSet << 8));
        p.push_back(static_cast<WORD>(font.lfOutPrecision | font.lfClipPrecision << 8));
        p.push_back(static_cast<WORD>(font.lfQuality | font.lfPitchAndFamily << 8));
        // The name has a fixed length, and stopping one short of LF_FACESIZE leaves a closing zero
        // even when the name fills the field.
        BYTE face[LF_FACESIZE] = {};
        for (int i = 0; i < LF_FACESIZE - 1 && font.lfFaceName[i]; ++i)
            face[i] = to_Cp1252(font.lfFaceName[i]);
        add(wmf::META_CREATEFONTINDIRECT, p, face, sizeof face);
        return take_Slot();
    }
    // The stock objects, each made once and kept.
    std::optional<std::pair<WORD, int>> stock(DWORD which) {
        // A stock object is made at its first use and never deleted. It is kept out of objects_,
        // so an EMR_DELETEOBJECT cannot free its slot while later records still count on it.
        if (const auto it = stock_.find(which); it != stock_.end()) return it->second;
        std::pair<WORD, int> made;
        switch (which) {
            case WHITE_BRUSH:
            case LTGRAY_BRUSH:
            case GRAY_BRUSH:
            case DKGRAY_BRUSH:
            case BLACK_BRUSH:
            case DC_BRUSH: {
                // Indexed by the stock number itself: WHITE_BRUSH is 0 and BLACK_BRUSH is 4.
                // DC_BRUSH lies outside the table and is taken as white.
                static constexpr COLORREF greys[] = {RGB(255, 255, 255), RGB(192, 192, 192),
                                                     RGB(128, 128, 128), RGB(64, 64, 64), RGB(0, 0, 0)};
                made = {make_Brush(BS_SOLID, which == DC_BRUSH ? RGB(255, 255, 255) : greys[which], 0),
                        OBJ_BRUSH};
                break;
            }
            case NULL_BRUSH:
                made = {make_Brush(BS_NULL, 0, 0), OBJ_BRUSH};
                break;
            case WHITE_PEN:
                made = {make_Pen(PS_SOLID, 0, RGB(255, 255, 255)), OBJ_PEN};
                break;
            case BLACK_PEN:
            case DC_PEN:
                made = {make_Pen(PS_SOLID, 0, 0), OBJ_PEN};
                break;
            case NULL_PEN:
                made = {make_Pen(PS_NULL, 0, 0), OBJ_PEN};
                break;
            case OEM_FIXED_FONT:
            case ANSI_FIXED_FONT:
            case ANSI_VAR_FONT:
            case SYSTEM_FONT:
            case DEVICE_DEFAULT_FONT:
            case SYSTEM_FIXED_FONT:
            case DEFAULT_GUI_FONT: {
                // Height -11 asks for characters 11 pixels high. The other fields stay zero, which
                // also ends the face name copied in below.
                LOGFONTW font{};
                font.lfHeight = -11;
                font.lfWeight = FW_NORMAL;
                const bool fixed =
                    which == OEM_FIXED_FONT || which == ANSI_FIXED_FONT || which == SYSTEM_FIXED_FONT;
                std::u16string_view face = fixed ? u"Courier New" : u"Arial";
                std::copy(face.begin(), face.end(), font.lfFaceName);
                // make_Font scales by map_, so the current mapping is set aside and put back.
                // Otherwise the font, made once, would keep the zoom that happened to be in force
                // at its first use.
                const Mapping saved = map_;
                map_ = Mapping{};  // a stock font is sized in device pixels
                made = {make_Font(font), OBJ_FONT};
                map_ = saved;
                break;
            }
            default:
                // Stock numbers not listed, palettes among them, make nothing, and the callers
                // then write no selection.
                return std::nullopt;
        }
        stock_[which] = made;
        return made;
    }

    // Drawing.
    void points_Record(WORD function, const std::vector<Point>& points) {
        if (points.empty()) return;
        // A long line goes in pieces that meet; a long polygon keeps its first points.
        for (std::size_t start = 0; start < points.size();) {
            // 20000 points go as 16383 and 3618: the second piece starts at point 16382, the last
            // of the first piece, so the line has no gap.
            const std::size_t count = std::min(kMaxPoints, points.size() - start);
            std::vector<WORD> p{static_cast<WORD>(count)};
            for (std::size_t i = start; i < start + count; ++i) {
                p.push_back(word(points[i].x));
                p.push_back(word(points[i].y));
            }
            add(function, p);
            // A polygon cannot be cut into pieces, as each piece would be closed and filled by
            // itself.
            if (function == wmf::META_POLYGON || start + count >= points.size()) break;
            start += count - 1;
        }
    }
    // Writes all figures as one record so that the fill mode works across them and inner figures
    // can cut holes. The layout is the number of polygons, then the point count of each, then all
    // coordinates together, which is why the coordinates are gathered apart.
    void poly_Polygon(const std::vector<Figure>& figures) {
        std::vector<WORD> p{0};
        std::vector<WORD> coordinates;
        for (const Figure& figure : figures) {
            // A skipped figure must add neither a count nor coordinates, or the two lists would no
            // longer match.
            if (figure.points.size() < 2 || figure.points.size() > kMaxPoints) continue;
            p.push_back(static_cast<WORD>(figure.points.size()));
            for (const Point& point : figure.points) {
                coordinates.push_back(word(point.x));
                coordinates.push_back(word(point.y));
            }
            ++p[0];
            // Bounds the record. Each figure kept has at least two points, or 4 words, so at most
            // 16384 figures get in and p[0] cannot overflow.
            if (coordinates.size() > 4 * kMaxPoints) break;
        }
        if (p[0] == 0) return;
        p.insert(p.end(), coordinates.begin(), coordinates.end());
        add(wmf::META_POLYPOLYGON, p);
    }
    // P is the point type of the record, POINTS for 16-bit and POINTL for 32-bit coordinates. The
    // count comes from the record and is not tested here, so the caller must be sure that count
    // points lie within it.
    template <class P>
    std::vector<Point> read_Points(const BYTE* at, DWORD count) const {
        std::vector<Point> points;
        points.reserve(count);
        for (DWORD i = 0; i < count; ++i) {
            const P point = read<P>(at + i * sizeof(P));
            points.push_back(device(point.x, point.y));
        }
        return points;
    }
    // Flattens joined cubic curves: one start point, then three points a curve. Four points give 1
    // + 16 = 17 output points and seven give 33; leftover points that make no full curve are
    // dropped.
    template <class P>
    std::vector<Point> read_Bezier(const BYTE* at, DWORD count, std::optional<Point> start) const {
        std::vector<Point> raw = read_Points<P>(at, count);
        // The start is in output units already, so it joins after the conversion. Converting the
        // control points before flattening gives the same curve, because the mapping is affine.
        if (start) raw.insert(raw.begin(), *start);
        std::vector<Point> out;
        if (raw.empty()) return out;
        out.push_back(raw[0]);
        for (std::size_t i = 0; i + 3 < raw.size(); i += 3) {
            const Point a = raw[i], b = raw[i + 1], c = raw[i + 2], d = raw[i + 3];
            // k starts at 1 because the point for t = 0 is there already, as the first point or
            // the end of the previous curve. At k = 16, t is exactly 1 and the point is d itself,
            // so curves join without a gap.
            for (int k = 1; k <= kBezierPieces; ++k) {
                const double t = double(k) / kBezierPieces, u = 1 - t;
                out.push_back(
                    {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
                     u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y});
            }
        }
        return out;
    }
    // An ellipse in its box as a polygon, for paths.
    static std::vector<Point> ellipse_Points(const std::array<double, 4>& b) {
        std::vector<Point> out;
        const double cx = (b[0] + b[2]) / 2, cy = (b[1] + b[3]) / 2, rx = (b[2] - b[0]) / 2,
                     ry = (b[3] - b[1]) / 2;
        // 64 points at equal angles. The first is not repeated at the end; the closed flag of the
        // figure covers that.
        for (int k = 0; k < 64; ++k) {
            const double a = k * 2 * M_PI / 64;
            out.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
        return out;
    }
    // Goes round the corners in order; listing them crosswise would make a bow tie.
    static std::vector<Point> box_Points(const std::array<double, 4>& b) {
        return {{b[0], b[1]}, {b[2], b[1]}, {b[2], b[3]}, {b[0], b[3]}};
    }
    // Draws on from the current position and moves it to the last point, as the "To" records do.
    // The points must not include the current position, since it is put in front here.
    void line_Figure(std::vector<Point> points) {
        if (points.empty()) return;
        if (path_) {
            // The first line after a move or a finished figure opens a new figure at the current
            // position; later lines extend it.
            if (!figure_) {
                path_->push_back(Figure{{current_}});
                figure_ = true;
            }
            auto& figure = path_->back().points;
            figure.insert(figure.end(), points.begin(), points.end());
        } else {
            points.insert(points.begin(), current_);
            points_Record(wmf::META_POLYLINE, points);
            // A polyline leaves the player's current position alone, so it is moved by hand. A
            // following META_LINETO would otherwise start from the old place.
            add(wmf::META_MOVETO, {word(points.back().y), word(points.back().x)});
        }
        current_ = points.back();
    }
    // For shapes that stand alone and leave the current position as it was. Within a path nothing
    // is written and the function number goes unused, so callers there pass 0.
    void shape_Figure(std::vector<Point> points, bool closed, WORD function) {
        if (path_) {
            path_->push_back(Figure{std::move(points), closed});
            // Keeps a following line from being attached to this shape; it opens its own figure at
            // current_.
            figure_ = false;
        } else {
            points_Record(function, points);
        }
    }
    // Fills or strokes the path made since BEGINPATH.
    void draw_Path(bool fill, bool stroke) {
        // Without a path there is nothing to draw. Drawing uses the path up: it is taken out and
        // cleared first, so a second fill or stroke record does nothing.
        if (!path_) return;
        std::vector<Figure> figures = std::move(*path_);
        path_.reset();
        figure_ = false;
        if (fill) {
            if (stroke) {
                poly_Polygon(figures);
                return;
            }
            // Only the inside: no outline for the time of the fill.
            const WORD pen = pen_;
            // Written with add() and not select_Slot(), so pen_ goes on naming the pen of the
            // enhanced metafile through this temporary change.
            if (const auto none = stock(NULL_PEN)) add(wmf::META_SELECTOBJECT, {none->first});
            poly_Polygon(figures);
            if (pen != kNoSlot) add(wmf::META_SELECTOBJECT, {pen});
            return;
        }
        for (Figure& figure : figures) {
            // A polyline does not close itself, so a closed figure gets its first point again at
            // the end.
            if (figure.closed && !figure.points.empty()) figure.points.push_back(figure.points.front());
            if (figure.points.size() >= 2) points_Record(wmf::META_POLYLINE, figure.points);
        }
    }
    // Rectangles filled with the brush of the slot, without an outline.
    void fill_Rects(const std::vector<std::array<double, 4>>& boxes, std::optional<WORD> brush) {
        // Remembers both selections for the end. Without a brush argument the brush selected at
        // the time does the filling.
        const WORD pen = pen_, oldBrush = brush_;
        if (const auto none = stock(NULL_PEN)) add(wmf::META_SELECTOBJECT, {none->first});
        if (brush) add(wmf::META_SELECTOBJECT, {*brush});
        // Without an outline a rectangle fills one unit less to the right and below.
        for (const auto& b : boxes)
            add(wmf::META_RECTANGLE, {word(b[3] + 1), word(b[2] + 1), word(b[1]), word(b[0])});
        if (pen != kNoSlot) add(wmf::META_SELECTOBJECT, {pen});
        if (brush && oldBrush != kNoSlot) add(wmf::META_SELECTOBJECT, {oldBrush});
    }
    // Region data is a header, whose dwSize tells where the rectangles start, then nCount
    // rectangles of 16 bytes. Data that does not hold them all draws nothing.
    void region_Rects(const BYTE* data, DWORD size, std::optional<WORD> brush) {
        if (size < sizeof(RGNDATAHEADER)) return;
        const RGNDATAHEADER header = read<RGNDATAHEADER>(data);
        // The order matters: dwSize is known to be within size before it is subtracted, and
        // dividing the rest avoids an overflow in nCount * 16. 80 bytes with a 32-byte header
        // leave room for (80 - 32) / 16 = 3 rectangles.
        if (header.dwSize < sizeof(RGNDATAHEADER) || header.dwSize > size ||
            (size - header.dwSize) / sizeof(RECT) < header.nCount)
            return;
        std::vector<std::array<double, 4>> boxes;
        for (DWORD i = 0; i < header.nCount; ++i) {
            // Neither the world transform nor the page mapping is applied, only the picture's
            // corner and scale. The 1 taken off right and bottom is added again by fill_Rects.
            const RECT r = read<RECT>(data + header.dwSize + i * sizeof(RECT));
            // Region rectangles are in device units already.
            boxes.push_back({(r.left - originX_) * scale_, (r.top - originY_) * scale_,
                             (r.right - originX_) * scale_ - 1, (r.bottom - originY_) * scale_ - 1});
        }
        fill_Rects(boxes, brush);
    }
    // A packed DIB of the record drawn into the device box.
    void stretch_Dib(const BYTE* r, DWORD size, DWORD offBmi, DWORD cbBmi, DWORD offBits, DWORD cbBits,
                     DWORD usage, DWORD rop, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc,
                     const std::array<double, 4>& b) {
        // The copies below rely on the offsets and sizes this tests; a bitmap that fails is left
        // out and the rest of the picture goes on.
        if (!emf::check_Dib(r, size, offBmi, cbBmi, offBits, cbBits, usage)) return;
        // The header and the pixels may lie apart in the enhanced record, but the 16-bit record
        // expects the pixels right behind the header and colours.
        std::vector<BYTE> dib(r + offBmi, r + offBmi + cbBmi);
        dib.insert(dib.end(), r + offBits, r + offBits + cbBits);
        // The source rectangle counts bitmap pixels and is written unscaled; only the destination
        // is in output units.
        add(wmf::META_STRETCHDIB,
            {LOWORD(rop), HIWORD(rop), static_cast<WORD>(usage), word(cySrc), word(cxSrc), word(ySrc),
             word(xSrc), word(b[3] - b[1]), word(b[2] - b[0]), word(b[1]), word(b[0])},
            dib.data(), dib.size());
    }
    // Writes one string. Its offsets count from the start of the record r, for the strings of a
    // poly-text record as well.
    void text_Out(const BYTE* r, DWORD size, const EMRTEXT& text, bool wide) {
        // The count must fit a signed 16-bit word; longer text is cut.
        const DWORD count = std::min<DWORD>(text.nChars, 0x7FFF);
        // The offset is tested first so that the subtraction cannot wrap, and the division avoids
        // an overflow in count * 2.
        if (text.offString > size || (size - text.offString) / (wide ? 2 : 1) < count) return;
        std::vector<BYTE> bytes(count);
        for (DWORD i = 0; i < count; ++i)
            bytes[i] = wide ? to_Cp1252(read<char16_t>(r + text.offString + 2 * i)) : r[text.offString + i];
        const Point at = device(text.ptlReference.x, text.ptlReference.y);
        // Only these two flags are passed on. The rectangle belongs in the record just when one of
        // them is set, so both are decided by the same value.
        const UINT options = text.fOptions & (ETO_OPAQUE | ETO_CLIPPED);
        std::vector<WORD> p{word(at.y), word(at.x), static_cast<WORD>(count), static_cast<WORD>(options)};
        if (options) {
            // The rectangle is stored in plain order, left to bottom, unlike the reversed
            // parameters of the box records.
            const auto b = box(text.rcl);
            for (double v : b)
                p.push_back(word(v));
        }
        // The text must fill whole words because the advances follow at a word boundary. The count
        // in p stays the true length, so the added zero is not drawn.
        bytes.resize((bytes.size() + 1) / 2 * 2, 0);
        // The spacing: one advance a character (with ETO_PDY pairs, of which the first is the advance).
        const DWORD step = (text.fOptions & ETO_PDY) ? 8 : 4;
        // An offset of 0 means no advances, and the text then goes out with the font's own
        // spacing, as it does when the array does not fit in the record.
        if (text.offDx && text.offDx <= size && (size - text.offDx) / step >= count) {
            const std::size_t textWords = bytes.size() / 2;
            // Five characters take 3 words of text and 5 of advances, 8 in all.
            std::vector<WORD> extra(textWords + count);
            if (!bytes.empty()) std::memcpy(extra.data(), bytes.data(), bytes.size());
            // Advances are lengths in logical units and must be scaled like the font, or the
            // letters would drift apart or overlap. With pairs, the vertical half is left out.
            for (DWORD i = 0; i < count; ++i)
                extra[textWords + i] = word(length_X(read<LONG>(r + text.offDx + i * step)));
            add(wmf::META_EXTTEXTOUT, p, reinterpret_cast<const BYTE*>(extra.data()), extra.size() * 2);
        } else {
            add(wmf::META_EXTTEXTOUT, p, bytes.data(), bytes.size());
        }
    }

    // The metafile so far: room for the header, then whole records, so its size stays even.
    std::vector<BYTE> data_;
    DWORD maxRecord_ = 0;
    double pixelsPerMmX_, pixelsPerMmY_;
    // The corner of the picture in device pixels, its size, and the factor that brings it into 16
    // bits.
    double originX_, originY_, width_, height_, scale_;
    Mapping map_;
    // The mappings put aside by EMR_SAVEDC, as deep as the stack of saves written to the output.
    std::vector<Mapping> saved_;
    // The player's object table as it stands after the records written so far; true is a slot in
    // use.
    std::vector<bool> slots_;
    std::map<DWORD, std::pair<WORD, int>> objects_;  // enhanced-metafile index: slot, kind
    // Stock number to slot and kind, filled as stock objects are first asked for.
    std::map<DWORD, std::pair<WORD, int>> stock_;
    WORD pen_ = kNoSlot, brush_ = kNoSlot;
    // The current position in output units, so a later change of the mapping does not move it.
    Point current_{0, 0};
    // Set while a path is being collected and until it is drawn or dropped; empty means that
    // drawing goes straight to the output.
    std::optional<std::vector<Figure>> path_;
    // True while the last figure of the path can still take more lines.
    bool figure_ = false;
};

void Translator::record(const BYTE* r, DWORD type, DWORD size) {
    const auto rect_At = [&](std::size_t at) { return read<RECTL>(r + at); };
    switch (type) {
        // This and the mapping cases below write no record; they change how later coordinates are
        // converted.
        case EMR_SETMAPMODE:
            map_.mode = static_cast<int>(read<DWORD>(r + 8));
            break;
        case EMR_SETWINDOWEXTEX:
            map_.windowExtX = read<LONG>(r + 8);
            map_.windowExtY = read<LONG>(r + 12);
            break;
        case EMR_SETWINDOWORGEX:
            map_.windowOrgX = read<LONG>(r + 8);
            map_.windowOrgY = read<LONG>(r + 12);
            break;
        case EMR_SETVIEWPORTEXTEX:
            map_.viewExtX = read<LONG>(r + 8);
            map_.viewExtY = read<LONG>(r + 12);
            break;
        case EMR_SETVIEWPORTORGEX:
            map_.viewOrgX = read<LONG>(r + 8);
            map_.viewOrgY = read<LONG>(r + 12);
            break;
        case EMR_SCALEVIEWPORTEXTEX:
        case EMR_SCALEWINDOWEXTEX: {
            const auto s = read<EMRSCALEEXTEX>(r);
            // A zero denominator in either axis leaves both extents as they are.
            if (!s.xDenom || !s.yDenom) break;
            double& x = type == EMR_SCALEVIEWPORTEXTEX ? map_.viewExtX : map_.windowExtX;
            double& y = type == EMR_SCALEVIEWPORTEXTEX ? map_.viewExtY : map_.windowExtY;
            // Multiplied first and in double, so fractions survive: an extent of 5 scaled by 1/2
            // is 2.5.
            x = x * s.xNum / s.xDenom;
            y = y * s.yNum / s.yDenom;
            break;
        }
        case EMR_SETWORLDTRANSFORM:
            map_.world = read<XFORM>(r + 8);
            break;
        case EMR_MODIFYWORLDTRANSFORM: {
            const auto m = read<EMRMODIFYWORLDTRANSFORM>(r);
            // Copies, so that the product is built from the old transform while map_.world is
            // replaced.
            const XFORM a = m.xform, b = map_.world;
            if (m.iMode == MWT_IDENTITY) {
                map_.world = XFORM{1, 0, 0, 1, 0, 0};
            } else if (m.iMode == MWT_LEFTMULTIPLY || m.iMode == MWT_RIGHTMULTIPLY) {
                // The left factor is applied to points first. With a world that shifts by 10 and a
                // record that doubles, x = 1 becomes 2 + 10 = 12 for a left multiplication and (1
                // + 10) * 2 = 22 for a right one.
                const XFORM& l = m.iMode == MWT_LEFTMULTIPLY ? a : b;
                const XFORM& q = m.iMode == MWT_LEFTMULTIPLY ? b : a;
                map_.world =
                    XFORM{l.eM11 * q.eM11 + l.eM12 * q.eM21,       l.eM11 * q.eM12 + l.eM12 * q.eM22,
                          l.eM21 * q.eM11 + l.eM22 * q.eM21,       l.eM21 * q.eM12 + l.eM22 * q.eM22,
                          l.eDx * q.eM11 + l.eDy * q.eM21 + q.eDx, l.eDx * q.eM12 + l.eDy * q.eM22 + q.eDy};
            } else if (m.iMode == 4 /* MWT_SET */) {
                map_.world = a;
            }
            break;
        }
        case EMR_SAVEDC:
            // The mapping is kept here and the rest of the state by the player, so both must be
            // saved together.
            if (saved_.size() < kMaxSavedStates) {
                saved_.push_back(map_);
                add(wmf::META_SAVEDC, {});
            }
            break;
        case EMR_RESTOREDC: {
            const LONG which = read<LONG>(r + 8);
            // Only relative restores are carried out; a positive number or an empty stack changes
            // nothing.
            if (which >= 0 || saved_.empty()) break;
            // Going back further than the stack reaches stops at the oldest state. With three
            // saved, -2 takes back the second and leaves one.
            const std::size_t back = std::min<std::size_t>(saved_.size(), static_cast<std::size_t>(-which));
            map_ = saved_[saved_.size() - back];
            saved_.resize(saved_.size() - back);
            // Writes the limited count, not the one from the record, so the player's stack ends as
            // deep as saved_.
            add(wmf::META_RESTOREDC, {static_cast<WORD>(-static_cast<SHORT>(back))});
            // The pen and brush come back with the state; which they are is no longer known.
            pen_ = brush_ = kNoSlot;
            break;
        }
        case EMR_SETBKMODE:
        case EMR_SETPOLYFILLMODE:
        case EMR_SETROP2:
        case EMR_SETSTRETCHBLTMODE:
        case EMR_SETTEXTALIGN: {
            const WORD function = type == EMR_SETBKMODE           ? wmf::META_SETBKMODE
                                  : type == EMR_SETPOLYFILLMODE   ? wmf::META_SETPOLYFILLMODE
                                  : type == EMR_SETROP2           ? wmf::META_SETROP2
                                  : type == EMR_SETSTRETCHBLTMODE ? wmf::META_SETSTRETCHBLTMODE
                                                                  : wmf::META_SETTEXTALIGN;
            // These settings have the same values in both formats, so the low word of the first
            // field is enough.
            add(function, {static_cast<WORD>(read<DWORD>(r + 8))});
            break;
        }
        case EMR_SETTEXTCOLOR:
        case EMR_SETBKCOLOR: {
            std::vector<WORD> p;
            push_Colour(p, read<COLORREF>(r + 8));
            add(type == EMR_SETTEXTCOLOR ? wmf::META_SETTEXTCOLOR : wmf::META_SETBKCOLOR, p);
            break;
        }
        case EMR_CREATEPEN: {
            const auto pen = read<EMRCREATEPEN>(r);
            created(pen.ihPen,
                    make_Pen(pen.lopn.lopnStyle, length_X(pen.lopn.lopnWidth.x), pen.lopn.lopnColor),
                    OBJ_PEN);
            break;
        }
        case EMR_EXTCREATEPEN: {
            const auto pen = read<EMREXTCREATEPEN>(r);
            // Geometric pens keep their width, cosmetic ones are one pixel.
            const bool geometric = pen.elp.elpPenStyle & PS_GEOMETRIC;
            // The mask drops the type bits such as PS_GEOMETRIC, which have no place in a 16-bit
            // style.
            created(pen.ihPen,
                    make_Pen(pen.elp.elpPenStyle & 0xFFFF, geometric ? length_X(pen.elp.elpWidth) : 0,
                             pen.elp.elpColor),
                    OBJ_PEN);
            break;
        }
        case EMR_CREATEBRUSHINDIRECT: {
            const auto brush = read<EMRCREATEBRUSHINDIRECT>(r);
            // Hatched and empty brushes keep their style; any other becomes a solid brush of the
            // stated colour.
            const UINT style =
                brush.lb.lbStyle == BS_HATCHED || brush.lb.lbStyle == BS_NULL ? brush.lb.lbStyle : BS_SOLID;
            created(brush.ihBrush, make_Brush(style, brush.lb.lbColor, brush.lb.lbHatch), OBJ_BRUSH);
            break;
        }
        case EMR_CREATEDIBPATTERNBRUSHPT:
        case EMR_CREATEMONOBRUSH: {
            const auto brush = read<EMRCREATEDIBPATTERNBRUSHPT>(r);
            // Tested before anything is written: a bad bitmap leaves no create record and takes no
            // slot, so the table stays in step.
            if (!emf::check_Dib(r, size, brush.offBmi, brush.cbBmi, brush.offBits, brush.cbBits,
                                brush.iUsage))
                break;
            std::vector<BYTE> dib(r + brush.offBmi, r + brush.offBmi + brush.cbBmi);
            dib.insert(dib.end(), r + brush.offBits, r + brush.offBits + brush.cbBits);
            add(wmf::META_DIBCREATEPATTERNBRUSH, {BS_DIBPATTERN, static_cast<WORD>(brush.iUsage)}, dib.data(),
                dib.size());
            // The slot is taken after the create record, as in the make_ functions.
            created(brush.ihBrush, take_Slot(), OBJ_BRUSH);
            break;
        }
        case EMR_EXTCREATEFONTINDIRECTW: {
            const auto font = read<EMREXTCREATEFONTINDIRECTW>(r);
            created(font.ihFont, make_Font(font.elfw), OBJ_FONT);
            break;
        }
        case EMR_SELECTOBJECT: {
            const DWORD index = read<DWORD>(r + 8);
            // The high bit marks a stock object, and the rest is its number: 0x80000005 is
            // NULL_BRUSH, 5. An index that is not known selects nothing.
            if (index & ENHMETA_STOCK_OBJECT) {
                if (const auto made = stock(index & ~ENHMETA_STOCK_OBJECT))
                    select_Slot(made->first, made->second);
            } else if (const auto it = objects_.find(index); it != objects_.end()) {
                select_Slot(it->second.first, it->second.second);
            }
            break;
        }
        case EMR_DELETEOBJECT: {
            const DWORD index = read<DWORD>(r + 8);
            // Must come before release(), which erases the entry. Forgetting the slot keeps
            // draw_Path and fill_Rects from selecting it again once it is free or holds another
            // object.
            if (const auto it = objects_.find(index); it != objects_.end()) {
                if (it->second.first == pen_) pen_ = kNoSlot;
                if (it->second.first == brush_) brush_ = kNoSlot;
            }
            release(index);
            break;
        }
        case EMR_MOVETOEX: {
            current_ = device(read<LONG>(r + 8), read<LONG>(r + 12));
            // Within a path the move only ends the figure; the next line opens a new one at the
            // new position.
            if (path_)
                figure_ = false;
            else
                add(wmf::META_MOVETO, {word(current_.y), word(current_.x)});
            break;
        }
        case EMR_LINETO: {
            const Point to = device(read<LONG>(r + 8), read<LONG>(r + 12));
            if (path_) {
                line_Figure({to});
            } else {
                // The player moves its own position on a line, so only current_ needs to follow.
                add(wmf::META_LINETO, {word(to.y), word(to.x)});
                current_ = to;
            }
            break;
        }
        case EMR_SETPIXELV: {
            const auto pixel = read<EMRSETPIXELV>(r);
            const Point at = device(pixel.ptlPixel.x, pixel.ptlPixel.y);
            std::vector<WORD> p;
            push_Colour(p, pixel.crColor);
            p.push_back(word(at.y));
            p.push_back(word(at.x));
            add(wmf::META_SETPIXEL, p);
            break;
        }
        case EMR_RECTANGLE:
        case EMR_ELLIPSE: {
            const auto b = box(rect_At(8));
            if (path_) {
                shape_Figure(type == EMR_RECTANGLE ? box_Points(b) : ellipse_Points(b), true, 0);
                break;
            }
            add(type == EMR_RECTANGLE ? wmf::META_RECTANGLE : wmf::META_ELLIPSE,
                {word(b[3]), word(b[2]), word(b[1]), word(b[0])});
            break;
        }
        case EMR_ROUNDRECT: {
            // Within a path the corners are left square. Otherwise the corner sizes are converted
            // as lengths, having no position.
            const auto round = read<EMRROUNDRECT>(r);
            const auto b = box(round.rclBox);
            if (path_) {
                shape_Figure(box_Points(b), true, 0);
                break;
            }
            add(wmf::META_ROUNDRECT, {word(length_Y(round.szlCorner.cy)), word(length_X(round.szlCorner.cx)),
                                      word(b[3]), word(b[2]), word(b[1]), word(b[0])});
            break;
        }
        case EMR_ARC:
        case EMR_CHORD:
        case EMR_PIE: {
            const auto arc = read<EMRARC>(r);
            const auto b = box(arc.rclBox);
            const Point start = device(arc.ptlStart.x, arc.ptlStart.y),
                        end = device(arc.ptlEnd.x, arc.ptlEnd.y);
            if (path_) break;
            // The reversed order puts the end point before the start point, and the box last.
            add(type == EMR_ARC     ? wmf::META_ARC
                : type == EMR_CHORD ? wmf::META_CHORD
                                    : wmf::META_PIE,
                {word(end.y), word(end.x), word(start.y), word(start.x), word(b[3]), word(b[2]), word(b[1]),
                 word(b[0])});
            break;
        }
        case EMR_POLYLINE:
        case EMR_POLYGON:
        case EMR_POLYLINE16:
        case EMR_POLYGON16: {
            // The bounds fill offsets 8 to 23, so the count is at 24 and the points begin at 28.
            // The names with 16 store 4 bytes a point, the others 8.
            const DWORD count = read<DWORD>(r + 24);
            const bool small = type == EMR_POLYLINE16 || type == EMR_POLYGON16;
            auto points = small ? read_Points<POINTS>(r + 28, count) : read_Points<POINTL>(r + 28, count);
            const bool polygon = type == EMR_POLYGON || type == EMR_POLYGON16;
            shape_Figure(std::move(points), polygon, polygon ? wmf::META_POLYGON : wmf::META_POLYLINE);
            break;
        }
        case EMR_POLYLINETO:
        case EMR_POLYLINETO16: {
            const DWORD count = read<DWORD>(r + 24);
            line_Figure(type == EMR_POLYLINETO16 ? read_Points<POINTS>(r + 28, count)
                                                 : read_Points<POINTL>(r + 28, count));
            break;
        }
        case EMR_POLYBEZIER:
        case EMR_POLYBEZIER16: {
            const DWORD count = read<DWORD>(r + 24);
            shape_Figure(type == EMR_POLYBEZIER16 ? read_Bezier<POINTS>(r + 28, count, std::nullopt)
                                                  : read_Bezier<POINTL>(r + 28, count, std::nullopt),
                         false, wmf::META_POLYLINE);
            break;
        }
        case EMR_POLYBEZIERTO:
        case EMR_POLYBEZIERTO16: {
            const DWORD count = read<DWORD>(r + 24);
            // current_ serves as the first control point, because the record holds only the points
            // after it.
            auto points = type == EMR_POLYBEZIERTO16 ? read_Bezier<POINTS>(r + 28, count, current_)
                                                     : read_Bezier<POINTL>(r + 28, count, current_);
            // line_Figure puts the current position in front itself, so it must not come twice.
            // Three points give 17 and leave 16; none leave an empty list, which draws nothing.
            if (!points.empty()) points.erase(points.begin());
            line_Figure(std::move(points));
            break;
        }
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYGON:
        case EMR_POLYPOLYLINE16:
        case EMR_POLYPOLYGON16: {
            const DWORD polys = read<DWORD>(r + 24);
            const bool small = type == EMR_POLYPOLYLINE16 || type == EMR_POLYPOLYGON16;
            const bool polygon = type == EMR_POLYPOLYGON || type == EMR_POLYPOLYGON16;
            // The point counts begin at offset 32, one DWORD for each figure, and the points of
            // all figures follow: with two figures they start at 32 + 8 = 40.
            const BYTE* at = r + 32 + 4 * std::size_t(polys);
            std::vector<Figure> figures;
            for (DWORD i = 0; i < polys; ++i) {
                const DWORD count = read<DWORD>(r + 32 + 4 * i);
                Figure figure{small ? read_Points<POINTS>(at, count) : read_Points<POINTL>(at, count),
                              polygon};
                // Steps past this figure's points to those of the next.
                at += std::size_t(count) * (small ? 4 : 8);
                figures.push_back(std::move(figure));
            }
            if (path_) {
                for (Figure& figure : figures)
                    path_->push_back(std::move(figure));
                figure_ = false;
            } else if (polygon) {
                poly_Polygon(figures);
            } else {
                // Each line gets a record of its own, as there is no 16-bit record for several
                // polylines.
                for (const Figure& figure : figures)
                    points_Record(wmf::META_POLYLINE, figure.points);
            }
            break;
        }
        case EMR_BEGINPATH:
            // Starts empty; a path still open from before is thrown away.
            path_.emplace();
            figure_ = false;
            break;
        case EMR_CLOSEFIGURE:
            if (path_ && !path_->empty()) {
                // The next line then opens a new figure at the current position and does not
                // extend the closed one.
                path_->back().closed = true;
                figure_ = false;
            }
            break;
        case EMR_ABORTPATH:
            path_.reset();
            break;
        // The path stays in path_ for the fill or stroke record that follows.
        case EMR_ENDPATH:
            break;
        case EMR_FILLPATH:
            draw_Path(true, false);
            break;
        case EMR_STROKEANDFILLPATH:
            draw_Path(true, true);
            break;
        case EMR_STROKEPATH:
            draw_Path(false, true);
            break;
        case EMR_EXCLUDECLIPRECT:
        case EMR_INTERSECTCLIPRECT: {
            const auto b = box(rect_At(8));
            add(type == EMR_EXCLUDECLIPRECT ? wmf::META_EXCLUDECLIPRECT : wmf::META_INTERSECTCLIPRECT,
                {word(b[3]), word(b[2]), word(b[1]), word(b[0])});
            break;
        }
        case EMR_FILLRGN: {
            const auto fill = read<EMRFILLRGN>(r);
            const auto it = objects_.find(fill.ihBrush);
            std::optional<WORD> brush;
            // The brush may be a stock one, made now if need be. If neither lookup finds it, the
            // region is not drawn.
            if (fill.ihBrush & ENHMETA_STOCK_OBJECT) {
                if (const auto made = stock(fill.ihBrush & ~ENHMETA_STOCK_OBJECT)) brush = made->first;
            } else if (it != objects_.end()) {
                brush = it->second.first;
            }
            // The region data must end within this record before any of it is read.
            if (brush && fill.cbRgnData <= size - offsetof(EMRFILLRGN, RgnData))
                region_Rects(r + offsetof(EMRFILLRGN, RgnData), fill.cbRgnData, brush);
            break;
        }
        case EMR_PAINTRGN: {
            const DWORD bytes = read<DWORD>(r + 24);
            // The 28 bytes are the record head, the bounds and the byte count. Without a brush of
            // its own the record paints with the selected one.
            if (bytes <= size - 28) region_Rects(r + 28, bytes, std::nullopt);
            break;
        }
        case EMR_BITBLT:
        case EMR_STRETCHBLT:
        case EMR_ALPHABLEND:
        case EMR_TRANSPARENTBLT: {
            // The four kinds share the layout of EMRBITBLT for the fields used here.
            const auto blt = read<EMRBITBLT>(r);
            const auto b = box(RECTL{blt.xDest, blt.yDest, blt.xDest + blt.cxDest, blt.yDest + blt.cyDest});
            if (blt.cbBmiSrc == 0) {
                // A pattern fill with the brush.
                if (blt.dwRop == PATCOPY) fill_Rects({{b[0], b[1], b[2] - 1, b[3] - 1}}, std::nullopt);
                break;
            }
            // A plain EMR_BITBLT has no source size, as it copies without stretching; the
            // destination size stands in. The others bring their own at the end of the longer
            // record.
            LONG cx = blt.cxDest, cy = blt.cyDest;
            if (type != EMR_BITBLT && size >= sizeof(EMRSTRETCHBLT)) {
                const auto stretch = read<EMRSTRETCHBLT>(r);
                cx = stretch.cxSrc;
                cy = stretch.cySrc;
            }
            // In the alpha and transparent kinds this field holds blend settings or a colour and
            // not a raster operation, so they go out as a plain copy.
            const DWORD rop = type == EMR_BITBLT || type == EMR_STRETCHBLT ? blt.dwRop : SRCCOPY;
            stretch_Dib(r, size, blt.offBmiSrc, blt.cbBmiSrc, blt.offBitsSrc, blt.cbBitsSrc, blt.iUsageSrc,
                        rop, blt.xSrc, blt.ySrc, cx, cy, b);
            break;
        }
        case EMR_STRETCHDIBITS: {
            const auto s = read<EMRSTRETCHDIBITS>(r);
            const auto b = box(RECTL{s.xDest, s.yDest, s.xDest + s.cxDest, s.yDest + s.cyDest});
            stretch_Dib(r, size, s.offBmiSrc, s.cbBmiSrc, s.offBitsSrc, s.cbBitsSrc, s.iUsageSrc, s.dwRop,
                        s.xSrc, s.ySrc, s.cxSrc, s.cySrc, b);
            break;
        }
        case EMR_SETDIBITSTODEVICE: {
            const auto s = read<EMRSETDIBITSTODEVICE>(r);
            // The record has no destination size, so the size of the source serves for both.
            const auto b = box(RECTL{s.xDest, s.yDest, s.xDest + s.cxSrc, s.yDest + s.cySrc});
            stretch_Dib(r, size, s.offBmiSrc, s.cbBmiSrc, s.offBitsSrc, s.cbBitsSrc, s.iUsageSrc, SRCCOPY,
                        s.xSrc, s.ySrc, s.cxSrc, s.cySrc, b);
            break;
        }
        case EMR_EXTTEXTOUTW:
        case EMR_EXTTEXTOUTA: {
            // The wide and the 8-bit record have the same layout; only the size of a character
            // differs.
            const auto text = read<EMREXTTEXTOUTW>(r);
            text_Out(r, size, text.emrtext, type == EMR_EXTTEXTOUTW);
            break;
        }
        case EMR_POLYTEXTOUTW:
        case EMR_POLYTEXTOUTA: {
            // The count is at offset 36 and the EMRTEXT entries of 40 bytes start at 40. An entry
            // is read only if it ends within the record: 120 bytes hold two at most, whatever the
            // count says. A count of zero or less draws nothing.
            const LONG strings = read<LONG>(r + 36);
            for (LONG i = 0; i >= 0 && i < strings && 40 + (i + 1) * sizeof(EMRTEXT) <= size; ++i)
                text_Out(r, size, read<EMRTEXT>(r + 40 + i * sizeof(EMRTEXT)), type == EMR_POLYTEXTOUTW);
            break;
        }
        default:
            // Palettes, colour management, comments and the rest draw nothing the 16-bit records can carry.
            break;
    }
}

}  // namespace

// Returns the finished metafile, or an empty vector when the header is not accepted.
std::vector<BYTE> translate_ToWmf(const BYTE* emf, std::size_t size) {
    if (!check_Header(emf, size)) return {};
    ENHMETAHEADER header{};
    // The header may be shorter than this structure, so only the length it states at offset 4 is
    // copied, and fields beyond it stay zero.
    std::memcpy(&header, emf, std::min<std::size_t>(sizeof header, read<DWORD>(emf + 4)));
    Translator out(header);
    // Stops at the length the header states or at the end of the buffer, whichever comes first.
    const std::size_t end = std::min<std::size_t>(size, header.nBytes);
    for (std::size_t at = 0; at + sizeof(EMR) <= end;) {
        const auto* record = reinterpret_cast<const ENHMETARECORD*>(emf + at);
        const DWORD type = read<DWORD>(emf + at), length = read<DWORD>(emf + at + 4);
        // Must pass before record(), which reads at fixed offsets. A record that fails ends the
        // loop, and the picture up to that point is still returned as a complete metafile.
        if (!emf::check_Record(record, static_cast<DWORD>(end - at), header.nHandles)) break;
        if (type == EMR_EOF) break;
        // The record at 0 is the header, used already by the constructor.
        if (at > 0) out.record(emf + at, type, length);
        at += length;
    }
    return out.finish();
}

}  // namespace gdi::detail
