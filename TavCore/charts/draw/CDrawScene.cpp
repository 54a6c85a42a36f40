/*
 * Stores the parts of a chart drawing and plays them back onto a canvas in groups that share a
 * brush, pen, colour or font. The add methods only record; render then walks the stores in a fixed
 * layer order, from shapes up to turned texts, so the kind of a part decides what it covers, not
 * the moment it was added. CDrawContext hands out one scene per quantised angle, lends them all
 * its own font lists and replays each under its rotation.
 */
#include "TavCore/charts/draw/CDrawScene.h"

#include "TavCore/charts/draw/CTransform2D.h"

namespace TavGraph {

namespace {

// What a turned text covers: its place holds the point it starts at, its size across and its length; a
// quarter turn to the right (-1) runs down and to the left of the point, to the left (+1) up and to the
// right.
CanvasRect covered_By(const CanvasRect& place, int turn) {
    // For a place of x 100, y 200, width 10 and height 40, turn -1 covers x 90 to 100 and y 200 to
    // 240, while turn +1 covers x 100 to 110 and y 160 to 200.
    if (turn < 0) return CanvasRect{place.x - place.width, place.y, place.width, place.height};
    if (turn > 0) return CanvasRect{place.x, place.y - place.height, place.width, place.height};
    return place;
}

}  // namespace

// Only the pointers are kept, so both lists must outlive the scene. Font numbers are resolved
// against them during render, not when a text is added.
CDrawScene::CDrawScene(const std::vector<CFontSpec>* fontsA, const std::vector<CFontSpec>* fontsB,
                       CSceneStyle style)
    : fontsA_(fontsA), fontsB_(fontsB), style_(style) {}

// Groups play back in brush and pen order, not in the order of the calls. A shape must leave the
// selected brush and pen as they are, since the shapes after it rely on them.
void CDrawScene::add_Shape(int brush, int pen, Shape shape) {
    shapes_[{brush, pen}].push_back(std::move(shape));
}

void CDrawScene::add_Curve(std::vector<POINT> points) {
    lines_.curves.push_back(std::move(points));
}

// Polygons are flattened for a single canvas call: a triangle and then a quadrangle leave seven
// points and the counts 3 and 4.
void CDrawScene::add_Polygon(const std::vector<POINT>& points) {
    lines_.polygonPoints.insert(lines_.polygonPoints.end(), points.begin(), points.end());
    lines_.polygonCounts.push_back(static_cast<int>(points.size()));
}

void CDrawScene::add_FilledRect(COLORREF color, const CanvasRect& rect) {
    filled_[color].push_back(rect);
}

void CDrawScene::add_Image(CImage* image, const CanvasRect& rect) {
    images_.emplace_back(image, rect);
}

// The pointer is stored without taking a reference, so the picture has to stay alive until the
// last render.
void CDrawScene::add_Picture(IUnknown* picture, const CanvasRect& rect) {
    pictures_.emplace_back(picture, rect);
}

void CDrawScene::add_Frame(COLORREF color, const CanvasRect& rect) {
    frames_[color].push_back(rect);
}

void CDrawScene::add_MarkedCurve(std::vector<POINT> points) {
    markedLines_.curves.push_back(std::move(points));
}

void CDrawScene::add_MarkedFrame(COLORREF color, const CanvasRect& rect) {
    markedFrames_[color].push_back(rect);
}

void CDrawScene::add_Text(int font, int subKey, std::u16string_view text, const CanvasRect& rect) {
    textA_[font][subKey].push_back(CText{text, rect});
}

void CDrawScene::add_TurnedText(int font, int turn, std::u16string_view text, const CanvasRect& rect) {
    textB_[font][turn].push_back(CText{text, rect});
}

void CDrawScene::add_BoxTextB(int font, int subKey, std::u16string_view text, const CanvasRect& rect) {
    boxTextB_[font][subKey].push_back(CText{text, rect});
}

// Pen and brush get the same colour, so polygons are filled in the colour of their outline.
// Without any lines the selected state stays untouched.
void CDrawScene::render_Lines(ICanvas* canvas, const CLines& lines, int width, COLORREF color) const {
    if (lines.curves.empty() && lines.polygonCounts.empty()) return;
    canvas->SelectPen(canvas->FindPen(width, color, 0));
    canvas->SelectBrush(canvas->FindBrush(color));
    for (const auto& curve : lines.curves)
        if (!curve.empty()) canvas->DrawBezier(curve.data(), static_cast<int>(curve.size()));
    if (!lines.polygonCounts.empty())
        canvas->DrawPolyPolygon(lines.polygonPoints.data(), lines.polygonCounts.data(),
                                static_cast<int>(lines.polygonCounts.size()));
}

void CDrawScene::render_Frames(ICanvas* canvas, const std::map<COLORREF, std::vector<CanvasRect>>& frames,
                               int width) const {
    for (const auto& [color, rects] : frames) {
        canvas->SelectPen(canvas->FindPen(width, color, 0));
        for (const CanvasRect& rect : rects)
            canvas->DrawFrame(&rect);
    }
}

void CDrawScene::render(ICanvas* canvas) const {
    int brush = -2;
    for (const auto& [key, items] : shapes_) {
        // The map sorts by brush first, so pens that share a brush follow each other and the brush
        // is selected once for them.
        if (key.first != brush) canvas->SelectBrush(brush = key.first);
        canvas->SelectPen(key.second);
        for (const Shape& shape : items)
            shape(canvas);
    }
    render_Lines(canvas, lines_, style_.lineWidth, 0);
    // Colours come in ascending numeric order; where rectangles of different colours overlap, the
    // higher value ends on top.
    for (const auto& [color, rects] : filled_)
        for (const CanvasRect& rect : rects)
            canvas->FillRectColor(color, &rect);
    for (const auto& [image, rect] : images_)
        canvas->DrawImageData(image, &rect);
    for (const auto& [picture, rect] : pictures_)
        canvas->DrawPicture(picture, &rect);
    render_Frames(canvas, frames_, style_.lineWidth);
    // Marked lines and frames are five times as wide and come after the plain ones, so a line
    // width of 2 gives a mark of 10 on top.
    render_Lines(canvas, markedLines_, style_.lineWidth * 5, style_.highlight);
    render_Frames(canvas, markedFrames_, style_.lineWidth * 5);
    const auto render_Texts = [canvas](const TextBatches& batches, const std::vector<CFontSpec>* fonts,
                                       bool turned) {
        for (const auto& [font, keys] : batches) {
            // A missing list or a font number outside it drops the whole group of texts instead of
            // reading past the list.
            if (!fonts || font < 0 || static_cast<std::size_t>(font) >= fonts->size()) continue;
            const CFontSpec& spec = (*fonts)[static_cast<std::size_t>(font)];
            for (const auto& [key, texts] : keys) {
                // Escapement counts tenths of a degree, so a turn of -1 becomes -900. For straight
                // texts the key only separates groups.
                const int escapement = turned ? key * 900 : 0;
                canvas->SelectFont(
                    canvas->FindFont(spec.face.c_str(), spec.height, spec.style, spec.color, escapement));
                for (const CText& text : texts) {
                    if (turned) {
                        const CanvasRect covered = covered_By(text.rect, key);
                        canvas->EraseRect(&covered);
                    }
                    canvas->TextOut(text.text.data(), static_cast<int>(text.text.size()), &text.rect);
                }
            }
        }
    };
    render_Texts(textA_, fontsA_, false);
    render_Texts(boxTextB_, fontsB_, false);
    render_Texts(textB_, fontsB_, true);
}

CDrawContext::CDrawContext(POINT centre, std::vector<CFontSpec> fontsA, std::vector<CFontSpec> fontsB,
                           CSceneStyle style)
    : centre_(centre), fontsA_(std::move(fontsA)), fontsB_(std::move(fontsB)), style_(style) {}

// A quarter turn of about 1.5708 gives 8191.75, which truncates to key 8191. Scenes are held by
// pointer, so a returned reference stays valid when later angles enlarge the vector. They point at
// this context's font lists, so it must stay in place while they are used.
CDrawScene& CDrawContext::get_Scene(float angle) {
    const int key = static_cast<int>(angle * kAngleFactor);
    auto [at, added] = keys_.try_emplace(key, scenes_.size());
    if (added) scenes_.push_back(std::make_unique<CDrawScene>(&fontsA_, &fontsB_, style_));
    return *scenes_[at->second];
}

void CDrawContext::replay(ICanvas* canvas) const {
    const bool advanced = canvas->SetAdvancedMode(true);
    bool turned = false;
    for (const auto& [key, scene] : keys_) {
        // Key 0 is drawn without a transform. Keys ascend, so negative angles come before it and
        // their rotation has to be reset first.
        if (key != 0) {
            CTransform2D rotation;
            rotation.rotate_About(static_cast<float>(centre_.x), static_cast<float>(centre_.y),
                                  static_cast<float>(key) / kAngleFactor);
            const XFORM transform = rotation.to_Xform();
            canvas->SetTransform(&transform);
            turned = true;
        } else if (turned) {
            canvas->ResetTransform();
            turned = false;
        }
        scenes_[scene]->render(canvas);
    }
    if (advanced) {
        canvas->ResetTransform();
        canvas->SetAdvancedMode(false);
    }
}

}  // namespace TavGraph
