// Writes a drawing as a VRML 2.0 scene in which every framed shape is a red box of depth 100; lines end in
// CR LF. The window surface on the screen only measures.
#pragma once

#include <cstdio>
#include <memory>

#include "TavCore/canvas/CWndCanvas.h"

namespace TavGraph {

class CVrmlCanvas final : public CWndCanvas {
public:
    // The scene goes to the caller's path; it is complete when the surface is destroyed. A file that cannot
    // be opened makes every write do nothing.
    explicit CVrmlCanvas(const char16_t* path);
    ~CVrmlCanvas() override;
    bool is_Open() const { return file_ != nullptr; }
    // Ends the scene and closes the file; false when it was not open or could not be written completely.
    bool finish();

    void DrawRectangle(const CanvasRect* rect) override;
    void DrawRoundRect(const CanvasRect* rect) override { DrawRectangle(rect); }
    void DrawEllipse(const CanvasRect* rect) override { DrawRectangle(rect); }
    void DrawWave(const CanvasRect* rect) override { DrawRectangle(rect); }
    void DrawConcave(const CanvasRect* rect) override { DrawRectangle(rect); }
    void DrawShapeB(const CanvasRect* rect) override { DrawRectangle(rect); }

    // Text, lines, connectors, fills, frames and pictures leave the scene unchanged.
    bool TextOut(const char16_t*, int, const CanvasRect*) override { return true; }
    bool DrawText(const char16_t*, int, const CanvasRect*) override { return true; }
    void DrawTabbedText(const char16_t*, int, const CanvasRect*) override {}
    void InvertRect(const CanvasRect*) override {}
    void EraseRect(const CanvasRect*) override {}
    void FillRectColor(COLORREF, const CanvasRect*) override {}
    void FillRect(const CanvasRect*) override {}
    void FillShadow(const CanvasRect*) override {}
    void MoveTo(const POINT*) override {}
    void LineTo(const POINT*) override {}
    void DrawArc(const CanvasRect*, const POINT*, const POINT*) override {}
    void DrawAngleArc(const POINT*, int, float, float) override {}
    void DrawFrame(const CanvasRect*) override {}
    void DrawBezier(const POINT*, int) override {}
    void DrawPolygon(const POINT*, int) override {}
    void DrawPolyline(const POINT*, int) override {}
    void DrawPolyPolygon(const POINT*, const int*, int) override {}
    void DrawPolyPolyline(const POINT*, const int*, int) override {}
    void DrawLineH(const POINT*, const POINT*) override {}
    void DrawLineV(const POINT*, const POINT*) override {}
    void DrawRadialArc(const POINT*, const CanvasVector*, const POINT*, const CanvasVector*) override {}
    void DrawHighlight(const CanvasRect*) override {}
    bool DrawPicture(IUnknown*, const CanvasRect*) override { return true; }
    bool DrawImage(IUnknown*, const CanvasRect*) override { return true; }
    bool DrawImageData(CImage*, const CanvasRect*) override { return true; }
    bool DrawBits(BYTE* const*, int, int, const CanvasRect*) override { return true; }

private:
    // Writes text with each line feed as CR LF.
    void write(const std::string& text);

    struct FileCloser {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, FileCloser> file_;
};

}  // namespace TavGraph
