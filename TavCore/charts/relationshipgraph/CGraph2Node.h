// A box of the second chart: a person, a plain person at whom the graph stops (drawn without a frame), or a
// family. A node measures itself before layout and draws itself at the place the layouter gives it.
#pragma once

#include "TavCore/charts/nodes/CLayouter.h"
#include "model/ICanvas.h"
#include "platform/com/ComPtr.h"

struct IPerson;
struct IFamily;

namespace TavGraph {

class CBoxRenderer;
class CBoxText;
class CDrawScene;
class CGraphCfg;

// What a node measures with: the settings, the measuring surface, the box text content that takes every
// node's text, and the renderer of the configuration's box texts.
struct CNodeMeasure {
    const CGraphCfg* config = nullptr;
    ICanvas* canvas = nullptr;
    CBoxText* text = nullptr;
    CBoxRenderer* renderer = nullptr;
};

// What a node draws with: the settings, the box text content it measured into and the surface's shadow
// offset.
struct CNodeDrawing {
    const CGraphCfg* config = nullptr;
    const CBoxText* text = nullptr;
    int shadowOffset = 0;
};

class CGraph2Node {
public:
    enum class Kind { family = 1, person = 2, stub = 3 };
    static constexpr int kPlaced = 1;
    static constexpr int kHasPicture = 2;
    static constexpr int kFramed = 8;

    // The object is the node's person (person and stub) or family.
    CGraph2Node(Kind kind, IUnknown* object);
    virtual ~CGraph2Node();
    CGraph2Node(const CGraph2Node&) = delete;
    CGraph2Node& operator=(const CGraph2Node&) = delete;

    // Adds the outer rectangle moved by (x, y) to the scene's marked frames.
    void mark(LONG x, LONG y, CDrawScene& scene) const;
    // Frame, box text and picture at (x, y).
    void draw(LONG x, LONG y, CDrawScene& scene, const CNodeDrawing& drawing) const;
    // Computes the box from the object and the settings; may run again.
    void place(const CNodeMeasure& measure);
    // The person's picture; E_FAIL for families, plain persons and persons without one.
    HRESULT get_Picture(IUnknown** out) const;

    Kind kind() const { return kind_; }
    IUnknown* object() const { return object_.Get(); }
    int flags() const { return flags_; }
    const CanvasRect& box_Rect() const { return box_; }
    const CanvasRect& picture_Rect() const { return picture_; }
    const CanvasRect& outer_Rect() const { return outer_; }
    int text_Block() const { return textBlock_; }
    int border_Pen() const { return pen_; }
    int background_Brush() const { return brush_; }
    int frame_Shape() const { return frameShape_; }

private:
    Kind kind_;
    com::ComPtr<IUnknown> object_;
    IPerson* person_ = nullptr;
    IFamily* family_ = nullptr;
    com::ComPtr<IUnknown> image_;
    CanvasRect box_{0, 0, 0, 0};
    CanvasRect picture_{0, 0, 0, 0};
    CanvasRect outer_{0, 0, 0, 0};
    // Where the picture lies inside the outer rectangle.
    CBoxPoint picturePos_{};
    int textBlock_ = -1;
    int pen_ = -1;
    int brush_ = -1;
    int sex_ = 0;
    int frameShape_ = 0;
    int flags_ = 0;
};

}  // namespace TavGraph
