// What the layouts share: the elements of a cursor that have a geometry, their rectangles, the union of
// boxes and moving an element.
#pragma once

#include <vector>

#include "model/IBoxDesign.h"
#include "platform/com/ComPtr.h"

namespace node {

// An element of a cursor that answers IGeometry, with its rectangle when the cursor was read.
struct PlacedElement {
    com::ComPtr<IUnknown> object;
    com::ComPtr<IGeometry> geometry;
    Box rect{};
};

// The elements that answer IGeometry, in cursor order.
std::vector<PlacedElement> collect_Elements(IIterator* objects);
// The element's rectangle; (0, 0, 0, 0) when it has none.
Box rect_Of(IGeometry& geometry);
// The smallest box that holds both.
Box union_Of(const Box& a, const Box& b);
// The union of the elements' rectangles; (0, 0, 0, 0) for none.
Box bounds_Of(const std::vector<PlacedElement>& elements);
void move_Element(IGeometry& geometry, int x, int y);

// The largest width and height among the elements (0 when there are none).
struct Extent {
    int width = 0;
    int height = 0;
};
Extent largest_Of(const std::vector<PlacedElement>& elements);

// An alignment field of a mode word: 1 start, 2 centre, 3 end. The offset of a size within `room`; a field
// that names no alignment places at the start.
int aligned_Offset(int field, int room, int size);

}  // namespace node
