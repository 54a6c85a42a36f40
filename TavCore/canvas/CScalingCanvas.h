// A surface that draws nothing itself: it maps every coordinate and size from a source rectangle into a
// target rectangle on another surface, keeping the aspect ratio, and forwards each call there.
#pragma once

#include <memory>

#include "TavCore/canvas/CCanvas.h"

namespace TavGraph {

// Callers work in source units throughout: sizes they set are converted with size_To, sizes they
// read with size_From, and coordinates with map. Fonts, pens, brushes, the state stack and the
// transform belong to the target, so a change made here is also seen by code that draws on the
// target directly. The ratio is fixed at construction; only the point buffer changes later.
// Methods that would add to this surface's own tables or make a device do nothing useful for the
// caller and return 0, null or false.
class CScalingCanvas final : public CCanvas {
public:
    // The target is not counted: its creator keeps it alive and destroys it after this surface.
    CScalingCanvas(ICanvas* target, const CanvasRect& targetRect, const CanvasRect& sourceRect);

    // Meaningful only together with denominator(): the pair is not reduced, so a 200 wide source
    // in a 100 wide target reads 100 and 200 when the width decides. It is 0 when the deciding
    // target side is empty.
    LONG numerator() const { return num_; }
    LONG denominator() const { return den_; }
    // Gives target coordinates; passing its result to a drawing method of this surface would map
    // it twice.
    POINT map(const POINT& p) const;
    CanvasRect map(const CanvasRect& r) const;
    // v·num/den rounded half up, and back from the target.
    int size_To(int v) const;
    // Returns 0 when the numerator is 0, since a target without extent cannot tell source sizes
    // apart.
    int size_From(int v) const;
    // Points the buffer holds.
    std::size_t buffer_Size() const { return bufferSize_; }

