/*
 * Describes pens, brushes and fonts as plain values and makes GDI objects from them. Each Create
 * stores the description through set, deletes the handle it held and then makes the new one; the
 * destructors delete what is left. The order functors compare descriptions by content, and
 * write_Xml turns them into lines of markup. A handle belongs to its CWin object, so a caller must
 * not delete it or use it after the next Create.
 */
#include "TavCore/canvas/Resources.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "TavCommon/settings/IProperties.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"
#include "platform/text/decimal.h"

namespace TavGraph {

namespace {

void attribute(std::u16string& out, const char16_t* name, const std::u16string& value) {
    out += name;
    out += u"=\"";
    out += value;
    out += u'"';
}

template <class T>
int compare(T a, T b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

bool CPenDesc::set(int w, COLORREF c, int s) {
    width = w;
    color = c;
    style = s;
    return w >= 0;
}

// Colours are written as the decimal COLORREF, with red in the low byte: RGB(0, 1, 0) becomes 256.
std::u16string& CPenDesc::write_Xml(std::u16string& out) const {
    out += u"<pen ";
    attribute(out, u"size", text::decimal_String(width));
    out += u' ';
    attribute(out, u"color", text::decimal_String(color));
    out += u' ';
    attribute(out, u"style", text::decimal_String(style));
    out += u"/>\n";
    return out;
}

bool CBrushDesc::set(COLORREF c) {
    color = c;
    return true;
}

std::u16string& CBrushDesc::write_Xml(std::u16string& out) const {
    out += u"<brush ";
    attribute(out, u"color", text::decimal_String(color));
    out += u"/>\n";
    return out;
}

bool CFontDesc::set(const char16_t* f, int h, int s, COLORREF c, int o) {
    face = f ? f : u"";
    height = std::max(h, 1);
    style = s;
    color = c;
    orientation = o;
    return true;
}

std::u16string& CFontDesc::write_Xml(std::u16string& out) const {
    out += u"<font ";
    attribute(out, u"name", face);
    out += u' ';
    attribute(out, u"size", text::decimal_String(height));
    out += u' ';
    attribute(out, u"style", text::decimal_String(style));
    out += u' ';
    attribute(out, u"color", text::decimal_String(color));
    out += u' ';
    attribute(out, u"orientation", text::decimal_String(orientation));
    out += u"/>\n";
    return out;
}

// The first differing field decides; two descriptions equal in all five are equivalent, which lets
// an ordered table find one by content.
bool FontOrder::operator()(const CFontDesc* a, const CFontDesc* b) const {
    if (int c = compare(a->height, b->height)) return c < 0;
    if (int c = compare(a->style, b->style)) return c < 0;
    if (int c = compare(a->color, b->color)) return c < 0;
    if (int c = compare(a->orientation, b->orientation)) return c < 0;
    return a->face < b->face;
}

bool PenOrder::operator()(const CPenDesc* a, const CPenDesc* b) const {
    if (int c = compare(a->color, b->color)) return c < 0;
    if (int c = compare(a->style, b->style)) return c < 0;
    return a->width < b->width;
}

bool BrushOrder::operator()(const CBrushDesc* a, const CBrushDesc* b) const {
    return a->color < b->color;
}

namespace {
// Stores the character set of the first font reported and returns 0, which ends the enumeration.
int first_Charset(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM data) {
    *reinterpret_cast<BYTE*>(data) = font->lfCharSet;
    return 0;
}
}  // namespace

BYTE charset_Of(const char16_t* face) {
    LOGFONTW request{};
    request.lfCharSet = DEFAULT_CHARSET;
    const std::u16string_view name(face ? face : u"");
    // At most LF_FACESIZE - 1 characters are copied into the zeroed structure, so the name stays
    // terminated.
    std::copy_n(name.begin(), std::min<std::size_t>(name.size(), LF_FACESIZE - 1), request.lfFaceName);
    BYTE charset = DEFAULT_CHARSET;
    // An empty face name would enumerate fonts of all faces instead of one, so the default is
    // returned.
    if (name.empty()) return charset;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &request, first_Charset, reinterpret_cast<LPARAM>(&charset), 0);
    ReleaseDC(nullptr, screen);
    return charset;
}

CWinFont::~CWinFont() {
    if (font_) DeleteObject(font_);
}

// The handle is dropped even when the deletion fails, so a second call does nothing.
bool CWinFont::release() {
    if (font_ && !DeleteObject(font_)) log_LastError("TavGraph::CWinFont::Release");
    font_ = nullptr;
    return true;
}

bool CWinFont::Create(const char16_t* f, int h, int s, COLORREF c, int o) {
    set(f, h, s, c, o);
    // After a failed deletion the object has no font, while its description already holds the new
    // values.
    if (font_ && !DeleteObject(font_)) {
        log_LastError("TavGraph::CWinFont::Create");
        font_ = nullptr;
        return false;
    }
    font_ = nullptr;
    LOGFONTW lf{};
    // A negative height asks GDI for the character height, without the internal leading.
    lf.lfHeight = -height;
    // Both angles are in tenths of a degree, counter-clockwise.
    lf.lfEscapement = orientation;
    lf.lfOrientation = orientation;
    // Style bits: 1 is bold, 2 italic and 4 underline, so 5 gives a bold underlined font.
    lf.lfUnderline = (style & 4) ? 1 : 0;
    lf.lfWeight = (style & 1) ? 700 : 400;
    lf.lfItalic = (style & 2) ? 1 : 0;
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
    lf.lfCharSet = charset_Of(face.c_str());
    font_ = CreateFontIndirectW(&lf);
    if (!font_) {
        log_LastError("TavGraph::CWinFont::Create");
        return false;
    }
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, font_);
    TEXTMETRICW tm{};
    GetTextMetricsW(screen, &tm);
    // The old font goes back before the DC is released, as a GDI object must not be deleted while
    // it is selected.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    descent_ = tm.tmDescent;
    const double line = tm.tmHeight + tm.tmExternalLeading;
    const double angle = orientation * std::numbers::pi / 1800.0;
    // Lines advance at right angles to the text: a line height of 20 steps (0, 20) at orientation
    // 0, (20, 0) at 900 and (-20, 0) at -900.
    step_.x = static_cast<LONG>(line * std::sin(angle));
    step_.y = static_cast<LONG>(line * std::cos(angle));
    return true;
}

// At 900 the text runs upwards and its lines advance to the right, hence the bottom-left start; at
// -900 both directions are reversed.
POINT CWinFont::origin_Of(LONG x, LONG y, LONG w, LONG h) const {
    if (orientation == 900) return POINT{x, y + h};
    if (orientation == -900) return POINT{x + w, y};
    return POINT{x, y};
}

CWinPen::~CWinPen() {
    if (pen_ && !DeleteObject(pen_)) log_LastError("TavGraph::CWinPen::~CWinPen");
}

bool CWinPen::Create(int w, COLORREF c, int s) {
    // A refused negative width is already stored in the description, but the existing GDI pen is
    // kept.
    if (!set(w, c, s)) {
        log_Error("Failed to create CWinPen.");
        return false;
    }
    if (pen_ && !DeleteObject(pen_)) {
        log_LastError("TavGraph::CWinPen::Create");
        pen_ = nullptr;
        return false;
    }
    // The description's style does not change the GDI pen: connectors are always solid.
    LOGPEN lp{PS_SOLID, POINT{width, 0}, color};
    pen_ = CreatePenIndirect(&lp);
    if (!pen_) log_LastError("TavGraph::CWinPen::Create");
    return pen_ != nullptr;
}

CWinBrush::~CWinBrush() {
    if (brush_ && !DeleteObject(brush_)) log_LastError("TavGraph::CWinBrush::~CWinBrush");
}

bool CWinBrush::Create(COLORREF c) {
    set(c);
    if (brush_ && !DeleteObject(brush_)) {
        log_LastError("TavGraph::CWinBrush::Create");
        brush_ = nullptr;
        return false;
    }
    LOGBRUSH lb{BS_SOLID, color, 0};
    brush_ = CreateBrushIndirect(&lb);
    if (!brush_) log_LastError("TavGraph::CWinBrush::Create");
    return brush_ != nullptr;
}

// Accepts an optional sign followed by digits only: "+15" gives 15, "-5" gives -5, while "12px"
// returns false and leaves 0.
bool CShadowSize::read(IProperties* store) {
    value = 0;
    const char16_t* text = nullptr;
    if (!store || !store->read_String(u"SchattenGröße", &text, nullptr) || !text) return false;
    std::u16string_view digits(text);
    bool negative = false;
    if (!digits.empty() && (digits[0] == u'-' || digits[0] == u'+')) {
        negative = digits[0] == u'-';
        digits.remove_prefix(1);
    }
    // Nine digits reach at most 999999999, which fits an int, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > 9) return false;
    int v = 0;
    for (char16_t c : digits) {
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    value = negative ? -v : v;
    return true;
}

bool CShadowSize::write(IProperties* store) const {
    if (!store) return false;
    const std::string text = std::to_string(value);
    // The decimal text is plain ASCII, so each char widens unchanged to one char16_t.
    const std::u16string wide(text.begin(), text.end());
    return store->write_String(u"SchattenGröße", wide.c_str());
}

}  // namespace TavGraph
