/*
 * Builds the boxes that the tests lay out, wraps them in a cursor for the layouts and reads their
 * rectangles back for comparison. A test usually makes boxes from a table of sizes, runs a layout
 * over cursor_Over and compares rects_Of with the expected table. The operators at the end let
 * gtest compare and print those tables.
 */
#include "TavNode/tests/core_fixtures.h"

#include <ostream>

#include "TavNode/manager/CDesignerIterator.h"
#include "TavNode/module/ParentMap.h"
#include "platform/testing/TempFolder.h"

namespace nodetest {

namespace {

// Every test of the binary keeps its settings in a registry of its own, also what the designer manager saves
// when the program ends.
const tavtest::TestRegistry kRegistry;

}  // namespace

// Looks the parent up in the shared parent map, with the box's IDrawable pointer as the key.
HRESULT FakeBox::get_Parent(IUnknown** out) {
    return node::get_Parent(out, static_cast<IDrawable*>(this));
}

std::vector<Box> rects_Of(const std::vector<com::ComPtr<FakeBox>>& boxes) {
    std::vector<Box> rects;
    for (const auto& box : boxes)
        rects.push_back(box->rect());
    return rects;
}

std::vector<com::ComPtr<FakeBox>> make_Boxes(std::initializer_list<std::pair<int, int>> sizes) {
    std::vector<com::ComPtr<FakeBox>> boxes;
    for (const auto& [width, height] : sizes)
        boxes.push_back(com::make_object<FakeBox>(width, height));
    return boxes;
}

// The cursor gets its own list of references, so it doesn't depend on the vector passed in, but it
// walks the same boxes: moves made through it show up in rects_Of.
com::ComPtr<IIterator> cursor_Over(const std::vector<com::ComPtr<FakeBox>>& boxes) {
    std::vector<com::ComPtr<IUnknown>> items;
    for (const auto& box : boxes)
        items.emplace_back(static_cast<IDrawable*>(box.Get()));
    return com::make_object<node::CDesignerIterator>(std::move(items));
}

}  // namespace nodetest

// At global scope and not in nodetest, because the comparison of vectors finds it through the
// namespace of Box.
bool operator==(const Box& a, const Box& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Gives failed comparisons a readable form, such as (0, 0, 10, 10) for x, y, width and height.
std::ostream& operator<<(std::ostream& out, const Box& box) {
    return out << "(" << box.x << ", " << box.y << ", " << box.width << ", " << box.height << ")";
}
