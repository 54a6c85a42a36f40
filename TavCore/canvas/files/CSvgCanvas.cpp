/*
 * Turns drawing calls into an SVG document, sent as SAX events to a handler that is either the XML
 * writer's or the caller's. Drawing methods collect attributes in attributes_, and start_Element
 * passes that list on with the element, so attributes must be added before their element starts.
 * The stack elements_ holds the names still open; begin_Document opens the outer pair, a transform
 * adds a group, and finish closes what remains. Text is measured on the surface's device context,
 * and pictures go as JPEG files into an images folder of the folder storage.
 */
#include "TavCore/canvas/files/CSvgCanvas.h"

#include <cmath>
#include <numbers>
#include <string_view>

#include "Pixelon/pixels/IImage.h"
#include "Pixelon/services/FilterManagers.h"
#include "TavCommon/settings/IFileFilters.h"
#include "TavCore/canvas/Connectors.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/record/images/CImage.h"
#include "platform/com/classes.h"
#include "platform/com/stream.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/symbol_text.h"
#include "platform/text/decimal.h"
#include "platform/text/format.h"
#include "platform/text/text.h"
#include "platform/xml/SaxAttributes.h"
#include "platform/xml/classes.h"
#include "streams/storages.h"

namespace TavGraph {

namespace {

constexpr const char16_t* kSvgNamespace = u"http://www.w3.org/2000/svg";
constexpr const char16_t* kXlinkNamespace = u"http://www.w3.org/1999/xlink";

std::u16string point_Text(const POINT& p) {
    return text::decimal_String(p.x) + u' ' + text::decimal_String(p.y);
}

// A negative count means that the text is null-terminated and is measured here.
int length_Of(const char16_t* text, int count) {
    return count < 0 ? static_cast<int>(std::char_traits<char16_t>::length(text)) : count;
}

// The folder and the file name of a path.
std::pair<std::u16string, std::u16string> split_Path(std::u16string_view path) {
    // Either slash separates: "out/chart.svg" gives "out" and "chart.svg", "/chart.svg" keeps "/"
    // as its folder, and a bare name gets ".".
    const auto slash = path.find_last_of(u"/\\");
    if (slash == std::u16string_view::npos) return {u".", std::u16string(path)};
    return {std::u16string(path.substr(0, slash == 0 ? 1 : slash)), std::u16string(path.substr(slash + 1))};
}

}  // namespace

// A COLORREF has red in its low byte while SVG writes red first: 0x0000FF becomes "#FF0000".
std::u16string CSvgCanvas::color_Text(COLORREF c) {
    return text::format(u"#%02X%02X%02X", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

CSvgCanvas::CSvgCanvas(const char16_t* path, const CanvasRect& extent) : CWndCanvas(nullptr) {
    // The attribute list must exist before begin_Document, which already writes the root element's
    // attributes.
    attributes_ = com::make_object<xml::CSaxAttributes>();
    shadowBrush_ = NewBrush(RGB(192, 192, 192));
    // If the output cannot be opened, no handler is set and begin_Document does nothing; the
    // failure surfaces later as finish returning false.
    if (path) open_Output(path);
    begin_Document(extent);
}

// Writes into a caller's handler instead of a file. No XML writer is created here, so the encoding
// is the handler's own matter.
CSvgCanvas::CSvgCanvas(IStorage* storage, ISAXContentHandler* handler, const CanvasRect& extent)
    : CWndCanvas(nullptr) {
    attributes_ = com::make_object<xml::CSaxAttributes>();
    shadowBrush_ = NewBrush(RGB(192, 192, 192));
    set_FolderStorage(storage);
    set_ContentHandler(handler);
    begin_Document(extent);
}

CSvgCanvas::~CSvgCanvas() {
    // The closing events go through handler_, so the document must be finished before the
    // references are dropped.
    finish_Document();
    handler_ = nullptr;
    writer_ = nullptr;
    images_ = nullptr;
    folder_ = nullptr;
}

// Only exchanges the receiver of the events; it neither ends an open document nor starts a new
// one.
void CSvgCanvas::set_ContentHandler(ISAXContentHandler* handler) {
    handler_ = handler;
}

// Opens the file's folder as a storage and creates the file as a stream in it, so pictures written
// later land in a folder beside the SVG file.
bool CSvgCanvas::open_Output(const char16_t* path) {
    const auto [folder, name] = split_Path(path);
    com::ComPtr<IStorage> storage;
    if (FAILED(CreateStorageOnFolderW(&storage, folder.c_str()))) {
        log_Error("Could not open the folder of " + text::to_Utf8(path));
        return false;
    }
    // Set before the stream is created, so the folder remains in place even when creating the file
    // fails.
    set_FolderStorage(storage.Get());
    com::ComPtr<IStream> stream;
    // STGM_CREATE replaces an existing file of the same name.
    if (FAILED(storage->CreateStream(name.c_str(), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                     &stream))) {
        log_Error("Could not create the SVG file " + text::to_Utf8(path));
        return false;
    }
    return set_OutputStream(stream.Get());
}

bool CSvgCanvas::set_OutputStream(IStream* stream) {
    xml::ensure_Classes();
    com::ComPtr<IMXWriter> writer;
    if (FAILED(CoCreateInstance(xml::CLSID_MXXMLWriter, nullptr, CLSCTX_INPROC_SERVER, IMXWriter::tav_iid,
                                &writer)))
        return false;
    // Stored before set_Encoding, which works on writer_ and would fail without it.
    writer_ = writer;
    if (!set_Encoding(u"UTF-8")) return false;
    // The VARIANT only borrows the stream: there is no AddRef here and no VariantClear later, so
    // the reference count stays balanced.
    VARIANT output{};
    output.vt = VT_UNKNOWN;
    output.punkVal = stream;
    if (FAILED(writer->put_output(output))) return false;
    com::ComPtr<ISAXContentHandler> handler;
    if (FAILED(writer->QueryInterface(ISAXContentHandler::tav_iid, &handler))) return false;
    handler_ = handler;
    return true;
}

void CSvgCanvas::set_FolderStorage(IStorage* storage) {
    folder_ = storage;
    // The cached images storage belongs to the previous folder; dropping it makes write_Picture
    // open one in the new folder.
    images_ = nullptr;
}

bool CSvgCanvas::set_Encoding(const char16_t* encoding) {
    com::ComPtr<IMXWriter> writer;
    if (!writer_ || FAILED(writer_->QueryInterface(IMXWriter::tav_iid, &writer))) return false;
    const com::Bstr value(encoding);
    return SUCCEEDED(writer->put_encoding(value));
}

// Does nothing without a handler or while a document is open, so a second call cannot nest a root.
// The svg and g elements started here stay on the stack until finish.
void CSvgCanvas::begin_Document(const CanvasRect& e) {
    if (!handler_ || open_) return;
    handler_->startDocument();
    open_ = true;
    // The view box equals the extent, so drawing coordinates are written without conversion: an
    // extent at (0, 0) of 800 × 600 gives "0 0 800 600".
    attribute(u"viewBox", text::format(u"%d %d %d %d", e.x, e.y, e.width, e.height));
    attribute(u"width", e.width);
    attribute(u"height", e.height);
    attribute(u"xmlns", kSvgNamespace);
    attribute(u"xmlns:xlink", kXlinkNamespace);
    start_Element(u"svg");
    attribute(u"alignment-baseline", u"text-top");
    start_Element(u"g");
}

// Drops the result of finish; a caller that needs to know whether the output was written must call
// finish itself before destruction.
void CSvgCanvas::finish_Document() {
    finish();
}

// Closes the open elements from the innermost outwards and ends the document. A second call
// returns false, because open_ is cleared here.
bool CSvgCanvas::finish() {
    if (!handler_ || !open_) return false;
    // The loop below also closes a transform's group, so its recorded depth must not outlive it.
    transformDepth_ = 0;
    while (!elements_.empty())
        end_Element();
    // The writer reports here what it could not write out.
    const bool ended = SUCCEEDED(handler_->endDocument());
    open_ = false;
    return ended;
}

// The name is pushed even without a handler, which keeps start and end calls paired. The URI is
// empty and the full name serves as both local and qualified name.
void CSvgCanvas::start_Element(const char16_t* name, bool clearAttributes) {
    elements_.emplace_back(name);
    const std::u16string& n = elements_.back();
    const int length = static_cast<int>(n.size());
    if (handler_) handler_->startElement(u"", 0, n.c_str(), length, n.c_str(), length, attributes_.Get());
    // Clearing keeps these attributes from appearing again on the next element.
    if (clearAttributes) attributes_->clear();
}

void CSvgCanvas::end_Element() {
    if (elements_.empty()) return;
    // A copy is needed, since pop_back destroys the stored string before endElement uses it.
    const std::u16string n = elements_.back();
    elements_.pop_back();
    const int length = static_cast<int>(n.size());
    if (handler_) handler_->endElement(u"", 0, n.c_str(), length, n.c_str(), length);
}

// The count must be the real length here; callers resolve a negative one with length_Of first.
void CSvgCanvas::write_Characters(const char16_t* text, int count) {
    if (handler_ && text) handler_->characters(text, count);
}

// Only collects the value. If no element follows, the attribute ends up on whichever element is
// started next.
void CSvgCanvas::attribute(const char16_t* name, const std::u16string& value) {
    attributes_->add(xml::CSaxAttributes::Attribute{u"", name, name, value});
}

void CSvgCanvas::attribute(const char16_t* name, long long value) {
    attribute(name, text::decimal_String(value));
}

// Writes a childless element that takes all attributes collected so far.
void CSvgCanvas::element(const char16_t* name) {
    start_Element(name);
    end_Element();
}

// Closes elements until the stack is back at the size it had before the transform's group. In an
// open document svg and g are below it, so a recorded depth is at least 2 and 0 can mean that no
// transform is active.
void CSvgCanvas::end_Transform() {
    if (!transformDepth_) return;
    while (elements_.size() > transformDepth_)
        end_Element();
    transformDepth_ = 0;
}

bool CSvgCanvas::ResetTransform() {
    end_Transform();
    return true;
}

// Cosine 0 and sine 1 map (10, 0) to (0, 10), a quarter turn clockwise on a page whose y runs
// downwards.
bool CSvgCanvas::SetRotation(float cosine, float sine) {
    const XFORM xf{cosine, sine, -sine, cosine, 0, 0};
    return SetTransform(&xf);
}

// Replaces the current transform instead of combining with it: the earlier group is closed first.
// An identity needs no group, so later shapes then go straight into the outer one.
bool CSvgCanvas::SetTransform(const XFORM* t) {
    if (!t) return false;
    end_Transform();
    if (t->eM11 == 1 && t->eM12 == 0 && t->eM21 == 0 && t->eM22 == 1 && t->eDx == 0 && t->eDy == 0)
        return true;
    // Both map (x, y) to (x·m11 + y·m21 + dx, x·m12 + y·m22 + dy).
    attribute(u"transform", text::format(u"matrix(%.9g %.9g %.9g %.9g %.9g %.9g)", t->eM11, t->eM12, t->eM21,
                                         t->eM22, t->eDx, t->eDy));
    // Recorded before the group is pushed, so that end_Transform closes the group as well: with
    // svg and g open the depth is 2 and the stack grows to 3.
    transformDepth_ = elements_.size();
    start_Element(u"g");
    return true;
}

// Without a brush, or for an unfilled shape, the fill is "none"; this must be written out because
// SVG fills with black by default. Without a pen there is no stroke and no width.
void CSvgCanvas::paint_Attributes(bool filled) {
    const CBrushDesc* brush = filled ? current_Brush() : nullptr;
    attribute(u"fill", brush ? color_Text(brush->color) : u"none");
    if (const CPenDesc* pen = current_Pen()) {
        attribute(u"stroke", color_Text(pen->color));
        attribute(u"stroke-width", pen->width);
    } else {
        attribute(u"stroke", u"none");
    }
}

std::u16string CSvgCanvas::shadow_Fill() {
    // The shadow brush goes with the tables when a caller resets them.
    const CBrushDesc* brush = GetBrushAt(shadowBrush_);
    return color_Text(brush ? brush->color : RGB(192, 192, 192));
}

void CSvgCanvas::path(const std::u16string& d, bool filled) {
    paint_Attributes(filled);
    attribute(u"d", d);
    element(u"path");
}

// Calls the shape once for its shadow and once for itself. The shadow comes first because later
// SVG elements cover earlier ones. With an offset of 20, a rectangle at (100, 50) has its shadow
// at (120, 70) in the same size. The callback may add only geometry and must write its element,
// since the paint attributes are already waiting in the list.
void CSvgCanvas::shadow_Then(const CanvasRect& r, const std::function<void(const CanvasRect&)>& shape) {
    const int s = GetShadowOffset();
    if (s > 0) {
        attribute(u"fill", shadow_Fill());
        attribute(u"stroke", u"none");
        shape(CanvasRect{r.x + s, r.y + s, r.width, r.height});
    }
    paint_Attributes(true);
    shape(r);
}

void CSvgCanvas::DrawRectangle(const CanvasRect* rect) {
    if (!rect) return;
    shadow_Then(*rect, [&](const CanvasRect& r) {
        attribute(u"x", r.x);
        attribute(u"y", r.y);
        attribute(u"width", r.width);
        attribute(u"height", r.height);
        element(u"rect");
    });
}

void CSvgCanvas::DrawRoundRect(const CanvasRect* rect) {
    if (!rect) return;
    // The rounding is halved because rx and ry are radii: a rounding of 30 gives corners of radius
    // 15.
    const int corner = GetRounding() / 2;
    shadow_Then(*rect, [&](const CanvasRect& r) {
        attribute(u"x", r.x);
        attribute(u"y", r.y);
        attribute(u"width", r.width);
        attribute(u"height", r.height);
        attribute(u"rx", corner);
        attribute(u"ry", corner);
        element(u"rect");
    });
}

void CSvgCanvas::DrawEllipse(const CanvasRect* rect) {
    if (!rect) return;
    shadow_Then(*rect, [&](const CanvasRect& r) {
        // Integer halves: a width of 101 at x = 10 gives centre 60 and radius 50.
        attribute(u"cx", r.x + (r.width >> 1));
        attribute(u"cy", r.y + (r.height >> 1));
        attribute(u"rx", r.width / 2);
        attribute(u"ry", r.height / 2);
        element(u"ellipse");
    });
}

namespace {

// The first point starts the path and each further three make one cubic curve, so 13 points give 4
// curves. The list must hold at least one point.
std::u16string outline_Path(const shapes::PointList& outline) {
    std::u16string d = u"M" + point_Text(outline.points[0]);
    for (int i = 1; i + 2 < outline.count; i += 3)
        d += u" C" + point_Text(outline.points[i]) + u' ' + point_Text(outline.points[i + 1]) + u' ' +
             point_Text(outline.points[i + 2]);
    return d + u" Z";
}

}  // namespace

void CSvgCanvas::DrawWave(const CanvasRect* rect) {
    if (!rect) return;
    const LONG k = GetRounding() / 3;
    shadow_Then(*rect, [&](const CanvasRect& r) {
        // The outline is computed from the original rectangle plus a displacement, which is 0 for
        // the shape and the shadow offset for its shadow.
        attribute(u"d", outline_Path(shapes::wave(*rect, r.x - rect->x, r.y - rect->y, k)));
        element(u"path");
    });
}

void CSvgCanvas::DrawConcave(const CanvasRect* rect) {
    if (!rect) return;
    const LONG k = GetRounding() / 3;
    shadow_Then(*rect, [&](const CanvasRect& r) {
        // Displaced in the same way as the wave.
        attribute(u"d", outline_Path(shapes::concave(*rect, r.x - rect->x, r.y - rect->y, k)));
        element(u"path");
    });
}

// The first corner is repeated as the fifth point to close the outline, which stays unfilled
// because it is drawn as a polyline.
void CSvgCanvas::DrawFrame(const CanvasRect* r) {
    if (!r) return;
    const POINT p[5] = {{r->x, r->y},
                        {r->x + r->width, r->y},
                        {r->x + r->width, r->y + r->height},
                        {r->x, r->y + r->height},
                        {r->x, r->y}};
    DrawPolyline(p, 5);
}

// Has no stroke whatever the current pen is, so the painted area is exactly the rectangle.
void CSvgCanvas::FillRectColor(COLORREF color, const CanvasRect* r) {
    if (!r) return;
    attribute(u"fill", color_Text(color));
    attribute(u"stroke", u"none");
    attribute(u"x", r->x);
    attribute(u"y", r->y);
    attribute(u"width", r->width);
    attribute(u"height", r->height);
    element(u"rect");
}

void CSvgCanvas::FillRect(const CanvasRect* r) {
    const CBrushDesc* brush = current_Brush();
    // Without a current brush the rectangle is black (0).
    FillRectColor(brush ? brush->color : 0, r);
}

void CSvgCanvas::FillShadow(const CanvasRect* r) {
    FillRectColor(RGB(192, 192, 192), r);
}

// Nothing is removed from the document: white is painted over the earlier elements, which remain
// in the file.
void CSvgCanvas::EraseRect(const CanvasRect* r) {
    FillRectColor(RGB(255, 255, 255), r);
}

void CSvgCanvas::MoveTo(const POINT* p) {
    if (p) position_ = *p;
}

// Draws from the remembered position and moves it to the end, so successive calls form a connected
// line. DrawAngleArc shares this position.
void CSvgCanvas::LineTo(const POINT* p) {
    if (!p) return;
    DrawLineH(&position_, p);
    position_ = *p;
}

// Takes any two points, not just level ones, which is why DrawLineV and LineTo can use it too.
void CSvgCanvas::DrawLineH(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    attribute(u"fill", u"none");
    const CPenDesc* pen = current_Pen();
    attribute(u"stroke", pen ? color_Text(pen->color) : u"none");
    if (pen) attribute(u"stroke-width", pen->width);
    attribute(u"x1", a->x);
    attribute(u"y1", a->y);
    attribute(u"x2", b->x);
    attribute(u"y2", b->y);
    element(u"line");
}

void CSvgCanvas::DrawLineV(const POINT* a, const POINT* b) {
    DrawLineH(a, b);
}

// Needs a start point and three points for each curve: 7 points give two curves, and one or two
// left over at the end are ignored.
void CSvgCanvas::DrawBezier(const POINT* points, int count) {
    if (!points || count < 4) return;
    std::u16string d = u"M" + point_Text(points[0]);
    for (int i = 1; i + 2 < count; i += 3)
        d += u" C" + point_Text(points[i]) + u' ' + point_Text(points[i + 1]) + u' ' +
             point_Text(points[i + 2]);
    path(d, false);
}

void CSvgCanvas::DrawPolyline(const POINT* points, int count) {
    if (!points || count < 2) return;
    std::u16string d = u"M" + point_Text(points[0]);
    for (int i = 1; i < count; ++i)
        d += u" L" + point_Text(points[i]);
    path(d, false);
}

// The closing Z joins the last point to the first, so the caller need not repeat the first one.
void CSvgCanvas::DrawPolygon(const POINT* points, int count) {
    if (!points || count < 2) return;
    std::u16string d = u"M" + point_Text(points[0]);
    for (int i = 1; i < count; ++i)
        d += u" L" + point_Text(points[i]);
    path(d + u" Z", true);
}

void CSvgCanvas::DrawPolyPolygon(const POINT* points, const int* counts, int polygons) {
    // Calls the CCanvas version by name, so an override in CWndCanvas is not used.
    CCanvas::DrawPolyPolygon(points, counts, polygons);
}

void CSvgCanvas::DrawPolyPolyline(const POINT* points, const int* counts, int lines) {
    CCanvas::DrawPolyPolyline(points, counts, lines);
}

namespace {

// An elliptic arc counter-clockwise on the page (as GDI draws arcs) between two angles.
std::u16string arc_Path(double cx, double cy, double rx, double ry, double from, double to) {
    // Full turns are added until the sweep is positive: from π/2 to 0 becomes 3π/2 and not -π/2.
    double sweep = to - from;
    while (sweep <= 0)
        sweep += 2 * std::numbers::pi;
    auto at = [&](double angle) {
        return POINT{static_cast<LONG>(std::lround(cx + rx * std::cos(angle))),
                     static_cast<LONG>(std::lround(cy - ry * std::sin(angle)))};
    };
    const std::u16string radii =
        text::decimal_String(std::lround(rx)) + u' ' + text::decimal_String(std::lround(ry));
    // The first flag selects the longer arc for sweeps above π, and the second 0 means
    // counter-clockwise. Centre (100, 100), radius 50, from 0 to π/2 gives "M150 100 A50 50 0 0 0
    // 100 50".
    return u"M" + point_Text(at(from)) + u" A" + radii + u" 0 " + (sweep > std::numbers::pi ? u"1" : u"0") +
           u" 0 " + point_Text(at(to));
}

}  // namespace

void CSvgCanvas::DrawArc(const CanvasRect* b, const POINT* s, const POINT* e) {
    if (!b || !s || !e || b->width <= 0 || b->height <= 0) return;
    const double cx = b->x + b->width / 2.0, cy = b->y + b->height / 2.0;
    // The points only give directions from the centre, with y flipped to match arc_Path. In a box
    // of 100 × 100 at the origin, (100, 50) is angle 0 and (50, 0) is π/2.
    const double from = std::atan2(cy - s->y, s->x - cx), to = std::atan2(cy - e->y, e->x - cx);
    path(arc_Path(cx, cy, b->width / 2.0, b->height / 2.0, from, to), false);
}

// Angles are in radians, and a positive sweep runs counter-clockwise.
void CSvgCanvas::DrawAngleArc(const POINT* c, int radius, float start, float sweep) {
    if (!c || radius < 0) return;
    // As on a device: a line from the current position to the arc's start, the arc, and the current position
    // at its end.
    const auto at = [c, radius](double angle) {
        return POINT{static_cast<LONG>(std::lround(c->x + radius * std::cos(angle))),
                     static_cast<LONG>(std::lround(c->y - radius * std::sin(angle)))};
    };
    const POINT begin = at(start);
    DrawLineH(&position_, &begin);
    // Updated before the returns below, so the position is right even when no arc is drawn.
    position_ = at(static_cast<double>(start) + sweep);
    if (radius == 0 || sweep == 0) return;
    // arc_Path runs counter-clockwise only, so a negative sweep swaps its ends: start π/2 with
    // sweep -π/2 becomes an arc from 0 to π/2.
    const double from = sweep > 0 ? start : start + sweep, to = sweep > 0 ? start + sweep : start;
    // The ends of a full turn coincide, and SVG leaves out an arc between equal points, so a
    // circle is written instead.
    if (std::fabs(sweep) >= 2 * std::numbers::pi) {
        attribute(u"fill", u"none");
        const CPenDesc* pen = current_Pen();
        attribute(u"stroke", pen ? color_Text(pen->color) : u"none");
        attribute(u"cx", c->x);
        attribute(u"cy", c->y);
        attribute(u"r", radius);
        element(u"circle");
        return;
    }
    path(arc_Path(c->x, c->y, radius, radius, from, to), false);
}

// Joins two points by a line, an arc around the origin and another line. The arc's centre is fixed
// at (0, 0), so the coordinates must be relative to the centre of the radial layout.
void CSvgCanvas::DrawRadialArc(const POINT* a, const CanvasVector* da, const POINT* b,
                               const CanvasVector* db) {
    if (!a || !da || !b || !db) return;
    const auto [a1, b1] = shapes::radial_Inner(*a, *da, *b, *db);
    DrawLineH(a, &a1);
    // The arc lies midway between both points: radii of 100 and 140 give 120.
    const double rm = (shapes::radius_Of(*a) + shapes::radius_Of(*b)) / 2;
    const double alpha = std::atan2(a1.y, a1.x), beta = std::atan2(b1.y, b1.x);
    if (alpha != beta && rm > 0) {
        // GDI's counter-clockwise in device space (y down) runs the other way round the page angles.
        const double fromDevice = alpha > beta ? alpha : beta, toDevice = alpha > beta ? beta : alpha;
        path(arc_Path(0, 0, rm, rm, -fromDevice, -toDevice), false);
    }
    DrawLineH(&b1, b);
}

void CSvgCanvas::DrawHighlight(const CanvasRect* rect) {
    DrawRectangle(rect);
}

// Completes and writes a text element. Position and rotation must already be in the attribute
// list, as TextOut and DrawText leave them. Without a font the size is 1 and the surface's text
// colour is used.
void CSvgCanvas::write_TextElement(const CFontDesc* font, std::u16string_view text) {
    // A viewer has no copy of the program's symbol font: its letters become the characters they stand for,
    // in a face that has them.
    const gdi::SymbolFontMap* symbols = font ? gdi::find_SymbolFontMap(font->face) : nullptr;
    attribute(u"font-family", symbols ? symbols->fallbackFace : font ? font->face : std::u16string());
    attribute(u"font-size", font ? font->height : 1);
    attribute(u"fill", color_Text(font ? font->color : GetTextColor()));
    // The same style bits as in CWinFont::Create.
    if (font && (font->style & 1)) attribute(u"font-weight", u"bold");
    if (font && (font->style & 2)) attribute(u"font-style", u"italic");
    if (font && (font->style & 4)) attribute(u"text-decoration", u"underline");
    start_Element(u"text");
    // Its own length is used below, not that of the original text, because the mapping returns a
    // new string.
    const std::u16string shown = symbols ? gdi::unicode_Text(*symbols, text) : std::u16string(text);
    write_Characters(shown.data(), static_cast<int>(shown.size()));
    end_Element();
}

bool CSvgCanvas::TextOut(const char16_t* text, int count, const CanvasRect* rect) {
    if (!text || !rect) return false;
    const CFontDesc* font = current_Font();
    // The GDI surfaces put the cell's top at the point, SVG the baseline; a turned font turns about it.
    TEXTMETRICW tm{};
    GetTextMetricsW(GetDC(), &tm);
    attribute(u"x", rect->x);
    // With the cell's top at 100 and an ascent of 12, the baseline is written as 112.
    attribute(u"y", rect->y + tm.tmAscent);
    // GDI counts tenths of a degree counter-clockwise, SVG whole degrees clockwise: 900 becomes
    // rotate(-90). Integer division drops a fraction of a degree.
    if (font && font->orientation)
        attribute(u"transform", u"rotate(" + text::decimal_String(-font->orientation / 10) + u' ' +
                                    text::decimal_String(rect->x) + u' ' + text::decimal_String(rect->y) +
                                    u')');
    // A text turned a quarter runs along the rectangle's height.
    const bool upright = font && (font->orientation == 900 || font->orientation == -900);
    // Makes a viewer fit the text to the given length even when its font has other widths.
    attribute(u"textLength", upright ? rect->height : rect->width);
    write_TextElement(font, std::u16string_view(text, static_cast<std::size_t>(length_Of(text, count))));
    return true;
}

bool CSvgCanvas::DrawText(const char16_t* text, int count, const CanvasRect* rect) {
    if (!text || !rect) return false;
    const CFontDesc* font = current_Font();
    TEXTMETRICW tm{};
    GetTextMetricsW(GetDC(), &tm);
    const std::u16string_view all(text, static_cast<std::size_t>(length_Of(text, count)));
    // Centred lines from the rectangle's top, as the GDI surfaces draw them.
    LONG y = rect->y;
    std::size_t start = 0;
    // The bound includes the end, so a text that ends in a line break still reaches the last,
    // empty line and leaves through the break below.
    while (start <= all.size()) {
        std::size_t end = all.find_first_of(u"\r\n", start);
        if (end == std::u16string_view::npos) end = all.size();
        const std::u16string_view line = all.substr(start, end - start);
        if (!line.empty()) {
            SIZE size{};
            GetTextExtentPoint32W(GetDC(), line.data(), static_cast<int>(line.size()), &size);
            const LONG x = rect->x + (rect->width - size.cx) / 2;
            attribute(u"x", x);
            attribute(u"y", y + tm.tmAscent);
            // Each line turns about its own top-left corner, not about the rectangle's.
            if (font && font->orientation)
                attribute(u"transform", u"rotate(" + text::decimal_String(-font->orientation / 10) + u' ' +
                                            text::decimal_String(x) + u' ' + text::decimal_String(y) + u')');
            write_TextElement(font, line);
        }
        // Empty lines write no element but still take up their height.
        y += tm.tmHeight;
        if (end >= all.size()) break;
        // "\r\n" counts as one break: in "A\r\nB" the break is found at 1 and the next line starts
        // at 3.
        start = end + ((all[end] == u'\r' && end + 1 < all.size() && all[end + 1] == u'\n') ? 2 : 1);
    }
    return true;
}

void CSvgCanvas::DrawTabbedText(const char16_t* text, int count, const CanvasRect* rect) {
    if (!text || !rect) return;
    for_EachTextLine(text, count, *rect, [this](POINT origin, std::u16string_view line) {
        SIZE size{};
        GetTextExtentPoint32W(GetDC(), line.data(), static_cast<int>(line.size()), &size);
        // The measured extent becomes the rectangle, so the text length that TextOut writes
        // matches the device's own measurement.
        const CanvasRect at{origin.x, origin.y, size.cx, size.cy};
        TextOut(line.data(), static_cast<int>(line.size()), &at);
    });
}

// Saves the picture as a numbered JPEG and returns its name. The images storage is made for the
// first picture and kept for later ones. The counter is not advanced here, so a failed picture's
// name is used again.
bool CSvgCanvas::write_Picture(CImage* image, std::u16string& name) {
    if (!image || !folder_) return false;
    if (!images_ && FAILED(folder_->CreateStorage(u"images", STGM_CREATE | STGM_READWRITE, 0, 0, &images_)) &&
        FAILED(folder_->OpenStorage(u"images", nullptr, STGM_READWRITE, nullptr, 0, &images_))) {
        log_Error("The images folder of the SVG document cannot be made.");
        return false;
    }
    // At least three digits: 7 gives "img007.jpg" and 1000 gives "img1000.jpg".
    name = text::format(u"img%03d.jpg", imageCounter_);
    // The image library's JPEG writer, from its export filters, saves the picture into the stream.
    com::ComPtr<IUnknown> picture;
    com::ComPtr<IImageFilterManager> exports;
    com::ComPtr<IPersistStream> writer;
    if (FAILED(image->query_Image(&picture)) || FAILED(CreateExportFiltersW(&exports, 0)) || !exports ||
        FAILED(exports->get_PersistStream(&writer, &ImageFormatJPEG, picture.Get())) || !writer) {
        image->release_Reader();
        log_Error("The picture file " + text::to_Utf8(name) + " cannot be made.");
        return false;
    }
    com::ComPtr<IStream> stream;
    bool ok = SUCCEEDED(images_->CreateStream(name.c_str(), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE,
                                              0, 0, &stream)) &&
              SUCCEEDED(writer->Save(stream.Get(), TRUE));
    writer = nullptr;
    picture = nullptr;
    image->release_Reader();
    if (!ok) {
        // The stream was opened for exclusive use, so it must be released before its partly
        // written file can be deleted.
        stream = nullptr;
        images_->DestroyElement(name.c_str());
        log_Error("The picture file " + text::to_Utf8(name) + " cannot be written.");
        return false;
    }
    return true;
}

bool CSvgCanvas::DrawImageData(CImage* image, const CanvasRect* rect) {
    std::u16string name;
    // Written before any attribute is added, so a failure leaves no broken link and nothing
    // waiting in the list.
    if (!write_Picture(image, name)) return false;
    ++imageCounter_;
    // Without a rectangle the file is still saved and counted, but no element refers to it.
    if (rect) {
        attribute(u"x", rect->x);
        attribute(u"y", rect->y);
        attribute(u"width", rect->width);
        attribute(u"height", rect->height);
        // Stretches the picture to the whole rectangle instead of keeping its proportions.
        attribute(u"preserveAspectRatio", u"none");
        attribute(u"xlink:href", u"images/" + name);
        element(u"image");
    }
    return true;
}

}  // namespace TavGraph
