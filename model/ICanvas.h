// The one drawing interface of the system. Coordinates are signed integers in the surface's units; a
// rectangle is always (x, y, width, height), colours are COLORREF values (0x00BBGGRR), font orientation is
// in tenths of a degree; fonts, pens and brushes are addressed by table index after FindFont, FindPen and
// FindBrush. Operations past GetDevice are plain methods: GDI failures inside them are logged and reported
// as false.
#pragma once

#include <string>

#include "platform/com/unknown.h"
#include "platform/gdi/gdi_types.h"

struct ICanvasDevice;
class CImage;

namespace TavGraph {
class CFontDesc;
class CPenDesc;
class CBrushDesc;
}  // namespace TavGraph

// A rectangle of a surface: its right edge is x + width, its bottom edge y + height.
struct CanvasRect {
    LONG x;
    LONG y;
    LONG width;
    LONG height;
};

// The direction of a radial connector end.
struct CanvasVector {
    float x;
    float y;
};

struct ICanvas : IUnknown {
    TAV_INTERFACE(ICanvas, IUnknown, "0E049C0A-1BD3-4F59-B689-A60F5F31D82E")
    // The device object over this surface; with `owns` its last release destroys the surface.
    virtual HRESULT GetDevice(ICanvasDevice** out, bool owns) = 0;
    // Flag bit 0 frees the object.
    virtual void Destroy(UINT flags) = 0;
    virtual int GetFontHeight() = 0;
    virtual bool IsFontTooSmall() = 0;
    virtual int GetShadowOffset() = 0;
    virtual int GetRounding() = 0;
    virtual void SetRounding(int rounding) = 0;
    virtual void SetShadowOffset(int offset) = 0;
    virtual bool PushState() = 0;
    virtual bool PopState() = 0;
    virtual bool SelectFont(int index) = 0;
    virtual bool SelectPen(int index) = 0;
    virtual bool SelectBrush(int index) = 0;
    virtual bool StartPage(int page) = 0;
    virtual bool EndPage() = 0;
    virtual bool SetAdvancedMode(bool on) = 0;
    virtual bool ResetTransform() = 0;
    virtual int SetGraphicsMode(int mode) = 0;
    virtual bool SetRotation(float cosine, float sine) = 0;
    virtual bool SetTransform(const XFORM* transform) = 0;
    // One line in the current font.
    virtual bool GetTextExtent(int* width, int* height, const char16_t* text, int count) = 0;
    // The block that DrawText fills.
    virtual bool CalcTextSize(int* width, int* height, const char16_t* text, int count) = 0;
    virtual bool DrawPicture(IUnknown* object, const CanvasRect* rect) = 0;
    virtual bool DrawImage(IUnknown* object, const CanvasRect* rect) = 0;
    virtual bool DrawImageData(CImage* image, const CanvasRect* rect) = 0;
    // Rows of 32-bit pixels.
    virtual bool DrawBits(BYTE* const* rows, int width, int rowCount, const CanvasRect* rect) = 0;
    virtual void DrawTabbedText(const char16_t* text, int count, const CanvasRect* rect) = 0;
    virtual bool TextOut(const char16_t* text, int count, const CanvasRect* rect) = 0;
    virtual void DrawTextAt(const char16_t* text, int x, int y) = 0;
    virtual void DrawString(const char16_t* text, const CanvasRect* rect) = 0;
    virtual bool DrawText(const char16_t* text, int count, const CanvasRect* rect) = 0;
    virtual void InvertRect(const CanvasRect* rect) = 0;
    virtual void EraseRect(const CanvasRect* rect) = 0;
    virtual void FillRectColor(COLORREF color, const CanvasRect* rect) = 0;
    virtual void MoveTo(const POINT* point) = 0;
    virtual void LineTo(const POINT* point) = 0;
    virtual void DrawLine(const POINT* a, const POINT* b) = 0;
    virtual void DrawArc(const CanvasRect* bounds, const POINT* start, const POINT* end) = 0;
    virtual void DrawAngleArc(const POINT* centre, int radius, float start, float sweep) = 0;
    virtual void DrawFrame(const CanvasRect* rect) = 0;
    virtual void FillRect(const CanvasRect* rect) = 0;
    virtual void FillShadow(const CanvasRect* rect) = 0;
    virtual void DrawBezier(const POINT* points, int count) = 0;
    virtual void DrawPolygon(const POINT* points, int count) = 0;
    virtual void DrawPolyline(const POINT* points, int count) = 0;
    virtual void DrawPolyPolygon(const POINT* points, const int* counts, int polygons) = 0;
    virtual void DrawPolyPolyline(const POINT* points, const int* counts, int lines) = 0;
    virtual void DrawRadialLinkA(const POINT* a, const CanvasVector* da, const POINT* b,
                                 const CanvasVector* db) = 0;
    virtual void DrawPointLink(const POINT* a, const POINT* b) = 0;
    virtual void DrawLineH(const POINT* a, const POINT* b) = 0;
    virtual void DrawDoubleLineH(const POINT* a, const POINT* b) = 0;
    virtual void DrawElbowH(const POINT* a, const POINT* b) = 0;
    virtual void DrawDoubleElbowH(const POINT* a, const POINT* b) = 0;
    virtual void DrawCurveH(const POINT* a, const POINT* b) = 0;
    virtual void DrawDoubleCurveH(const POINT* a, const POINT* b) = 0;
    virtual void DrawLineV(const POINT* a, const POINT* b) = 0;
    virtual void DrawDoubleLineV(const POINT* a, const POINT* b) = 0;
    virtual void DrawElbowV(const POINT* a, const POINT* b) = 0;
    virtual void DrawDoubleElbowV(const POINT* a, const POINT* b) = 0;
    virtual void DrawCurveV(const POINT* a, const POINT* b) = 0;
    virtual void DrawDoubleCurveV(const POINT* a, const POINT* b) = 0;
    virtual void DrawCornerH(const POINT* a, const POINT* b) = 0;
    virtual void DrawCurvedCornerH(const POINT* a, const POINT* b) = 0;
    virtual void DrawCornerV(const POINT* a, const POINT* b) = 0;
    virtual void DrawCurvedCornerV(const POINT* a, const POINT* b) = 0;
    virtual void DrawRadialCurve(const POINT* a, const CanvasVector* da, const POINT* b,
                                 const CanvasVector* db) = 0;
    virtual void DrawRadialArc(const POINT* a, const CanvasVector* da, const POINT* b,
                               const CanvasVector* db) = 0;
    virtual void DrawRadialLinkB(const POINT* a, const CanvasVector* da, const POINT* b,
                                 const CanvasVector* db) = 0;
    virtual void DrawShapeA(const CanvasRect* rect) = 0;
    // Framed shapes with shadow.
    virtual void DrawRectangle(const CanvasRect* rect) = 0;
    virtual void DrawRoundRect(const CanvasRect* rect) = 0;
    virtual void DrawEllipse(const CanvasRect* rect) = 0;
    virtual void DrawWave(const CanvasRect* rect) = 0;
    virtual void DrawConcave(const CanvasRect* rect) = 0;
    virtual void DrawShapeB(const CanvasRect* rect) = 0;
    // 0 for an index outside the table.
    virtual int GetPenWidth(int index) = 0;
    // Null for an index outside the table.
    virtual TavGraph::CPenDesc* GetPenAt(int index) = 0;
    virtual int GetPenIndex() = 0;
    virtual TavGraph::CBrushDesc* GetBrushAt(int index) = 0;
    virtual int GetBrushIndex() = 0;
    virtual TavGraph::CFontDesc* GetFontAt(int index) = 0;
    virtual int GetFontIndex() = 0;
    virtual COLORREF GetTextColor() = 0;
    virtual bool SetTextColor(COLORREF color) = 0;
    virtual HDC GetDC() = 0;
    virtual bool IsPrinter() = 0;
    virtual bool IsColor() = 0;
    virtual bool IsDraft() = 0;
    virtual void DrawHighlight(const CanvasRect* rect) = 0;
    virtual bool SetDraft(bool draft) = 0;
    // With one reference held by the caller.
    virtual ICanvasDevice* CreateDevice(bool owns) = 0;
    virtual bool UseColor(bool color) = 0;
    // XML lines of the tables, appended to the text.
    virtual std::u16string& DumpBrushes(std::u16string& out) = 0;
    virtual std::u16string& DumpPens(std::u16string& out) = 0;
    virtual std::u16string& DumpFonts(std::u16string& out) = 0;
    virtual std::u16string& Dump(std::u16string& out) = 0;
    virtual int FindFont(const char16_t* face, int height, int style, COLORREF color, int orientation) = 0;
    // -1 when the pen cannot be made.
    virtual int FindPen(int width, COLORREF color, int style) = 0;
    virtual int FindBrush(COLORREF color) = 0;
    // The table takes the object.
    virtual int AddFont(TavGraph::CFontDesc* font) = 0;
    virtual int AddPen(TavGraph::CPenDesc* pen) = 0;
    virtual int AddBrush(TavGraph::CBrushDesc* brush) = 0;
    virtual int NewFont(const char16_t* face, int height, int style, COLORREF color, int orientation) = 0;
    virtual int NewPen(int width, COLORREF color, int style) = 0;
    virtual int NewBrush(COLORREF color) = 0;
    virtual bool Reset() = 0;
};

inline constexpr const IID& IID_ICanvas = ICanvas::tav_iid;

// Font style bits of FindFont.
inline constexpr int CANVAS_FONT_BOLD = 1;
inline constexpr int CANVAS_FONT_ITALIC = 2;
inline constexpr int CANVAS_FONT_UNDERLINE = 4;
