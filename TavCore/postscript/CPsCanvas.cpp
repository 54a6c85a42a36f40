/*
 * Translates drawing calls into PostScript text. Coordinates arrive with y growing downwards and
 * pass through flip on their way to the writer out_. Header and prolog go directly to the output;
 * after begin_Body the same writer fills a temporary file, until finish_Body puts the used fonts
 * and then that body into the real output. Pen and font settings are also kept as text, because
 * closing a transform with grestore undoes them and they must be written again.
 */
#include "TavCore/postscript/CPsCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <numbers>

#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/foundation/module/UserName.h"
#include "general/IGeneral.h"
#include "platform/text/text.h"

namespace TavGraph {

namespace {

// The prolog's first part goes out as it stands (its "%%" stay double).
constexpr std::string_view kPrologVerbatim =
    "%%LanguageLevel: 2\n%%DocumentNeededFonts: (atend)\n%%DocumentSuppliedFonts: (atend)\n%%EndComments\n"
    "%%BeginProlog\n%%EndProlog\n% test for the language level greater than 2\n/languagelevel where {pop "
    "languagelevel 2 lt}{true} ifelse {\n\t(error: file contains level2 statements!) dup print flush\n\t"
    "/Helvetica findfont 20 scalefont setfont\n\t100 100 moveto show showpage stop\n} if\n1 setlinejoin\n"
    "%% x,y,sx,sy text cmd\n/pretext {dup stringwidth pop 2 div \n4 -2 roll  2 copy  6 2 roll pop mul\n6 -1 "
    "roll exch sub 5 -1 roll moveto \n3 1 roll 2 copy pop 1 scale 3 -1 roll \n} def\n/posttext {1 exch div "
    "exch 1 exch div exch pop 1 scale} def\n%% x,y,sx,sy text\n/ctext { pretext show posttext } def\n/otext "
    "{ "
    "pretext false charpath stroke posttext} def\n%% ul-dist ul-size x,y,sx,sy text\n/utext { pretext 5 -2 "
    "roll exch dup 0 exch neg rmoveto 3 -1 roll dup stringwidth pop dup 0 rlineto 4 -1 roll 0 exch rlineto "
    "neg 0 rlineto closepath exch 0 exch rmoveto show fill posttext } def\n";

// A text whose characters lie in several fonts of one name: the array holds each run's font and string, the
// procedure paints one string; the text is centred on x and stretched by sx as ctext does.
constexpr std::string_view kMultiFontText =
    "% x,y,sx,sy [font string ...] {paint} mtext\n/mtext { /mpaint exch def /marr exch def /msy exch def "
    "/msx exch def /my exch def /mx exch def\n  currentfont /mfont exch def /mw 0 def\n  marr { dup type "
    "/stringtype eq { stringwidth pop mw add /mw exch def } { setfont } ifelse } forall\n  mx mw 2 div msx "
    "mul "
    "sub my moveto msx 1 scale\n  marr { dup type /stringtype eq { mpaint } { setfont } ifelse } forall\n  1 "
    "msx div 1 scale mfont setfont\n} def\n";

// Stack helpers for the shapes. n Top copies the element n places below the top, counted from 0,
// and nx ny cTop copies two of them as a point, both counted before the call. With x1 y1 x2 y2 on
// the stack, 3 2 cTop pushes x1 y1. n nPop drops n elements. Color takes red from the lowest byte,
// as COLORREF stores it.
constexpr const char* kPrologProcedures[] = {
    "% rgb Color\n/Color {\n  dup -16 bitshift 255 and 255 div 2 1 roll\n  dup -8 bitshift 255 and 255 div "
    "3 1 "
    "roll\n  255 and 255 div 3 1 roll\n  setrgbcolor\n} bind def\n",
    "% n Top\n/Top {\n  2 add dup -1 roll dup 3 -1 roll 1 roll\n} bind def\n",
    "% nx ny cTop\n/cTop {\n  1 add Top exch 1 add Top exch\n} bind def\n",
    "% n nPop\n/nPop {\n [ exch 1 add 1 roll cleartomark\n} bind def\n",
};

// The shapes build a path from operands that they copy with cTop and finally drop with nPop; the
// count there must match the operands, or the stack grows with each shape. Shadow runs the path
// procedure three times, since fill and stroke consume the path: shifted right and down for the
// shadow, then in place for the background and the border. bind replaces operator names only, so
// later definitions of the colour procedures still take effect.
constexpr const char* kShapeProcedures[] = {
    "% dx dy {proc} Shadow\n/Shadow {\n  3 1 roll 2 copy neg translate 3 -1 roll\n  ShadowClr dup exec "
    "fill\n  3 "
    "1 roll exch neg exch translate\n  ObjBkgrndClr dup exec fill\n  ObjBorderClr exec stroke\n} bind def\n",
    "% x1 y1 x2 y2 Ellipse stroke\n/Ellipse {\n  \tnewpath\n  1 3 cTop add 2 div 0 translate\n  1 3 cTop "
    "sub 1 3 "
    "cTop sub div 1 scale\n  0 1 3 cTop add 2 div 2 4 cTop sub 2 div 0 360 arc\n  1 3 cTop sub 1 3 cTop sub "
    "exch "
    "div 1 scale\n  3 1 cTop add 2 div neg 0 translate\n  closepath 4 nPop\n} bind def\n",
    "% x1 y1 x2 y2 Rectangle stroke\n/Rectangle {\n  \tnewpath\n  3 2 cTop moveto\n  1 2 cTop lineto\n  1 0 "
    "cTop "
    "lineto\n  3 0 cTop lineto\n  closepath 4 nPop\n} bind def\n",
    "% x1 y1 x2 y2 r RoundRect stroke\n/RoundRect {\n  \tnewpath\n  5 1 roll\n  3 0 cTop 6 Top add moveto\n "
    " 3 2 "
    "cTop 3 4 cTop 8 Top arct\n  1 2 cTop 3 2 cTop 8 Top arct\n  1 0 cTop 5 2 cTop 8 Top arct\n  3 0 cTop 5 "
    "4 "
    "cTop 8 Top arct\n  closepath 5 nPop\n} bind def\n",
    "% x1 y1 x2 y2 r Wave stroke\n/Wave {\n  \tnewpath\n  4 3 cTop 2 Top add dup 3 1 roll moveto\n  5 3 "
    "cTop add 2 "
    "div dup 3 1 roll 6 3 cTop sub dup 7 Top exch curveto\n  2 1 cTop 2 Top sub dup 3 1 roll lineto\n  5 3 "
    "cTop "
    "add 2 div dup 3 1 roll 4 3 cTop add dup 9 Top exch curveto\n  closepath 5 nPop\n} bind def\n",
    // Each edge curves inwards by r towards the box's middle.
    "% x1 y1 x2 y2 r Concave stroke\n/Concave {\n  \tnewpath\n  5 dict begin 5 copy /r exch def /y2 exch "
    "def /x2 "
    "exch def /y1 exch def /x1 exch def\n  /dx x2 x1 gt {r} {r neg} ifelse def /dy y2 y1 gt {r} {r neg} "
    "ifelse "
    "def\n  x1 y1 moveto\n  x1 2 mul x2 add 3 div y1 dy add x1 x2 2 mul add 3 div y1 dy add x2 y1 curveto\n  "
    "x2 dx "
    "sub y1 2 mul y2 add 3 div x2 dx sub y1 y2 2 mul add 3 div x2 y2 curveto\n  x1 x2 2 mul add 3 div y2 dy "
    "sub x1 "
    "2 mul x2 add 3 div y2 dy sub x1 y2 curveto\n  x1 dx add y1 y2 2 mul add 3 div x1 dx add y1 2 mul y2 add "
    "3 div "
    "x1 y1 curveto\n  end\n  closepath 5 nPop\n} bind def\n",
};

// Sums of LONG values are formed in 64 bits and limited here, so a huge rectangle ends at the edge
// of the range instead of wrapping to the other side.
LONG clamp_Long(std::int64_t v) {
    return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

CPsCanvas::CPsCanvas(FILE* output, const CanvasRect& page)
    : CWndCanvas(nullptr), out_(output), page_Rect_(page), box_(page) {
    // Without a stream succeeded answers false from the start.
    if (!output) failed_ = true;
}

CPsCanvas::~CPsCanvas() {
    if (final_) std::fclose(final_);
    if (!bodyPath_.empty()) core::general().delete_File(bodyPath_.c_str());
}

// Mirrors y about the middle of the page, which turns the downward axis into PostScript's upward
// one. On a page from 0 to 800, y = 100 becomes 700. Applied twice it gives y back, as long as
// nothing is clamped.
LONG CPsCanvas::flip(LONG y) const {
    return clamp_Long(2LL * page_Rect_.y + page_Rect_.height - y);
}

bool CPsCanvas::write_Point(LONG x, LONG y) {
    return out_.printf("%d %d ", static_cast<int>(x), static_cast<int>(flip(y)));
}

bool CPsCanvas::write_Color(COLORREF color) {
    // COLORREF holds red in the low byte, then green, then blue; the division to the range 0 to 1
    // is left to the interpreter. 0x0000FF thus writes 255, 0 and 0.
    return out_.printf("%d 255 div %d 255 div %d 255 div ", static_cast<int>(color & 0xFF),
                       static_cast<int>((color >> 8) & 0xFF), static_cast<int>((color >> 16) & 0xFF)) &&
           out_.write("setrgbcolor\n");
}

void CPsCanvas::write_Prolog() {
    out_.write(kPrologVerbatim);
    out_.write(kMultiFontText);
    for (const char* procedure : kPrologProcedures)
        out_.write(procedure);
    // Starting values. SelectPen redefines ObjBorderClr and SelectBrush redefines ObjBkgrndClr;
    // the shape procedures look the names up when they run.
    out_.printf("/ShadowClr{%d Color} bind def\n", 12632256);
    out_.printf("/ObjBkgrndClr{%d Color} bind def\n", 16777215);
    out_.printf("/ObjBorderClr{%d Color} bind def\n", 0);
    for (const char* procedure : kShapeProcedures)
        out_.write(procedure);
}

void CPsCanvas::write_Creator(const char16_t* title) {
    IGeneral& g = core::general();
    auto utf8 = [](const char16_t* t) { return t ? text::to_Utf8(t) : std::string(); };
    // The parts the system names: no stand-in for a user it does not know.
    const std::u16string login = core::login_Name(g);
    const std::string creator =
        text::to_Utf8(core::join_Named({login, login, g.get_EmailAddress() ? g.get_EmailAddress() : u""}));
    std::string name =
        title ? text::to_Utf8(title) : format_Text("%s Graphik", utf8(core::load_String(4096)).c_str());
    const std::time_t now = std::time(nullptr);
    // ctime ends its text with a newline, so the format below has none after the date, and the
    // fallback supplies one.
    const char* when = std::ctime(&now);
    out_.printf("%%%%Creator: %s\n%%%%Title: (%s)\n%%%%CreationDate: %s", creator.c_str(), name.c_str(),
                when ? when : "\n");
}

void CPsCanvas::write_BoundingBox(const CanvasRect& box) {
    // Kept for bounding_Box. The comment line wants two corners, not a size: x 10, y 20, width
    // 100, height 50 is written as 10 20 110 70.
    box_ = box;
    out_.printf("%%%%BoundingBox: %d %d %d %d\n", static_cast<int>(box.x), static_cast<int>(box.y),
                static_cast<int>(clamp_Long(std::int64_t{box.x} + box.width)),
                static_cast<int>(clamp_Long(std::int64_t{box.y} + box.height)));
}

void CPsCanvas::write_Trailer() {
    // The prolog announces both font lists as (atend), so the trailer has to deliver them. The
    // same names stand in both, and the list must be complete when this runs.
    out_.write("%%Trailer\n%%DocumentNeededFonts:\n");
    for (const std::string& name : documentFonts_)
        out_.printf("%%%%+ %s\n", name.c_str());
    out_.write("%%DocumentSuppliedFonts:\n");
    for (const std::string& name : documentFonts_)
        out_.printf("%%%%+ %s\n", name.c_str());
}

bool CPsCanvas::begin_Body() {
    if (!out_.stream()) return false;
    const char16_t* made = core::general().create_TempFile(u".ps");
    // A null or empty name counts as a failure, just like a file that does not open.
    FILE* body = made && *made ? std::fopen(text::to_Utf8(made).c_str(), "w") : nullptr;
    if (!body) {
        // Without a place for the body the fonts cannot go in front of it: the document fails.
        log_Error("The temporary body file of the PostScript output cannot be opened.");
        failed_ = true;
        return false;
    }
    bodyPath_ = made;
    // From here final_ holds the real output while out_ writes the body. Both this and bodyPath_
    // are set only after the body opened, so finish_Body can tell by a null final_ that no body
    // was begun.
    final_ = out_.stream();
    out_.set_Stream(body);
    return true;
}

bool CPsCanvas::finish_Body() {
    // The closing grestore belongs to the body, so it is written while out_ still points there.
    end_Transform();
    FILE* body = out_.stream();
    if (!body || !final_) return false;
    CPsWriter target(final_);
    // write_UsedFonts writes through out_, so the stream is switched to the real output for that
    // call and then back to the body. This is what places the fonts in front of the drawing that
    // uses them.
    out_.set_Stream(final_);
    write_UsedFonts();
    out_.set_Stream(body);
    // Flushing before the check brings out errors of text still in the buffer. The fclose below
    // stands left of && so that the file is closed even after a failure.
    bool ok = std::fflush(body) == 0 && !std::ferror(body);
    ok = std::fclose(body) == 0 && ok;
    if (FILE* in = std::fopen(text::to_Utf8(bodyPath_).c_str(), "rb")) {
        char buffer[65536];
        std::size_t n;
        // Copies in blocks; a short write marks the document as failed but the loop goes on to the
        // end of the body.
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
            if (std::fwrite(buffer, 1, n, final_) != n) ok = false;
        if (std::ferror(in)) ok = false;
        std::fclose(in);
    } else {
        ok = false;
    }
    // The standard output is flushed, never closed: the process goes on writing to it.
    if (final_ == stdout)
        ok = std::fflush(final_) == 0 && ok;
    else
        ok = std::fclose(final_) == 0 && ok;
    // Clearing the members tells the destructor that nothing is left to close or delete, and makes
    // a second call return false at the top.
    final_ = nullptr;
    out_.set_Stream(nullptr);
    core::general().delete_File(bodyPath_.c_str());
    bodyPath_.clear();
    if (!ok) {
        log_Error("The PostScript output cannot be written.");
        failed_ = true;
    }
    return ok;
}

bool CPsCanvas::SelectPen(int index) {
    // The base class makes the selection, and current_Pen then describes the new pen.
    if (!CWinCanvas::SelectPen(index)) return false;
    const CPenDesc* pen = current_Pen();
    if (!pen) return false;
    // The pen is needed in two forms: the shape procedures stroke through ObjBorderClr, while
    // plain lines use the current colour and line width. penLine_ gathers the same settings as
    // text for reapply_State.
    penLine_ = format_Text("/ObjBorderClr{%d Color} bind def\n", static_cast<int>(pen->color));
    bool ok = out_.write(penLine_) && write_Color(pen->color);
    ok = out_.printf("%d ", pen->width) && out_.write("setlinewidth\n") && ok;
    penLine_ += format_Text("%d 255 div %d 255 div %d 255 div setrgbcolor\n%d setlinewidth\n",
                            static_cast<int>(pen->color & 0xFF), static_cast<int>((pen->color >> 8) & 0xFF),
                            static_cast<int>((pen->color >> 16) & 0xFF), pen->width);
    return ok;
}

bool CPsCanvas::SelectBrush(int index) {
    if (!CWinCanvas::SelectBrush(index)) return false;
    // The current colour stays as it is; only the shapes see the brush this way, and FillRect
    // writes the brush colour itself.
    if (const CBrushDesc* brush = current_Brush())
        out_.printf("/ObjBkgrndClr{%d Color} bind def\n", static_cast<int>(brush->color));
    return true;
}

bool CPsCanvas::StartPage(int page) {
    if (!out_.printf("%%%%Page: %d %d\n", page, page)) return false;
    page_ = page;
    return true;
}

bool CPsCanvas::EndPage() {
    // showpage must not run inside an open gsave, or the next page would start with this page's
    // transform pending.
    end_Transform();
    return out_.write("showpage\n");
}

// A transform of the drawing's (downward) coordinates becomes, in the flipped PostScript space, the matrix
// F M F with F the flip; it runs inside gsave and grestore so that resetting it restores the page.
bool CPsCanvas::SetTransform(const XFORM* t) {
    if (!t) return false;
    // Closing the previous transform first makes the new one replace it; two concat calls in a row
    // would multiply.
    end_Transform();
    // The flip is y' = k - y. Putting it before and after the drawing's matrix changes the sign of
    // eM12 and eM21 and moves k into the shifts.
    const double k = 2.0 * page_Rect_.y + page_Rect_.height;
    // Adding 0.0 turns a negative zero into 0.
    const double a = t->eM11 + 0.0, b = -t->eM12 + 0.0, c = -t->eM21 + 0.0, d = t->eM22 + 0.0;
    // A pure shift by eDx = 10 and eDy = 20 gives e = 10 and f = k - k - 20 = -20: right, and down
    // on the page.
    const double e = k * t->eM21 + t->eDx, f = k - k * t->eM22 - t->eDy;
    transformed_ = out_.printf("gsave [%g %g %g %g %g %g] concat\n", a, b, c, d, e, f);
    return transformed_;
}

bool CPsCanvas::SetRotation(float cosine, float sine) {
    // Turns about the origin of the drawing's coordinates, without a shift. As y grows downwards,
    // a positive sine turns clockwise on the page: cosine 0 and sine 1 send a point on the right
    // to below the origin.
    const XFORM xf{cosine, sine, -sine, cosine, 0, 0};
    return SetTransform(&xf);
}

bool CPsCanvas::ResetTransform() {
    end_Transform();
    return true;
}

void CPsCanvas::end_Transform() {
    // Does nothing without an open transform, so callers need not check before they call.
    if (!transformed_) return;
    transformed_ = false;
    out_.write("grestore\n");
    reapply_State();
}

// grestore takes back the colour, line width and font set inside the transform.
void CPsCanvas::reapply_State() {
    if (!penLine_.empty()) out_.write(penLine_);
    if (!fontLine_.empty()) out_.write(fontLine_);
}

void CPsCanvas::EraseRect(const CanvasRect* rect) {
    FillRectColor(RGB(255, 255, 255), rect);
}

void CPsCanvas::FillRectColor(COLORREF color, const CanvasRect* r) {
    if (!r) return;
    write_Color(color);
    // rectfill starts at the lower left corner, so the bottom edge is flipped, not the top. On a
    // page from 0 to 800, y = 100 with height 50 gives 650, and the rectangle reaches up to 700.
    out_.printf("%d %d %d %d rectfill\n", static_cast<int>(r->x),
                static_cast<int>(flip(clamp_Long(std::int64_t{r->y} + r->height))),
                static_cast<int>(r->width), static_cast<int>(r->height));
}

void CPsCanvas::MoveTo(const POINT* p) {
    if (!p) return;
    write_Point(p->x, p->y);
    out_.write("moveto\n");
}

void CPsCanvas::LineTo(const POINT* p) {
    if (!p) return;
    write_Point(p->x, p->y);
    out_.write("lineto\n");
    out_.write("stroke\n");
    // stroke consumes the path together with its current point; setting the point again lets the
    // next LineTo continue from here.
    MoveTo(p);
}

// Writes the arc as Bezier curves, traced from the end point back to the start point. Angles grow
// clockwise on the page because y still points down here, so this covers the same piece as a
// counter-clockwise arc from start to end. The caller strokes the path.
bool CPsCanvas::write_Arc(const CanvasRect& r, const POINT& start, const POINT& end) {
    const double cx = r.x + r.width / 2.0, cy = r.y + r.height / 2.0;
    const double rx = r.width / 2.0, ry = r.height / 2.0;
    auto angle = [&](const POINT& p) {
        // The ellipse's parameter for the ray through p, not the ray's plain angle; weighting by
        // width and height accounts for unequal radii. A point need not lie on the ellipse, only
        // its direction counts.
        return std::atan2(r.width * (2.0 * p.y - 2 * cy), r.height * (2.0 * p.x - 2 * cx));
    };
    const double tS = angle(start), tE = angle(end);
    // The sweep lies above 0 and goes up to a full turn; equal angles give the whole ellipse. In a
    // 200 by 200 box at the origin, a start at (200, 100) and an end at (100, 0) have the angles 0
    // and -pi/2, so the sweep is pi/2.
    const double sweep = tS <= tE ? tS + 2 * std::numbers::pi - tE : tS - tE;
    // Each curve spans at most an eighth of a turn: a quarter takes 2 and a full ellipse 8. The
    // small subtraction keeps rounding noise from adding a curve when the sweep is an exact
    // multiple.
    const int n = std::max(1, static_cast<int>(std::ceil(sweep * 4 / std::numbers::pi - 1e-9)));
    const double f = sweep / n;
    auto point = [&](double t, double& x, double& y) {
        x = cx + rx * std::cos(t), y = cy + ry * std::sin(t);
    };
    auto derivative = [&](double t, double& x, double& y) { x = -rx * std::sin(t), y = ry * std::cos(t); };
    auto put = [&](double x, double y) { return write_Point(static_cast<LONG>(x), static_cast<LONG>(y)); };
    bool ok = true;
    for (int i = 0; i < n; ++i) {
        const double t0 = tE + i * f, t1 = t0 + f;
        double x0, y0, x1, y1, dx0, dy0, dx1, dy1;
        point(t0, x0, y0);
        point(t1, x1, y1);
        derivative(t0, dx0, dy0);
        derivative(t1, dx1, dy1);
        // One moveto is enough, as each curveto continues from the point where the last one ended.
        if (i == 0) ok = put(x0, y0) && out_.write("moveto\n");
        // The inner control points lie a third of the step along the tangents at both ends, which
        // makes neighbouring curves join smoothly. Coordinates are cut to whole units only when
        // written.
        put(x0 + f / 3 * dx0, y0 + f / 3 * dy0);
        put(x1 - f / 3 * dx1, y1 - f / 3 * dy1);
        put(x1, y1);
        ok = out_.write("curveto\n") && ok;
    }
    return ok;
}

void CPsCanvas::DrawArc(const CanvasRect* bounds, const POINT* start, const POINT* end) {
    if (!bounds || !start || !end) return;
    write_Arc(*bounds, *start, *end);
    out_.write("stroke\n");
}

// As GDI: a line from the current point to the arc's start, the arc counter-clockwise on the page for a
// positive sweep, and the current point at its end.
void CPsCanvas::DrawAngleArc(const POINT* centre, int radius, float start, float sweep) {
    if (!centre || radius < 0) return;
    write_Point(centre->x, centre->y);
    // arc and arcn draw the line from the current point themselves. The angles need no flip, since
    // they count counter-clockwise on the upward axis.
    out_.printf("%d %g %g %s\nstroke\n", radius, static_cast<double>(start),
                static_cast<double>(start + sweep), sweep >= 0 ? "arc" : "arcn");
    // The end point is computed in the drawing's coordinates, hence the minus for y. Centre (200,
    // 200), radius 100, start 0 and sweep 90 end at (200, 100).
    const double end = (start + sweep) * std::numbers::pi / 180;
    const POINT p{static_cast<LONG>(std::lround(centre->x + radius * std::cos(end))),
                  static_cast<LONG>(std::lround(centre->y - radius * std::sin(end)))};
    MoveTo(&p);
}

void CPsCanvas::write_RectPath(const CanvasRect& r) {
    // Two opposite corners are enough for the Rectangle procedure, which begins with newpath and
    // so discards an earlier path and its current point.
    write_Point(r.x, r.y);
    write_Point(clamp_Long(std::int64_t{r.x} + r.width), clamp_Long(std::int64_t{r.y} + r.height));
    out_.write("Rectangle\n");
}

void CPsCanvas::DrawFrame(const CanvasRect* r) {
    if (!r) return;
    if (const CPenDesc* pen = current_Pen()) write_Color(pen->color);
    write_RectPath(*r);
    out_.write("stroke\n");
}

void CPsCanvas::FillRect(const CanvasRect* r) {
    if (!r) return;
    // The current colour may still be the pen's, so the brush colour is written before the fill.
    if (const CBrushDesc* brush = current_Brush()) write_Color(brush->color);
    write_RectPath(*r);
    out_.write("fill\n");
}

void CPsCanvas::FillShadow(const CanvasRect* r) {
    if (!r) return;
    out_.write("ShadowClr\n");
    write_RectPath(*r);
    out_.write("fill\n");
}

void CPsCanvas::DrawBezier(const POINT* p, int n) {
    if (!p || n <= 0) return;
    write_Point(p[0].x, p[0].y);
    out_.write("moveto\n");
    // The first point starts the path and each further three make one curve; leftover points are
    // ignored. 7 points give 2 curves, and so do 8.
    for (int i = 0; i < (n - 1) / 3; ++i) {
        for (int j = 1; j <= 3; ++j)
            write_Point(p[3 * i + j].x, p[3 * i + j].y);
        out_.write("curveto\n");
    }
    out_.write("stroke\n");
}

void CPsCanvas::DrawPolygon(const POINT* p, int n) {
    if (!p || n <= 0) return;
    write_Point(p[0].x, p[0].y);
    out_.write("moveto\n");
    for (int i = 1; i < n; ++i) {
        write_Point(p[i].x, p[i].y);
        out_.write("lineto\n");
    }
    // fill uses the nonzero winding rule, so where the outline overlaps itself in the same
    // direction the area is still filled.
    out_.write("closepath\n");
    out_.write("fill\n");
}

void CPsCanvas::DrawPolyPolygon(const POINT* points, const int* counts, int polygons) {
    // Naming CCanvas in the call goes straight to that class's version, past overrides in the
    // classes between.
    CCanvas::DrawPolyPolygon(points, counts, polygons);
}

// Open lines in the pen's colour and width.
void CPsCanvas::DrawPolyline(const POINT* p, int n) {
    if (!p || n <= 0) return;
    if (const CPenDesc* pen = current_Pen()) write_Color(pen->color);
    write_Point(p[0].x, p[0].y);
    out_.write("moveto\n");
    for (int i = 1; i < n; ++i) {
        write_Point(p[i].x, p[i].y);
        out_.write("lineto\n");
    }
    out_.write("stroke\n");
}

void CPsCanvas::DrawPolyPolyline(const POINT* points, const int* counts, int lines) {
    CCanvas::DrawPolyPolyline(points, counts, lines);
}

// Strokes in the colour and width already set, and leaves no current point behind.
void CPsCanvas::write_Path(std::initializer_list<POINT> points) {
    bool first = true;
    for (const POINT& p : points) {
        write_Point(p.x, p.y);
        out_.write(first ? "moveto\n" : "lineto\n");
        first = false;
    }
    out_.write("stroke\n");
}

void CPsCanvas::write_Curve(const POINT& a, const POINT& c1, const POINT& c2, const POINT& b) {
    write_Point(a.x, a.y);
    out_.write("moveto\n");
    write_Point(c1.x, c1.y);
    write_Point(c2.x, c2.y);
    write_Point(b.x, b.y);
    out_.write("curveto\n");
    out_.write("stroke\n");
}

namespace {
POINT middle(const POINT& a, const POINT& b) {
    // The sum is formed in 64 bits, so it cannot overflow. The shift rounds down where a division
    // would round towards zero: -3 and 0 give -2.
    return POINT{clamp_Long((std::int64_t{a.x} + b.x) >> 1), clamp_Long((std::int64_t{a.y} + b.y) >> 1)};
}
}  // namespace

void CPsCanvas::DrawLineH(const POINT* a, const POINT* b) {
    if (a && b) write_Path({*a, *b});
}
void CPsCanvas::DrawLineV(const POINT* a, const POINT* b) {
    if (a && b) write_Path({*a, *b});
}
void CPsCanvas::DrawElbowH(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const POINT m = middle(*a, *b);
    // Leaves and arrives horizontally, with the upright part halfway: (0, 0) to (100, 40) runs
    // through (50, 0) and (50, 40). The V form swaps the axes and runs through (0, 20) and (100,
    // 20).
    write_Path({*a, {m.x, a->y}, {m.x, b->y}, *b});
}
void CPsCanvas::DrawElbowV(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const POINT m = middle(*a, *b);
    write_Path({*a, {a->x, m.y}, {b->x, m.y}, *b});
}
void CPsCanvas::DrawCurveH(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const POINT m = middle(*a, *b);
    // The corners of the elbow serve as control points, so the curve has horizontal tangents at
    // both ends; DrawCurveV does the same with vertical ones.
    write_Curve(*a, {m.x, a->y}, {m.x, b->y}, *b);
}
void CPsCanvas::DrawCurveV(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const POINT m = middle(*a, *b);
    write_Curve(*a, {a->x, m.y}, {b->x, m.y}, *b);
}
void CPsCanvas::DrawCornerH(const POINT* a, const POINT* b) {
    // A single bend: horizontal first, then vertical. DrawCornerV takes the other order.
    if (a && b) write_Path({*a, {b->x, a->y}, *b});
}
void CPsCanvas::DrawCornerV(const POINT* a, const POINT* b) {
    if (a && b) write_Path({*a, {a->x, b->y}, *b});
}
void CPsCanvas::DrawCurvedCornerH(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const POINT m = middle(*a, *b);
    // The control points lie halfway along the two legs of the corner, so the curve starts
    // horizontally and arrives vertically; DrawCurvedCornerV is the reverse.
    write_Curve(*a, {m.x, a->y}, {b->x, m.y}, *b);
}
void CPsCanvas::DrawCurvedCornerV(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const POINT m = middle(*a, *b);
    write_Curve(*a, {a->x, m.y}, {m.x, b->y}, *b);
}

namespace {
// d: twice the pen width plus one; e: d or -d by the direction of the connector.
void double_Offsets(const POINT& a, const POINT& b, int penWidth, LONG& d, LONG& e) {
    d = 2 * penWidth + 1;
    // The middle part must shift against or with the ends depending on the direction, otherwise
    // the two lines would cross at the bends.
    e = ((a.x > b.x) != (a.y > b.y)) ? d : -d;
}
}  // namespace

void CPsCanvas::DrawDoubleElbowH(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const POINT m = middle(*a, *b);
    LONG d, e;
    double_Offsets(*a, *b, GetPenWidth(GetPenIndex()), d, e);
    // One pass for each line. From (0, 0) to (100, 40) with pen width 1, d is 3 and e is -3: the
    // first line bends at x = 47 between y = 3 and 43, the second at x = 53 between -3 and 37.
    for (const int s : {1, -1})
        write_Path({{a->x, a->y + s * d},
                    {m.x + s * e, a->y + s * d},
                    {m.x + s * e, b->y + s * d},
                    {b->x, b->y + s * d}});
}
void CPsCanvas::DrawDoubleElbowV(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const POINT m = middle(*a, *b);
    LONG d, e;
    double_Offsets(*a, *b, GetPenWidth(GetPenIndex()), d, e);
    // The axes are swapped here: the ends move sideways by d and the cross part moves up or down
    // by e.
    for (const int s : {1, -1})
        write_Path({{a->x + s * d, a->y},
                    {a->x + s * d, m.y + s * e},
                    {b->x + s * d, m.y + s * e},
                    {b->x + s * d, b->y}});
}
void CPsCanvas::DrawDoubleCurveH(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const POINT m = middle(*a, *b);
    LONG d, e;
    double_Offsets(*a, *b, GetPenWidth(GetPenIndex()), d, e);
    // Each curve takes the bends of the matching double elbow line as its control points, so both
    // keep to their own side.
    for (const int s : {1, -1})
        write_Curve({a->x, a->y + s * d}, {m.x + s * e, a->y + s * d}, {m.x + s * e, b->y + s * d},
                    {b->x, b->y + s * d});
}
void CPsCanvas::DrawDoubleCurveV(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const POINT m = middle(*a, *b);
    LONG d, e;
    double_Offsets(*a, *b, GetPenWidth(GetPenIndex()), d, e);
    for (const int s : {1, -1})
        write_Curve({a->x + s * d, a->y}, {a->x + s * d, m.y + s * e}, {b->x + s * d, m.y + s * e},
                    {b->x + s * d, b->y});
}

void CPsCanvas::write_Shadowed(const CanvasRect& r, const char* shape, int size) {
    const int s = GetShadowOffset();
    // The braces turn the shape into a procedure for Shadow to run repeatedly. With offset 4, page
    // 0 to 800 and a rectangle at (10, 10) of 100 by 50, the text is 4 4 {10 790 110 740
    // Rectangle} Shadow, with a line break before the closing brace.
    out_.printf("%d %d {", s, s);
    write_Point(r.x, r.y);
    write_Point(clamp_Long(std::int64_t{r.x} + r.width), clamp_Long(std::int64_t{r.y} + r.height));
    // A negative size marks a shape without a fifth operand. Zero is a real size and is written,
    // since RoundRect, Wave and Concave drop five operands.
    if (size >= 0) out_.printf("%d ", size);
    out_.printf("%s\n", shape);
    out_.write("} Shadow\n");
}

void CPsCanvas::DrawRectangle(const CanvasRect* r) {
    if (r) write_Shadowed(*r, "Rectangle", -1);
}
void CPsCanvas::DrawEllipse(const CanvasRect* r) {
    if (r) write_Shadowed(*r, "Ellipse", -1);
}
void CPsCanvas::DrawRoundRect(const CanvasRect* r) {
    if (r) write_Shadowed(*r, "RoundRect", GetRounding());
}
void CPsCanvas::DrawWave(const CanvasRect* r) {
    // The halving here and the division by three in DrawConcave are whole-number divisions: a
    // rounding of 10 gives 5 and 3.
    if (r) write_Shadowed(*r, "Wave", GetRounding() / 2);
}
void CPsCanvas::DrawConcave(const CanvasRect* r) {
    if (r) write_Shadowed(*r, "Concave", GetRounding() / 3);
}

}  // namespace TavGraph
