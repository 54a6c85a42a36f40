// The grid: Rows x Columns cells, each a stack that centres its elements; the elements are dealt to the cells
// in turn (row by row, starting again at the first cell), each column as wide as its widest cell and each row
// as high as its highest, DistX and DistY (percent of the unit) apart.
#pragma once

#include <vector>

#include "TavNode/layouts/CLayoutBase.h"
#include "platform/com/ComPtr.h"

namespace node {

class CGridLayout final : public CLayoutBase<CGridLayout> {
public:
    static constexpr UINT kNameId = 4553;
    static constexpr const char16_t* kSection = u"CGridLayout";
    static const CLSID& class_Id() { return CLSID_GridLayout; }
    static std::span<const IntSetting<CGridLayout>> settings();
    static com::ComPtr<CGridLayout> make_New() { return com::make_object<CGridLayout>(1, 1); }

    CGridLayout(int rows, int columns);

    bool set_Unit(int unit) override;
    bool arrange(IIterator* objects) override;
    bool Configure(HWND owner, IUnknown* object, LONG_PTR context) override;

    // Grows the cells to at least rows x columns; cells are never removed.
    void set_Dimensions(int rows, int columns);
    void set_Distances(int distX, int distY);
    void after_Load() { set_Dimensions(rows_, columns_); }
    com::ComPtr<CGridLayout> copy() const;

    int rows() const { return rows_; }
    int columns() const { return columns_; }
    int distX() const { return distX_; }
    int distY() const { return distY_; }
    std::size_t cell_Count() const { return cells_.size(); }

private:
    int distX_ = 0;
    int distY_ = 0;
    int rows_ = 0;
    int columns_ = 0;
    int unit_ = 0;
    std::vector<com::ComPtr<ILayout>> cells_;
};

}  // namespace node
