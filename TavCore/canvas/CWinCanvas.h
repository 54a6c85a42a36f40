// The drawing surface on a device context of the drawing layer: every operation of the interface, with the
// connector and framed-shape geometry of shapes.
#pragma once

#include <functional>
#include <string_view>

#include "TavCore/canvas/CCanvas.h"

namespace TavGraph {

class CWinCanvas : public CCanvas {
public:
    CWinCanvas();
    ~CWinCanvas() override;

    // Binds the surface to a context (the reference context is the context itself when none is given) and
    // saves the context's state; true when both are set and the state was saved.
    bool Attach(HDC dc, HDC reference);
    // Restores the saved state and the objects selected at attach.
    bool Detach();
    void ReleaseContext();
    // The largest surface a caller should draw.
    static SIZE MaximumExtent();

    bool SelectFont(int index) override;
    bool SelectPen(int index) override;
    bool SelectBrush(int index) override;
    bool StartPage(int page) override;
    bool EndPage() override;
    bool SetAdvancedMode(bool on) override;
    bool ResetTransform() override;
    int SetGraphicsMode(int mode) override;
    bool SetRotation(float cosine, float sine) override;
    bool SetTransform(const XFORM* transform) override;
    bool GetTextExtent(int* width, int* height, const char16_t* text, int count) override;
    bool CalcTextSize(int* width, int* height, const char16_t* text, int count) override;
    bool DrawPicture(IUnknown* object, const CanvasRect* rect) override;
    bool DrawImage(IUnknown* object, const CanvasRect* rect) override;
    bool DrawImageData(CImage* image, const CanvasRect* rect) override;
    bool DrawBits(BYTE* const* rows, int width, int rowCount, const CanvasRect* rect) override;
    void DrawTabbedText(const char16_t* text, int count, const CanvasRect* rect) override;
    bool TextOut(const char16_t* text, int count, const CanvasRect* rect) override;
    bool DrawText(const char16_t* text, int count, const CanvasRect* rect) override;
    void InvertRect(const CanvasRect* rect) override;
    void EraseRect(const CanvasRect* rect) override;
    void FillRectColor(COLORREF color, const CanvasRect* rect) override;
    void MoveTo(const POINT* point) override;
    void LineTo(const POINT* point) override;
    void DrawArc(const CanvasRect* bounds, const POINT* start, const POINT* end) override;
    void DrawAngleArc(const POINT* centre, int radius, float start, float sweep) override;
    void DrawFrame(const CanvasRect* rect) override;
    void FillRect(const CanvasRect* rect) override;
    void FillShadow(const CanvasRect* rect) override;
    void DrawBezier(const POINT* points, int count) override;
    void DrawPolygon(const POINT* points, int count) override;
    void DrawPolyline(const POINT* points, int count) override;
    void DrawPolyPolygon(const POINT* points, const int* counts, int polygons) override;
    void DrawPolyPolyline(const POINT* points, const int* counts, int lines) override;
    void DrawLineH(const POINT* a, const POINT* b) override;
    void DrawElbowH(const POINT* a, const POINT* b) override;
    void DrawDoubleElbowH(const POINT* a, const POINT* b) override;
    void DrawCurveH(const POINT* a, const POINT* b) override;
    void DrawDoubleCurveH(const POINT* a, const POINT* b) override;
    void DrawLineV(const POINT* a, const POINT* b) override;
    void DrawElbowV(const POINT* a, const POINT* b) override;
    void DrawDoubleElbowV(const POINT* a, const POINT* b) override;
    void DrawCurveV(const POINT* a, const POINT* b) override;
    void DrawDoubleCurveV(const POINT* a, const POINT* b) override;
    void DrawCornerH(const POINT* a, const POINT* b) override;
    void DrawCurvedCornerH(const POINT* a, const POINT* b) override;
    void DrawCornerV(const POINT* a, const POINT* b) override;
    void DrawCurvedCornerV(const POINT* a, const POINT* b) override;
    void DrawRadialCurve(const POINT* a, const CanvasVector* da, const POINT* b,
                         const CanvasVector* db) override;
    void DrawRadialArc(const POINT* a, const CanvasVector* da, const POINT* b,
                       const CanvasVector* db) override;
    void DrawRadialLinkB(const POINT*, const CanvasVector*, const POINT*, const CanvasVector*) override {}
    void DrawRectangle(const CanvasRect* rect) override;
    void DrawRoundRect(const CanvasRect* rect) override;
    void DrawEllipse(const CanvasRect* rect) override;
    void DrawWave(const CanvasRect* rect) override;
    void DrawConcave(const CanvasRect* rect) override;
    void DrawShapeB(const CanvasRect*) override {}
    bool SetTextColor(COLORREF color) override;
    HDC GetDC() override { return dc_; }
    bool IsPrinter() override { return printer_; }
    bool IsColor() override { return color_; }
    void DrawHighlight(const CanvasRect* rect) override;
    bool UseColor(bool color) override;
    int NewFont(const char16_t* face, int height, int style, COLORREF color, int orientation) override;
    int NewPen(int width, COLORREF color, int style) override;
    int NewBrush(COLORREF color) override;
    bool Reset() override;

protected:
    HDC reference_Context() const { return reference_; }
    void set_Printer(bool printer) { printer_ = printer; }
    void set_Color(bool color) { color_ = color; }
    // Old-style metafiles have no Bézier record: curves go out as polylines through their points.
    void use_PolylineCurves() { polylineCurves_ = true; }
    UINT text_Format() const { return textFormat_; }
    // The current font's descent when it is a GDI font.
    int font_Descent() const;
    // The GDI objects of the current font (null when none).
    HFONT current_FontHandle() const;
    void draw_Curve(const POINT* points, int count);
    // The lines of a multi-line text at a corner: split at runs of line ends, the first at the current font's
    // origin in the rectangle, each next one a line step further.
    void for_EachTextLine(const char16_t* text, int count, const CanvasRect& rect,
                          const std::function<void(POINT origin, std::u16string_view line)>& draw) const;

private:
    enum class Shape { rectangle, round, ellipse };
    void draw_Framed(Shape shape, const CanvasRect* rect);
    void draw_Path(bool wave, const CanvasRect* rect);

    HDC dc_ = nullptr;
    HDC reference_ = nullptr;
    HBRUSH shadowBrush_ = nullptr;
    HBRUSH eraseBrush_ = nullptr;
    HPEN nullPen_ = nullptr;
    int saved_ = 0;
    HGDIOBJ savedObjects_[6] = {};
    bool printer_ = false;
    bool color_ = true;
    bool polylineCurves_ = false;
    UINT textFormat_ = 0x901;
};

}  // namespace TavGraph
