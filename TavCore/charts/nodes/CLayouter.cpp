/*
 * Turns a box record with measured text, picture and attached sizes into positions and a total box
 * size. The text and picture are arranged first, from the box's own origin; the attached box is
 * then centred against that result and may widen the box and push its contents along. The
 * rotations go through the owner's rotator and keep the layouter index, so the picture's
 * arrangement survives a turn.
 */
#include "TavCore/charts/nodes/CLayouter.h"

#include <cstdint>
#include <utility>

#include "TavCore/charts/draw/canvas_rects.h"
#include "TavCore/charts/nodes/CComposer.h"
#include "platform/gdi/coords.h"

namespace TavGraph {

const CLayouter& CLayouterRotations::rotate_Left() const {
    return owner_.owner().get_Rotator().rotate_Left().get_Layouter(owner_.get_Index());
}

const CLayouter& CLayouterRotations::rotate_Right() const {
    return owner_.owner().get_Rotator().rotate_Right().get_Layouter(owner_.get_Index());
}

const CLayouter& CLayouterRotations::mirror() const {
    return owner_.owner().get_Rotator().mirror().get_Layouter(owner_.get_Index());
}

bool CLayouter::do_Layout(CBoxRecord& box, const CMargins& m) const {
    const LONG L = m.left;
    const LONG T = m.top;
    box.boxPos = {0, 0};
    // Both zero tests guard the divisors used below. Without a picture, its position and size stay
    // as they came in.
    const bool picture =
        (box.flags & CBoxRecord::kHasPicture) && box.pictureSize.height != 0 && m.denominator != 0;
    if (!picture) {
        box.textPos = {L, T};
        box.boxSize = {box.textSize.width + 2 * L, box.textSize.height + 2 * T};
    } else {
        // The picture's height follows the text's and its width keeps the proportions. Example:
        // text 100 by 40, ratio 3 to 2 and a picture of 200 by 300 pixels give ph 60 and pw 40.
        // With margins L 5 and T 4, layouter 0 then makes the box 155 by 68 and puts the text at y
        // 14.
        const LONG ph = scaled(box.textSize.height, m.numerator, m.denominator);
        const LONG pw = scaled(ph, box.pictureSize.width, box.pictureSize.height);
        const LONG tw = box.textSize.width;
        const LONG th = box.textSize.height;
        if (index_ == 0) {
            if (ph < th) {
                box.textPos.y = T;
                box.picturePos.y = T + (th - ph) / 2;
                box.boxSize.height = th + 2 * T;
            } else {
                box.picturePos.y = T;
                box.textPos.y = T + (ph - th) / 2;
                box.boxSize.height = ph + 2 * T;
            }
            if (m.pictureRight) {
                box.textPos.x = L;
                box.picturePos.x = tw + 2 * L;
            } else {
                box.picturePos.x = L;
                box.textPos.x = 2 * L + pw;
            }
            box.boxSize.width = tw + pw + 3 * L;
        } else {
            if (pw < tw) {
                box.textPos.x = L;
                box.picturePos.x = L + (tw - pw) / 2;
                box.boxSize.width = tw + 2 * L;
            } else {
                box.picturePos.x = L;
                box.textPos.x = L + (pw - tw) / 2;
                box.boxSize.width = pw + 2 * L;
            }
            if (m.pictureRight) {
                box.textPos.y = T;
                box.picturePos.y = th + 2 * T;
            } else {
                box.picturePos.y = T;
                box.textPos.y = 2 * T + ph;
            }
            box.boxSize.height = th + ph + 3 * T;
        }
        // Overwrites the pixel size with the laid-out size, so it has to come after pw is
        // computed.
        box.pictureSize = {pw, ph};
    }
    // Taken before the attached box is placed: content keeps this size even when boxSize grows.
    box.content = {0, 0, box.boxSize.width, box.boxSize.height};
    if (box.flags & CBoxRecord::kHasAttached) place_Attached(box, m);
    return true;
}

void CLayouter::place_Attached(CBoxRecord& box, const CMargins& m) const {
    // The swap is made in the record itself, so each run needs the attached size as measured; a
    // second run on the same record would swap it back.
    if (owner_.get_Turn() != 0) std::swap(box.attachedSize.width, box.attachedSize.height);
    const LONG gap = index_ == 0 ? m.top : m.left;
    const int orientation = owner_.get_Orientation();
    if (orientation == 0 || orientation == 2) {
        // The attached box goes on the side away from the generations, outside boxSize, hence the
        // negative positions for orientations 2 and 1.
        box.attachedPos.y = orientation == 0 ? gap + box.boxSize.height : -gap - box.attachedSize.height;
        // Half the difference, negative when the attached box is narrower. Box 100 and attached
        // 140 give 20: the box grows to 140 and its contents move by 20. Attached 60 gives -20, so
        // it sits at x 20.
        const LONG h = (box.attachedSize.width - box.boxSize.width) / 2;
        if (box.attachedSize.width > box.boxSize.width) {
            box.boxSize.width = box.attachedSize.width;
            box.textPos.x += h;
            box.picturePos.x += h;
            box.content.x += h;
            box.attachedPos.x = 0;
        } else {
            box.attachedPos.x = -h;
        }
    } else {
        box.attachedPos.x = orientation == 3 ? gap + box.boxSize.width : -gap - box.attachedSize.width;
        const LONG h = (box.attachedSize.height - box.boxSize.height) / 2;
        if (box.attachedSize.height > box.boxSize.height) {
            box.boxSize.height = box.attachedSize.height;
            box.textPos.y += h;
            box.picturePos.y += h;
            box.content.y += h;
            box.attachedPos.y = 0;
        } else {
            box.attachedPos.y = -h;
        }
    }
}

}  // namespace TavGraph