    // Fails whatever owns says, in line with CreateDevice, which returns null.
    HRESULT GetDevice(ICanvasDevice** out, bool owns) override;
    // Releases the point buffer before the base class does its part; the target stays with its
    // creator.
    void Destroy(UINT flags) override;
    // The target's font already has the scaled height, so it is converted back for a caller that
    // lays out in source units.
    int GetFontHeight() override { return size_From(target_->GetFontHeight()); }
    // Answered by the target, because what counts is the font at its scaled height, not the height
    // the caller asked for.
    bool IsFontTooSmall() override { return target_->IsFontTooSmall(); }
    int GetShadowOffset() override { return size_From(target_->GetShadowOffset()); }
    int GetRounding() override { return size_From(target_->GetRounding()); }
    // Rounded to the nearest target unit, so small values can vanish: at 1/4, 1 becomes (4 + 2) /
    // 8 = 0.
    void SetRounding(int v) override { target_->SetRounding(size_To(v)); }
    void SetShadowOffset(int v) override { target_->SetShadowOffset(size_To(v)); }
    // Saves the target's state, not this object's: the ratio and offset are constant and need no
    // saving. Calls must be paired with PopState as on the target itself.
    bool PushState() override { return target_->PushState(); }
    bool PopState() override { return target_->PopState(); }
    // The index is one in the target's table, such as FindFont returns, and is passed on
    // unchanged. The same holds for pens and brushes.
    bool SelectFont(int i) override { return target_->SelectFont(i); }
    bool SelectPen(int i) override { return target_->SelectPen(i); }
    bool SelectBrush(int i) override { return target_->SelectBrush(i); }
    bool StartPage(int page) override { return target_->StartPage(page); }
    bool EndPage() override { return target_->EndPage(); }
    bool SetAdvancedMode(bool on) override { return target_->SetAdvancedMode(on); }
    bool ResetTransform() override { return target_->ResetTransform(); }
    int SetGraphicsMode(int mode) override { return target_->SetGraphicsMode(mode); }
    bool SetRotation(float c, float s) override { return target_->SetRotation(c, s); }
    // The matrix goes through as it is, so its offsets are not scaled by num/den. Points still
    // pass through map before the target receives them.
    bool SetTransform(const XFORM* xf) override { return target_->SetTransform(xf); }
    bool GetTextExtent(int* width, int* height, const char16_t* text, int count) override;
    bool CalcTextSize(int* width, int* height, const char16_t* text, int count) override;
    bool DrawPicture(IUnknown* object, const CanvasRect* r) override;
    bool DrawImage(IUnknown* object, const CanvasRect* r) override;
    bool DrawImageData(CImage* image, const CanvasRect* r) override;
    bool DrawBits(BYTE* const* rows, int width, int count, const CanvasRect* r) override;
    void DrawTabbedText(const char16_t* text, int count, const CanvasRect* r) override;
    bool TextOut(const char16_t* text, int count, const CanvasRect* r) override;
    void DrawTextAt(const char16_t* text, int x, int y) override;
    void DrawString(const char16_t* text, const CanvasRect* r) override;
    bool DrawText(const char16_t* text, int count, const CanvasRect* r) override;
    void InvertRect(const CanvasRect* r) override;
    void EraseRect(const CanvasRect* r) override;
    void FillRectColor(COLORREF color, const CanvasRect* r) override;
    void MoveTo(const POINT* p) override;
    void LineTo(const POINT* p) override;
    void DrawLine(const POINT* a, const POINT* b) override;
    void DrawArc(const CanvasRect* r, const POINT* s, const POINT* e) override;
    void DrawAngleArc(const POINT* c, int radius, float start, float sweep) override;
    void DrawFrame(const CanvasRect* r) override;
    void FillRect(const CanvasRect* r) override;
    void FillShadow(const CanvasRect* r) override;
    void DrawBezier(const POINT* points, int count) override;
    void DrawPolygon(const POINT* points, int count) override;
    void DrawPolyline(const POINT* points, int count) override;
    void DrawPolyPolygon(const POINT* points, const int* counts, int n) override;
    void DrawPolyPolyline(const POINT* points, const int* counts, int n) override;
    void DrawRadialLinkA(const POINT* a, const CanvasVector* da, const POINT* b,
                         const CanvasVector* db) override;
    void DrawPointLink(const POINT* a, const POINT* b) override;
    void DrawLineH(const POINT* a, const POINT* b) override;
    void DrawDoubleLineH(const POINT* a, const POINT* b) override;
    void DrawElbowH(const POINT* a, const POINT* b) override;
    void DrawDoubleElbowH(const POINT* a, const POINT* b) override;
    void DrawCurveH(const POINT* a, const POINT* b) override;
    void DrawDoubleCurveH(const POINT* a, const POINT* b) override;
    void DrawLineV(const POINT* a, const POINT* b) override;
    void DrawDoubleLineV(const POINT* a, const POINT* b) override;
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
    void DrawRadialLinkB(const POINT* a, const CanvasVector* da, const POINT* b,
                         const CanvasVector* db) override;
    void DrawShapeA(const CanvasRect* r) override;
    void DrawRectangle(const CanvasRect* r) override;
    void DrawRoundRect(const CanvasRect* r) override;
    void DrawEllipse(const CanvasRect* r) override;
    void DrawWave(const CanvasRect* r) override;
    void DrawConcave(const CanvasRect* r) override;
    void DrawShapeB(const CanvasRect* r) override;
    // Converted back like the other sizes, while the descriptor from GetPenAt comes straight from
    // the target with no conversion.
    int GetPenWidth(int index) override { return size_From(target_->GetPenWidth(index)); }
    CPenDesc* GetPenAt(int i) override { return target_->GetPenAt(i); }
    int GetPenIndex() override { return target_->GetPenIndex(); }
    CBrushDesc* GetBrushAt(int i) override { return target_->GetBrushAt(i); }
    int GetBrushIndex() override { return target_->GetBrushIndex(); }
    // Hands out the target's own pointer; sizes held in the descriptor are not run through
    // size_From.
    CFontDesc* GetFontAt(int i) override { return target_->GetFontAt(i); }
    int GetFontIndex() override { return target_->GetFontIndex(); }
    COLORREF GetTextColor() override { return target_->GetTextColor(); }
    bool SetTextColor(COLORREF c) override { return target_->SetTextColor(c); }
    // This is the target's device context. Drawing on it directly bypasses the mapping, so
    // coordinates must first go through map.
    HDC GetDC() override { return target_->GetDC(); }
    bool IsPrinter() override { return target_->IsPrinter(); }
    bool IsColor() override { return target_->IsColor(); }
    bool IsDraft() override { return target_->IsDraft(); }
    void DrawHighlight(const CanvasRect* r) override;
    bool SetDraft(bool draft) override { return target_->SetDraft(draft); }
    // No device is made for a surface that only forwards; callers must expect null.
    ICanvasDevice* CreateDevice(bool) override { return nullptr; }
    bool UseColor(bool color) override { return target_->UseColor(color); }
    // This surface has no brush, pen or font table to list, so the three table dumps return the
    // string unchanged. Dump, in contrast, is answered by the target.
    std::u16string& DumpBrushes(std::u16string& out) override { return out; }
    std::u16string& DumpPens(std::u16string& out) override { return out; }
    std::u16string& DumpFonts(std::u16string& out) override { return out; }
    std::u16string& Dump(std::u16string& out) override { return target_->Dump(out); }
    // Looks the font up at its scaled height: at 1/2, a request for 24 asks the target for (2 +
    // 48) / 4 = 12. The index returned is the target's and can be given to SelectFont here.
    int FindFont(const char16_t* face, int height, int style, COLORREF color, int orientation) override {
        return target_->FindFont(face, size_To(height), style, color, orientation);
    }
    // A thin pen can round down to width 0, as 1 does at 1/4; the target then receives 0.
    int FindPen(int width, COLORREF color, int style) override {
        return target_->FindPen(size_To(width), color, style);
    }
    int FindBrush(COLORREF color) override { return target_->FindBrush(color); }
    int AddFont(CFontDesc* font) override;
    int AddPen(CPenDesc* pen) override;
    int AddBrush(CBrushDesc* brush) override;
    // Creates nothing, here or on the target, and ignores the arguments; the same goes for NewPen
    // and NewBrush. The Find methods are the ones that pass a request on.
    int NewFont(const char16_t*, int, int, COLORREF, int) override { return 0; }
    int NewPen(int, COLORREF, int) override { return 0; }
    int NewBrush(COLORREF) override { return 0; }
    // Reports failure without touching the target, so its tables and state stay as they were.
    bool Reset() override { return false; }

private:
    using PointDraw = void (ICanvas::*)(const POINT*, const POINT*);
    using RectDraw = void (ICanvas::*)(const CanvasRect*);
    using RadialDraw = void (ICanvas::*)(const POINT*, const CanvasVector*, const POINT*,
                                         const CanvasVector*);
    // The type of the member pointer selects among the three overloads, so a new shape with one of
    // these signatures needs only a one-line method. The call is made through ICanvas and so
    // reaches the target's own override.
    void forward(PointDraw draw, const POINT* a, const POINT* b);
    void forward(RectDraw draw, const CanvasRect* r);
    void forward(RadialDraw draw, const POINT* a, const CanvasVector* da, const POINT* b,
                 const CanvasVector* db);
    // The n points mapped into the buffer.
    const POINT* mapped(const POINT* points, int n);

    // Used without a null check by nearly every method, so it must be non-null from construction
    // on.
    ICanvas* target_;
    // Set once in the constructor. It can be 0 for an empty target, so code that divides by it has
    // to test it first, as size_From and the text measurements do.
    LONG num_ = 1;
    // The constructor takes it from a nonzero source side or sets it to 1, so it is not 0
    // afterwards.
    LONG den_ = 1;
    // Kept for callers that read the mapping back; no mapping uses it.
    [[maybe_unused]] POINT sourceOrigin_;
    // The top left corner of the target rectangle in target units, added after scaling; sizes
    // leave it out.
    POINT targetOrigin_;
    // Scratch space shared by the array drawing calls and filled by mapped. Its contents matter
    // only until the target's call returns.
    std::unique_ptr<POINT[]> buffer_;
    // Capacity, not the number of points last mapped; it must be 0 whenever buffer_ is null.
    std::size_t bufferSize_ = 0;
};

}  // namespace TavGraph
