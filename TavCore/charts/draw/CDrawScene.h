// Retained drawing of the charts: a scene records shapes, lines, filled rectangles, pictures, frames, marked
// lines and texts grouped by the drawing state they need and replays each group after one selection of that
// state; the draw context keeps one scene per rotation angle and replays them each under its rotation.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "TavCore/charts/draw/CFontSpec.h"
#include "model/ICanvas.h"

class CImage;

namespace TavGraph {

// What a scene takes of the configuration: the line width at the current scale and the highlight colour.
struct CSceneStyle {
    int lineWidth = 1;
    COLORREF highlight = 0x0000FF;
};

class CDrawScene {
public:
    using Shape = std::function<void(ICanvas*)>;

    CDrawScene(const std::vector<CFontSpec>* fontsA, const std::vector<CFontSpec>* fontsB, CSceneStyle style);

    void add_Shape(int brush, int pen, Shape shape);
    void add_Curve(std::vector<POINT> points);
    void add_Polygon(const std::vector<POINT>& points);
    void add_FilledRect(COLORREF color, const CanvasRect& rect);
    void add_Image(CImage* image, const CanvasRect& rect);
    void add_Picture(IUnknown* picture, const CanvasRect& rect);
    void add_Frame(COLORREF color, const CanvasRect& rect);
    void add_MarkedCurve(std::vector<POINT> points);
    void add_MarkedFrame(COLORREF color, const CanvasRect& rect);
    // The text must outlive the scene.
    void add_Text(int font, int subKey, std::u16string_view text, const CanvasRect& rect);
    void add_TurnedText(int font, int turn, std::u16string_view text, const CanvasRect& rect);
    // A straight text of the second font list inside its own box: drawn before the turned texts, on the box's
    // background (not erased).
    void add_BoxTextB(int font, int subKey, std::u16string_view text, const CanvasRect& rect);

    void render(ICanvas* canvas) const;

private:
    struct CLines {
        std::vector<std::vector<POINT>> curves;
        std::vector<POINT> polygonPoints;
        std::vector<int> polygonCounts;
    };
    struct CText {
        std::u16string_view text;
        CanvasRect rect;
    };
    using TextBatches = std::map<int, std::map<int, std::vector<CText>>>;

    void render_Lines(ICanvas* canvas, const CLines& lines, int width, COLORREF color) const;
    void render_Frames(ICanvas* canvas, const std::map<COLORREF, std::vector<CanvasRect>>& frames,
                       int width) const;

    const std::vector<CFontSpec>* fontsA_;
    const std::vector<CFontSpec>* fontsB_;
    CSceneStyle style_;
    std::map<std::pair<int, int>, std::vector<Shape>> shapes_;
    CLines lines_;
    std::map<COLORREF, std::vector<CanvasRect>> filled_;
    std::vector<std::pair<CImage*, CanvasRect>> images_;
    std::vector<std::pair<IUnknown*, CanvasRect>> pictures_;
    std::map<COLORREF, std::vector<CanvasRect>> frames_;
    CLines markedLines_;
    std::map<COLORREF, std::vector<CanvasRect>> markedFrames_;
    TextBatches textA_;
    TextBatches boxTextB_;
    TextBatches textB_;
};

class CDrawContext {
public:
    // 32767 angle steps per full turn.
    static constexpr float kAngleFactor = 32767 * 0.15915494f;

    CDrawContext(POINT centre, std::vector<CFontSpec> fontsA, std::vector<CFontSpec> fontsB,
                 CSceneStyle style);

    // The scene of the angle (radians); angles whose keys truncate alike share one.
    CDrawScene& get_Scene(float angle);
    int scene_Count() const { return static_cast<int>(scenes_.size()); }
    // Every scene in key order, each rotated about the centre by its key's angle.
    void replay(ICanvas* canvas) const;

private:
    POINT centre_;
    std::vector<CFontSpec> fontsA_;
    std::vector<CFontSpec> fontsB_;
    CSceneStyle style_;
    std::map<int, std::size_t> keys_;
    std::vector<std::unique_ptr<CDrawScene>> scenes_;
};

}  // namespace TavGraph
