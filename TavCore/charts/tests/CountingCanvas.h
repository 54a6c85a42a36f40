// A bitmap surface that counts the state selections and transforms a drawing makes, records what it was
// asked to find, and measures text as 10 units a character and the font's height.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "TavCore/canvas/CDCCanvas.h"
#include "platform/gdi/gdi.h"

namespace TavGraph::testing {

// A memory device context that lives longer than the surface over it.
struct MemoryDC {
    HDC dc = CreateCompatibleDC(nullptr);
    ~MemoryDC() { DeleteDC(dc); }
};

// The base order matters: MemoryDC comes first, so the device context exists when it is handed to
// the CDCCanvas constructor, and bases are destroyed in reverse, so DeleteDC runs only after the
// canvas is gone. The overrides record a call and pass it on, except for text measurement and a
// forced pen width.
class CountingCanvas : private MemoryDC, public CDCCanvas {
public:
    CountingCanvas() : CDCCanvas(MemoryDC::dc, nullptr) {}

    bool SelectFont(int index) override {
        ++fontSelections;
        font_ = index;
        return CDCCanvas::SelectFont(index);
    }
    bool SelectPen(int index) override {
        ++penSelections;
        return CDCCanvas::SelectPen(index);
    }
    bool SelectBrush(int index) override {
        ++brushSelections;
        return CDCCanvas::SelectBrush(index);
    }
    bool SetTransform(const XFORM* transform) override {
        // The matrix is copied, so transform must not be null here; a reset adds an event but no
        // matrix.
        transforms.push_back(*transform);
        events.push_back("transform");
        return CDCCanvas::SetTransform(transform);
    }
    bool ResetTransform() override {
        events.push_back("reset");
        return CDCCanvas::ResetTransform();
    }
    void DrawPolyPolygon(const POINT* points, const int* counts, int polygons) override {
        ++polyPolygons;
        CDCCanvas::DrawPolyPolygon(points, counts, polygons);
    }
    void DrawBezier(const POINT* points, int count) override {
        ++beziers;
        CDCCanvas::DrawBezier(points, count);
    }
    bool TextOut(const char16_t* text, int count, const CanvasRect* rect) override {
        texts.emplace_back(text, static_cast<std::size_t>(count));
        events.push_back("text " + std::to_string(count));
        return CDCCanvas::TextOut(text, count, rect);
    }
    int FindFont(const char16_t* face, int height, int style, COLORREF color, int orientation) override {
        fontHeights.push_back(height);
        const int index = CDCCanvas::FindFont(face, height, style, color, orientation);
        // The list is indexed by font index and grows on demand: index 3 on an empty list makes
        // four entries, the first three 0. A negative index neither grows the list nor is stored.
        if (index >= static_cast<int>(heights_.size())) heights_.resize(static_cast<std::size_t>(index) + 1);
        if (index >= 0) heights_[static_cast<std::size_t>(index)] = height;
        return index;
    }
    int FindPen(int width, COLORREF color, int style) override {
        penWidths.push_back(width);
        return CDCCanvas::FindPen(width, color, style);
    }
    // An empty optional means no override, so a forced width of 0 is still reported.
    int GetPenWidth(int index) override { return penWidth ? *penWidth : CDCCanvas::GetPenWidth(index); }
    // The text itself is not read, so the result does not depend on installed fonts: five
    // characters in a font found at height 12 measure 50 by 12. Without a selected font the height
    // is 0.
    bool GetTextExtent(int* width, int* height, const char16_t* text, int count) override {
        *width = 10 * count;
        // The height the selected font was found with.
        *height = font_ >= 0 && static_cast<std::size_t>(font_) < heights_.size()
                      ? heights_[static_cast<std::size_t>(font_)]
                      : 0;
        return true;
    }

    // What GetPenWidth reports instead of the table's width.
    std::optional<int> penWidth;
    int fontSelections = 0;
    int penSelections = 0;
    int brushSelections = 0;
    int polyPolygons = 0;
    int beziers = 0;
    std::vector<XFORM> transforms;
    // Transforms, resets and texts share one list, so their order against each other can be
    // checked.
    std::vector<std::string> events;
    std::vector<std::u16string> texts;
    std::vector<int> fontHeights;
    std::vector<int> penWidths;

private:
    int font_ = -1;
    std::vector<int> heights_;
};

}  // namespace TavGraph::testing
