/*
 * Implements the part of a drawing surface that needs no output of its own: shapes, texts and
 * fills are reduced to MoveTo, LineTo, DrawText and FillRectColor, which derived surfaces supply.
 * Fonts, pens and brushes live in tables and are named by index. The Find methods look a
 * description up in a cache and call the New methods on a miss; the Select methods turn an index
 * into the current pointer. Caches and current pointers refer into the tables, so they must go
 * when the tables are cleared.
 */
#include "TavCore/canvas/CCanvas.h"

#include <cmath>
#include <string>

#include "TavCore/canvas/CCanvasDevice.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "platform/com/ComPtr.h"
#include "platform/gdi/IDisplayImage.h"

namespace TavGraph {

namespace {

std::u16string decimal(int v) {
    const std::string text = std::to_string(v);
    return std::u16string(text.begin(), text.end());
}

// Null entries are skipped but still counted, so the size can exceed the number of items written.
template <class T>
std::u16string& dump_List(std::u16string& out, const char16_t* name, const CResourceTable<T>& table) {
    out += u"<";
    out += name;
    out += u" size=";
    out += decimal(table.size());
    out += u">\n";
    for (int i = 0; i < table.size(); ++i)
        if (const T* item = table.at(i)) item->write_Xml(out);
    out += u"</";
    out += name;
    out += u">\n";
    return out;
}

}  // namespace

CCanvas::CCanvas() = default;

// The selection comes over as indices alone: font_, pen_ and brush_ stay null because this
// surface's tables are empty, so GetFontHeight answers 0 until a font is selected here.
CCanvas::CCanvas(const CCanvas& other)
    : LeanObject(),
      textColor_(other.textColor_),
      fontIndex_(other.fontIndex_),
      penIndex_(other.penIndex_),
      brushIndex_(other.brushIndex_),
      rounding_(other.rounding_),
      shadow_(other.shadow_),
      draft_(other.draft_) {}

CCanvas::~CCanvas() {
    clear_Tables();
}

HRESULT CCanvas::GetDevice(ICanvasDevice** out, bool owns) {
    if (!out) return E_POINTER;
    *out = CreateDevice(owns);
    return S_OK;
}

// Bit 0 of the flags asks for deletion, and the last release arrives here with 1.
void CCanvas::Destroy(UINT flags) {
    if (flags & 1) delete this;
}

int CCanvas::GetFontHeight() {
    return font_ ? font_->height : 0;
}

bool CCanvas::IsFontTooSmall() {
    return GetFontHeight() < 4;
}

// Saves positions, not pointers, in the order font, pen, brush; -1 stands for nothing selected.
bool CCanvas::PushState() {
    if (stack_.size() == stack_.capacity()) stack_.reserve(stack_.capacity() * 2 + 1);
    stack_.push_back({fonts_.find(font_), pens_.find(pen_), brushes_.find(brush_)});
    return true;
}

// The record is removed before it is applied, so it is gone even when a selection fails. The
// virtual Select methods run in the order font, brush, pen and stop at the first index its table
// does not know.
bool CCanvas::PopState() {
    if (stack_.empty()) return false;
    const auto record = stack_.back();
    stack_.pop_back();
    return SelectFont(record[0]) && SelectBrush(record[2]) && SelectPen(record[1]);
}

// An index outside the table leaves the current font and fontIndex_ as they were; pens and brushes
// follow the same rule.
bool CCanvas::SelectFont(int index) {
    CFontDesc* font = fonts_.at(index);
    if (!font) return false;
    font_ = font;
    fontIndex_ = index;
    return true;
}

bool CCanvas::SelectPen(int index) {
    CPenDesc* pen = pens_.at(index);
    if (!pen) return false;
    pen_ = pen;
    penIndex_ = index;
    return true;
}

bool CCanvas::SelectBrush(int index) {
    CBrushDesc* brush = brushes_.at(index);
    if (!brush) return false;
    brush_ = brush;
    brushIndex_ = index;
    return true;
}

bool CCanvas::DrawPicture(IUnknown* object, const CanvasRect* rect) {
    com::ComPtr<IUnknown> image;
    if (object) object->QueryInterface(IID_IDisplayImage, &image);
    return DrawImage(image.Get(), rect);
}

// The base surface only marks the place of a picture with a frame.
bool CCanvas::DrawImage(IUnknown* object, const CanvasRect* rect) {
    if (object && rect) DrawFrame(rect);
    return true;
}

bool CCanvas::DrawImageData(CImage* image, const CanvasRect* rect) {
    if (image && rect) DrawFrame(rect);
    return true;
}

void CCanvas::DrawTabbedText(const char16_t* text, int count, const CanvasRect* rect) {
    DrawText(text, count, rect);
}

void CCanvas::DrawTextAt(const char16_t* text, int x, int y) {
    if (!text) return;
    const int count = static_cast<int>(std::char_traits<char16_t>::length(text));
    int width = 0, height = 0;
    CalcTextSize(&width, &height, text, count);
    const CanvasRect rect{x, y, width, height};
    DrawText(text, count, &rect);
}

void CCanvas::DrawString(const char16_t* text, const CanvasRect* rect) {
    if (!text) return;
    DrawText(text, static_cast<int>(std::char_traits<char16_t>::length(text)), rect);
}

void CCanvas::DrawLine(const POINT* a, const POINT* b) {
    MoveTo(a);
    LineTo(b);
}

// The first corner is repeated to close the outline. Right and bottom edges lie at x + width and y
// + height: x 5 and width 10 give corners at 5 and 15.
void CCanvas::DrawFrame(const CanvasRect* r) {
    if (!r) return;
    const POINT corners[5] = {{r->x, r->y},
                              {r->x + r->width, r->y},
                              {r->x + r->width, r->y + r->height},
                              {r->x, r->y + r->height},
                              {r->x, r->y}};
    MoveTo(&corners[0]);
    for (int i = 1; i < 5; ++i)
        LineTo(&corners[i]);
}

void CCanvas::FillRect(const CanvasRect* rect) {
    FillRectColor(brush_ ? brush_->color : 0, rect);
}

void CCanvas::FillShadow(const CanvasRect* rect) {
    FillRectColor(RGB(192, 192, 192), rect);
}

void CCanvas::DrawPolyPolygon(const POINT* points, const int* counts, int polygons) {
    if (!points || !counts) return;
    // The pointer moves by the current count before i advances: with counts 3 and 4 the second
    // polygon starts at points + 3.
    for (int i = 0; i < polygons; points += counts[i], ++i)
        DrawPolygon(points, counts[i]);
}

void CCanvas::DrawPolyPolyline(const POINT* points, const int* counts, int lines) {
    if (!points || !counts) return;
    for (int i = 0; i < lines; points += counts[i], ++i)
        DrawPolyline(points, counts[i]);
}

// The lines are shifted along one axis only, so the shift is enlarged by length / divisor to keep
// the distance across a slanted line at the spacing. From (0,0) to (30,40) with pen width 1, the
// spacing is 3, dx is -30 and the length 50, giving -5; 5 along y is 3 measured across the line.
// The sign follows the segment's direction and only swaps which line is drawn first.
int CCanvas::double_Offset(const POINT& a, const POINT& b, int penWidth, bool vertical) {
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double divisor = vertical ? dy : dx;
    const double spacing = 2.0 * penWidth + 1.0;
    // A segment across the named direction has no slope to scale by: its lines keep the plain spacing.
    if (divisor == 0) return static_cast<int>(spacing);
    return static_cast<int>(std::sqrt(dx * dx + dy * dy) * spacing / divisor);
}

void CCanvas::DrawDoubleLineH(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const int w = GetPenWidth(penIndex_);
    if (a->x == b->x) {
        // Straight up or down: the two lines lie beside it, not on it.
        const int s = double_Offset(*a, *b, w, false);
        const POINT l1{a->x - s, a->y}, l2{b->x - s, b->y}, r1{a->x + s, a->y}, r2{b->x + s, b->y};
        DrawLineH(&l1, &l2);
        DrawLineH(&r1, &r2);
        return;
    }
    // Both ends move by the same amount along y, so the two lines stay parallel to the connector.
    const int s = double_Offset(*a, *b, w, false);
    const POINT a1{a->x, a->y - s}, b1{b->x, b->y - s}, a2{a->x, a->y + s}, b2{b->x, b->y + s};
    DrawLineH(&a1, &b1);
    DrawLineH(&a2, &b2);
}

void CCanvas::DrawDoubleLineV(const POINT* a, const POINT* b) {
    if (!a || !b) return;
    const int w = GetPenWidth(penIndex_);
    const int s = double_Offset(*a, *b, w, true);
    if (a->y == b->y) {
        // Straight across: the two lines lie above and below it.
        const POINT t1{a->x, a->y - s}, t2{b->x, b->y - s}, u1{a->x, a->y + s}, u2{b->x, b->y + s};
        DrawLineV(&t1, &t2);
        DrawLineV(&u1, &u2);
        return;
    }
    const POINT a1{a->x - s, a->y}, b1{b->x - s, b->y}, a2{a->x + s, a->y}, b2{b->x + s, b->y};
    DrawLineV(&a1, &b1);
    DrawLineV(&a2, &b2);
}

int CCanvas::GetPenWidth(int index) {
    const CPenDesc* pen = pens_.at(index);
    return pen ? pen->width : 0;
}

bool CCanvas::SetTextColor(COLORREF color) {
    textColor_ = color;
    return true;
}

bool CCanvas::SetDraft(bool draft) {
    draft_ = draft;
    return true;
}

ICanvasDevice* CCanvas::CreateDevice(bool owns) {
    return new_CanvasDevice(this, owns);
}

std::u16string& CCanvas::DumpBrushes(std::u16string& out) {
    return dump_List(out, u"BrushList", brushes_);
}

std::u16string& CCanvas::DumpPens(std::u16string& out) {
    return dump_List(out, u"PenList", pens_);
}

std::u16string& CCanvas::DumpFonts(std::u16string& out) {
    return dump_List(out, u"FontList", fonts_);
}

std::u16string& CCanvas::Dump(std::u16string& out) {
    out += u"<canvas>\n";
    DumpFonts(out);
    DumpPens(out);
    DumpBrushes(out);
    out += u"</canvas>\n";
    return out;
}

// On a miss the cache is keyed by the table's own font, not the local key, since the map keeps the
// pointer after this call. When NewFont answers -1, as the base does, nothing is cached and the -1
// is passed on.
int CCanvas::FindFont(const char16_t* face, int height, int style, COLORREF color, int orientation) {
    CFontDesc key;
    key.set(face, height, style, color, orientation);
    if (auto it = fontCache_.find(&key); it != fontCache_.end()) return it->second;
    const int index = NewFont(key.face.c_str(), key.height, style, color, orientation);
    if (const CFontDesc* font = fonts_.at(index)) fontCache_.emplace(font, index);
    return index;
}

int CCanvas::FindPen(int width, COLORREF color, int style) {
    CPenDesc key;
    // Widths below 1 become 1 before the lookup, so widths 0 and 1 share one pen.
    key.set(width < 1 ? 1 : width, color, style);
    if (auto it = penCache_.find(&key); it != penCache_.end()) return it->second;
    const int index = NewPen(key.width, color, style);
    if (index == -1) {
        log_Error("The NewPen call returned an invalid handle.");
        return -1;
    }
    if (const CPenDesc* pen = pens_.at(index)) penCache_.emplace(pen, index);
    return index;
}

int CCanvas::FindBrush(COLORREF color) {
    CBrushDesc key;
    key.set(color);
    if (auto it = brushCache_.find(&key); it != brushCache_.end()) return it->second;
    const int index = NewBrush(color);
    if (const CBrushDesc* brush = brushes_.at(index)) brushCache_.emplace(brush, index);
    return index;
}

// Takes ownership of the pointer. Entries are only appended, so the index holds until the tables
// are cleared.
int CCanvas::AddFont(CFontDesc* font) {
    return fonts_.add(std::unique_ptr<CFontDesc>(font));
}

int CCanvas::AddPen(CPenDesc* pen) {
    return pens_.add(std::unique_ptr<CPenDesc>(pen));
}

int CCanvas::AddBrush(CBrushDesc* brush) {
    return brushes_.add(std::unique_ptr<CBrushDesc>(brush));
}

// The selection and the cache keys point at descriptions the tables own, so they are dropped
// before the tables free them. Indices handed out earlier mean nothing afterwards.
void CCanvas::clear_Tables() {
    font_ = nullptr;
    pen_ = nullptr;
    brush_ = nullptr;
    fontIndex_ = penIndex_ = brushIndex_ = 0;
    fontCache_.clear();
    penCache_.clear();
    brushCache_.clear();
    fonts_.clear();
    pens_.clear();
    brushes_.clear();
}

bool CCanvas::Reset() {
    clear_Tables();
    return true;
}

}  // namespace TavGraph
