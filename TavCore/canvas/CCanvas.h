// The base of every drawing surface: the font, pen and brush tables addressed by index, the caches that turn
// a description into an index, the selection state and its stack, text colour, rounding, shadow and draft
// settings and the reference count; and the operations that reduce to simpler ones.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "TavCore/canvas/Resources.h"
#include "model/ICanvas.h"
#include "platform/com/LeanObject.h"

namespace TavGraph {

// A table of owned resources whose capacity grows to twice the old one plus one when it is full.
template <class T>
class CResourceTable {
public:
    int size() const { return static_cast<int>(items_.size()); }
    std::size_t capacity() const { return items_.capacity(); }
    T* at(int index) const {
        return index >= 0 && index < size() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
    }
    // The new element's index.
    int add(std::unique_ptr<T> item) {
        if (items_.size() == items_.capacity()) items_.reserve(items_.capacity() * 2 + 1);
        items_.push_back(std::move(item));
        return size() - 1;
    }
    // The position of an element counted from the last one back; -1 when it is not there.
    int find(const T* item) const {
        for (int i = size() - 1; i >= 0; --i)
            if (items_[static_cast<std::size_t>(i)].get() == item && item) return i;
        return -1;
    }
    void clear() { items_.clear(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};

class CCanvas : public com::LeanObject<ICanvas> {
public:
    CCanvas();
    // Takes the other surface's text colour, current indices, rounding, shadow offset and draft flag; tables,
    // caches and stack start empty.
    explicit CCanvas(const CCanvas& other);
    CCanvas& operator=(const CCanvas&) = delete;
    virtual ~CCanvas();

    HRESULT GetDevice(ICanvasDevice** out, bool owns) override;
    void Destroy(UINT flags) override;
    int GetFontHeight() override;
    bool IsFontTooSmall() override;
    int GetShadowOffset() override { return shadow_; }
    int GetRounding() override { return rounding_; }
    void SetRounding(int rounding) override { rounding_ = rounding; }
    void SetShadowOffset(int offset) override { shadow_ = offset; }
    bool PushState() override;
    bool PopState() override;
    bool SelectFont(int index) override;
    bool SelectPen(int index) override;
    bool SelectBrush(int index) override;
    bool StartPage(int page) override { return page > 0; }
    bool EndPage() override { return true; }
    bool SetAdvancedMode(bool) override { return true; }
    bool ResetTransform() override { return false; }
    bool SetRotation(float, float) override { return false; }
    bool DrawPicture(IUnknown* object, const CanvasRect* rect) override;
    bool DrawImage(IUnknown* object, const CanvasRect* rect) override;
    bool DrawImageData(CImage* image, const CanvasRect* rect) override;
    void DrawTabbedText(const char16_t* text, int count, const CanvasRect* rect) override;
    void DrawTextAt(const char16_t* text, int x, int y) override;
    void DrawString(const char16_t* text, const CanvasRect* rect) override;
    void DrawLine(const POINT* a, const POINT* b) override;
    void DrawFrame(const CanvasRect* rect) override;
    void FillRect(const CanvasRect* rect) override;
    void FillShadow(const CanvasRect* rect) override;
    void DrawBezier(const POINT*, int) override {}
    void DrawPolygon(const POINT*, int) override {}
    void DrawPolyline(const POINT*, int) override {}
    void DrawPolyPolygon(const POINT* points, const int* counts, int polygons) override;
    void DrawPolyPolyline(const POINT* points, const int* counts, int lines) override;
    void DrawRadialLinkA(const POINT*, const CanvasVector*, const POINT*, const CanvasVector*) override {}
    void DrawPointLink(const POINT*, const POINT*) override {}
    void DrawDoubleLineH(const POINT* a, const POINT* b) override;
    void DrawDoubleLineV(const POINT* a, const POINT* b) override;
    void DrawShapeA(const CanvasRect*) override {}
    int GetPenWidth(int index) override;
    CPenDesc* GetPenAt(int index) override { return pens_.at(index); }
    int GetPenIndex() override { return penIndex_; }
    CBrushDesc* GetBrushAt(int index) override { return brushes_.at(index); }
    int GetBrushIndex() override { return brushIndex_; }
    CFontDesc* GetFontAt(int index) override { return fonts_.at(index); }
    int GetFontIndex() override { return fontIndex_; }
    COLORREF GetTextColor() override { return textColor_; }
    bool SetTextColor(COLORREF color) override;
    HDC GetDC() override { return nullptr; }
    bool IsPrinter() override { return false; }
    bool IsColor() override { return true; }
    bool IsDraft() override { return draft_; }
    void DrawHighlight(const CanvasRect* rect) override { DrawRectangle(rect); }
    bool SetDraft(bool draft) override;
    ICanvasDevice* CreateDevice(bool owns) override;
    bool UseColor(bool) override { return false; }
    std::u16string& DumpBrushes(std::u16string& out) override;
    std::u16string& DumpPens(std::u16string& out) override;
    std::u16string& DumpFonts(std::u16string& out) override;
    std::u16string& Dump(std::u16string& out) override;
    int FindFont(const char16_t* face, int height, int style, COLORREF color, int orientation) override;
    int FindPen(int width, COLORREF color, int style) override;
    int FindBrush(COLORREF color) override;
    int AddFont(CFontDesc* font) override;
    int AddPen(CPenDesc* pen) override;
    int AddBrush(CBrushDesc* brush) override;
    int NewFont(const char16_t*, int, int, COLORREF, int) override { return -1; }
    bool Reset() override;

    // The distance of each line of a double straight connector from the line between its points.
    static int double_Offset(const POINT& a, const POINT& b, int penWidth, bool vertical);
    std::size_t stack_Capacity() const { return stack_.capacity(); }

protected:
    CFontDesc* current_Font() const { return font_; }
    CPenDesc* current_Pen() const { return pen_; }
    CBrushDesc* current_Brush() const { return brush_; }
    void clear_Tables();
    // The last reference goes through Destroy, which derived surfaces may extend.
    void final_Release() override { Destroy(1); }

private:
    COLORREF textColor_ = 0;
    std::map<const CFontDesc*, int, FontOrder> fontCache_;
    std::map<const CPenDesc*, int, PenOrder> penCache_;
    std::map<const CBrushDesc*, int, BrushOrder> brushCache_;
    CResourceTable<CFontDesc> fonts_;
    CFontDesc* font_ = nullptr;
    int fontIndex_ = 0;
    CResourceTable<CPenDesc> pens_;
    CPenDesc* pen_ = nullptr;
    int penIndex_ = 0;
    CResourceTable<CBrushDesc> brushes_;
    CBrushDesc* brush_ = nullptr;
    int brushIndex_ = 0;
    std::vector<std::array<int, 3>> stack_;
    int rounding_ = 100;
    int shadow_ = 20;
    bool draft_ = true;
};

}  // namespace TavGraph
