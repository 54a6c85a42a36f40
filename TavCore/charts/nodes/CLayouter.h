// The box layouters: they place a node's text block and picture inside its box, size the box and place the
// attached box beside it. Layouter 0 puts the picture beside the text, layouter 1 above or below it; each
// composer owns one of each for its orientation.
#pragma once

#include "model/ICanvas.h"

namespace TavGraph {

class CComposer;

struct CBoxPoint {
    LONG x = 0;
    LONG y = 0;
};

struct CBoxSize {
    LONG width = 0;
    LONG height = 0;
};

// The box of a node as the layouters complete it, in chart units.
struct CBoxRecord {
    static constexpr int kHasPicture = 2;
    static constexpr int kHasAttached = 4;

    CBoxPoint textPos;
    CBoxSize textSize;
    CBoxPoint picturePos;
    // On entry the picture's own size in pixels.
    CBoxSize pictureSize;
    CanvasRect content{0, 0, 0, 0};
    CBoxPoint boxPos;
    CBoxSize boxSize;
    // Relative to the box.
    CBoxPoint attachedPos;
    CBoxSize attachedSize;
    int flags = 0;
};

// What a layouter takes of the configuration: "RandLinks", "RandOben", "Zaehler" / "Nenner" and
// "BildIstRechts".
struct CMargins {
    int left = 0;
    int top = 0;
    int numerator = 1;
    int denominator = 1;
    bool pictureRight = true;
};

class CLayouter;

// The layouter of the same index in the composers that the owner's rotator yields.
class CLayouterRotations {
public:
    explicit CLayouterRotations(const CLayouter& owner) : owner_(owner) {}
    const CLayouter& rotate_Left() const;
    const CLayouter& rotate_Right() const;
    const CLayouter& mirror() const;

private:
    const CLayouter& owner_;
};

class CLayouter {
public:
    CLayouter(const CComposer& owner, int index) : owner_(owner), index_(index), rotations_(*this) {}
    CLayouter(const CLayouter&) = delete;
    CLayouter& operator=(const CLayouter&) = delete;

    // Always true. A picture without height or a ratio with a zero denominator counts as no picture.
    bool do_Layout(CBoxRecord& box, const CMargins& margins) const;
    int get_Index() const { return index_; }
    const CLayouterRotations& get_Rotations() const { return rotations_; }
    const CComposer& owner() const { return owner_; }

private:
    void place_Attached(CBoxRecord& box, const CMargins& margins) const;

    const CComposer& owner_;
    int index_;
    CLayouterRotations rotations_;
};

}  // namespace TavGraph
