/*
 * Arranges elements in a grid by letting a stack layout place the contents of each cell, then
 * shifting every cell's contents as a block. arrange deals the elements out, measures the cells
 * after their stacks ran, derives row and column sizes and offsets, and moves the elements. The
 * stacks live in cells_, which set_Dimensions fills and set_Unit keeps on the common unit.
 * Settings, the dialog and copies all go through set_Dimensions, so that stacks exist for the new
 * size.
 */
#include "TavNode/layouts/CGridLayout.h"

#include <algorithm>

#include "TavNode/layouts/CStackesLayout.h"
#include "TavNode/layouts/LayoutMath.h"
#include "TavNode/manager/CDesignerIterator.h"
#include "TavNode/manager/DesignClasses.h"
#include "TavNode/manager/DesignDialogs.h"
#include "platform/text/text.h"
#include "platform/ui/MessageBox.h"

namespace node {

namespace {

HRESULT make_GridLayoutPrototype(IUnknown** out) {
    return com::create_object<CGridLayout>(reinterpret_cast<ILayout**>(out), 3, 3);
}

const DesignClassRegistration kGridLayoutRegistration{DesignCategory::layout, CLSID_GridLayout,
                                                      &make_GridLayoutPrototype};

// The elements of one cell and the box they take after the cell's stack placed them.
struct Cell {
    std::vector<PlacedElement> elements;
    Box box{};
};

}  // namespace

// CLayoutBase reads and writes the fields directly through this table, in this order. Loading
// therefore changes rows_ and columns_ without creating cells, which is why after_Load calls
// set_Dimensions.
std::span<const IntSetting<CGridLayout>> CGridLayout::settings() {
    static const IntSetting<CGridLayout> kSettings[] = {{u"Rows", &CGridLayout::rows_, 3},
                                                        {u"Columns", &CGridLayout::columns_, 3},
                                                        {u"ReferenceSize", &CGridLayout::unit_, 0},
                                                        {u"DistX", &CGridLayout::distX_, 0},
                                                        {u"DistY", &CGridLayout::distY_, 0}};
    return kSettings;
}

CGridLayout::CGridLayout(int rows, int columns) {
    set_Dimensions(rows, columns);
}

void CGridLayout::set_Dimensions(int rows, int columns) {
    rows_ = rows;
    columns_ = columns;
    // Negative counts are clamped before the multiplication; converted to size_t unclamped, they
    // would ask for an enormous number of cells.
    const std::size_t wanted = static_cast<std::size_t>(std::max(rows, 0)) * std::max(columns, 0);
    // Shrinking from 3 x 3 to 2 x 2 leaves nine stacks, of which arrange then uses the first four.
    while (cells_.size() < wanted) {
        com::ComPtr<ILayout> cell;
        // A constructor cannot return the failure, so it is thrown; hand_Out_New turns this
        // exception into E_FAIL for clones and new objects.
        if (FAILED(create_StackesLayout(&cell, 10))) throw std::bad_alloc();
        cell->set_Unit(unit_);
        cells_.push_back(std::move(cell));
    }
}

void CGridLayout::set_Distances(int distX, int distY) {
    distX_ = distX;
    distY_ = distY;
}

bool CGridLayout::set_Unit(int unit) {
    unit_ = unit;
    // Stacks beyond the current grid get the unit too, since a later enlargement takes them into
    // use again without setting it.
    for (const auto& cell : cells_)
        cell->set_Unit(unit);
    return true;
}

bool CGridLayout::arrange(IIterator* objects) {
    const int count = rows_ * columns_;
    // A grid without cells counts as success and leaves the elements where they are.
    if (count <= 0) return true;
    std::vector<Cell> cells(static_cast<std::size_t>(count));
    int next = 0;
    for (auto& element : collect_Elements(objects)) {
        cells[static_cast<std::size_t>(next)].elements.push_back(std::move(element));
        // In a 2 x 3 grid the seventh element wraps round to cell 0 and shares it with the first.
        next = (next + 1) % count;
    }

    // Each cell's stack places its elements; the cell box is what they take then.
    for (std::size_t k = 0; k < cells.size(); ++k) {
        Cell& cell = cells[k];
        std::vector<com::ComPtr<IUnknown>> items;
        for (const auto& element : cell.elements)
            items.push_back(element.object);
        const auto cursor = com::make_object<CDesignerIterator>(std::move(items));
        // The stack moves the real elements, so the rectangles collected earlier are out of date
        // and are read again before the cell's box is taken.
        cells_[k]->arrange(cursor.Get());
        for (auto& element : cell.elements)
            element.rect = rect_Of(*element.geometry);
        cell.box = bounds_Of(cell.elements);
    }

    // The distances are percentages of the unit: with a unit of 2000, a distX_ of 5 gives a gap of
    // 100. MulDiv multiplies in 64 bits and rounds to the nearest integer.
    const int dx = MulDiv(unit_, distX_, 100);
    const int dy = MulDiv(unit_, distY_, 100);
    std::vector<int> rowH(static_cast<std::size_t>(rows_)), rowY(static_cast<std::size_t>(rows_));
    std::vector<int> colW(static_cast<std::size_t>(columns_)), colX(static_cast<std::size_t>(columns_));
    for (int k = 0; k < count; ++k) {
        const Box& box = cells[static_cast<std::size_t>(k)].box;
        // Cells are numbered row by row: with three columns, cell 5 lies in row 1 (5 / 3) and
        // column 2 (5 % 3).
        auto& height = rowH[static_cast<std::size_t>(k / columns_)];
        auto& width = colW[static_cast<std::size_t>(k % columns_)];
        height = std::max<int>(height, box.height);
        width = std::max<int>(width, box.width);
    }
    // The first row and column start at 0 and each later one after its predecessor and a gap.
    // Columns 100 and 60 wide with a gap of 10 put the first three at 0, 110 and 180.
    for (std::size_t r = 1; r < rowY.size(); ++r)
        rowY[r] = rowY[r - 1] + rowH[r - 1] + dy;
    for (std::size_t c = 1; c < colX.size(); ++c)
        colX[c] = colX[c - 1] + colW[c - 1] + dx;

    // Every cell's contents centred in their column and row.
    for (int k = 0; k < count; ++k) {
        const Cell& cell = cells[static_cast<std::size_t>(k)];
        const auto r = static_cast<std::size_t>(k / columns_);
        const auto c = static_cast<std::size_t>(k % columns_);
        const Box& b = cell.box;
        for (const auto& element : cell.elements) {
            const Box& e = element.rect;
            // All elements of a cell shift by the same amount, which keeps the stack's
            // arrangement. Take a box at x -30, 60 wide, in a column at 110, 100 wide: an element
            // at -20 goes to -20 + 110 + 30 + 20 = 140. The box then starts at 130, with 20 free
            // on either side.
            move_Element(*element.geometry, e.x + colX[c] - b.x - (b.width - colW[c]) / 2,
                         e.y + rowY[r] - b.y - (b.height - rowH[r]) / 2);
        }
    }
    return true;
}

// Returns false, with the grid unchanged, when no dialog is registered or the user cancels. After
// OK the new values are stored, but the elements move only at the next arrange.
bool CGridLayout::Configure(HWND owner, IUnknown*, LONG_PTR context) {
    const auto run = design_Dialogs().grid_Layout;
    if (!run) return false;
    GridLayoutValues values{rows_, columns_, distX_, distY_};
    if (run(values, reinterpret_cast<IUnknown*>(context), owner) != IDOK) return false;
    set_Distances(values.distX, values.distY);
    set_Dimensions(values.rows, values.columns);
    return true;
}

com::ComPtr<CGridLayout> CGridLayout::copy() const {
    auto copy = com::make_object<CGridLayout>(rows_, columns_);
    copy->set_Distances(distX_, distY_);
    // The constructor made the copy's stacks while its unit was still 0, so the unit is set
    // afterwards to reach all of them. The copy has stacks of its own and shares none with this
    // grid.
    copy->set_Unit(unit_);
    return copy;
}

}  // namespace node
