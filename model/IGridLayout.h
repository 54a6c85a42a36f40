// A chart drawn repeated in columns and rows.
#pragma once

#include "model/ICanvas.h"
#include "platform/com/unknown.h"

struct IGridLayout : IUnknown {
    TAV_INTERFACE(IGridLayout, IUnknown, "701832F7-D45B-4550-9877-D004AF8B2AAC")
    // Either out pointer may be null.
    virtual HRESULT get_Grid(int* columns, int* rows) = 0;
    // Both must be non-zero.
    [[nodiscard]] virtual HRESULT set_Grid(int columns, int rows) = 0;
    // The cell (column, row) of the grid drawn into the rectangle.
    virtual HRESULT map_Rect(CanvasRect* out, const CanvasRect* rect, int column, int row) = 0;
};

inline constexpr const IID& IID_IGridLayout = IGridLayout::tav_iid;
