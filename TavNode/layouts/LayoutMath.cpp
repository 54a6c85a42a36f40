/*
 * Reads a cursor into a list of elements with their rectangles, and does the box and offset sums
 * on that list. The rectangles are taken while the cursor is read, so later moves don't change the
 * sizes a layout works with.
 */
#include "TavNode/layouts/LayoutMath.h"

#include <algorithm>

namespace node {

std::vector<PlacedElement> collect_Elements(IIterator* objects) {
    std::vector<PlacedElement> elements;
    if (!objects) return elements;
    while (objects->has_More()) {
        PlacedElement element;
        // Attach takes over the reference that next hands out, so it is released with the element.
        element.object.Attach(objects->next(nullptr));
        if (!element.object || FAILED(element.object->QueryInterface(IID_IGeometry, &element.geometry)))
            continue;
        element.rect = rect_Of(*element.geometry);
        elements.push_back(std::move(element));
    }
    return elements;
}

Box rect_Of(IGeometry& geometry) {
    Box rect{};
    // A fresh box drops whatever a failed call may have written.
    if (FAILED(geometry.get_Extent(&rect))) return Box{};
    return rect;
}

Box union_Of(const Box& a, const Box& b) {
    const LONG left = std::min(a.x, b.x);
    const LONG top = std::min(a.y, b.y);
    const LONG right = std::max(a.x + a.width, b.x + b.width);
    const LONG bottom = std::max(a.y + a.height, b.y + b.height);
    // (10, 10, 20, 20) and (40, 0, 10, 10) give (10, 0, 40, 30).
    return {left, top, right - left, bottom - top};
}

Box bounds_Of(const std::vector<PlacedElement>& elements) {
    if (elements.empty()) return Box{};
    // Starting from an empty box would pull the bounds to the origin.
    Box bounds = elements.front().rect;
    for (const auto& element : elements)
        bounds = union_Of(bounds, element.rect);
    return bounds;
}

void move_Element(IGeometry& geometry, int x, int y) {
    // An object that refuses the place stays where it was; the others are laid out all the same.
    (void)geometry.move_To(POINT{x, y});
}

Extent largest_Of(const std::vector<PlacedElement>& elements) {
    Extent extent;
    for (const auto& element : elements) {
        extent.width = std::max<int>(extent.width, element.rect.width);
        extent.height = std::max<int>(extent.height, element.rect.height);
    }
    return extent;
}

int aligned_Offset(int field, int room, int size) {
    switch (field) {
        case 2:
            // Room 100 and size 40 give 30 here and 60 for field 3.
            return (room - size) / 2;
        case 3:
            return room - size;
        default:
            return 0;
    }
}

}  // namespace node
