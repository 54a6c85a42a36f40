// Stand-ins for the print job tests: pictures that record how they are drawn or draw a grid of coloured
// cells, and a tiled picture whose tiles are such pictures.
#pragma once

#include <string>
#include <vector>

#include "TavCommon/pictures/CTavLeafPicture.h"
#include "TavCommon/printing/ITiledPicture.h"
#include "TavCommon/tests/picture_support.h"
#include "platform/com/enum.h"
#include "platform/text/text.h"
#include "streams/stringable.h"

namespace tavtest {

// One Render call with its bounds.
struct BoundsCall {
    RenderCall call;
    bool hasBounds;
    RECT bounds;
};

// A picture that records its Render calls and their bounds.
class CRecordingPicture : public CFakePicture {
public:
    using CFakePicture::CFakePicture;
    std::vector<BoundsCall> boundsCalls;
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc,
                   const RECT* bounds) override {
        boundsCalls.push_back(
            {{x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc}, bounds != nullptr, bounds ? *bounds : RECT{}});
        return CFakePicture::Render(hdc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, bounds);
    }
};

// Colours of the cells of a CCellsPicture, row by row.
inline COLORREF cell_Colour(int index) {
    static const COLORREF colours[] = {RGB(255, 0, 0),   RGB(0, 160, 0),   RGB(0, 0, 255),
                                       RGB(255, 200, 0), RGB(200, 0, 200), RGB(0, 200, 200)};
    return colours[index % 6];
}

// A picture of columns x rows cells, each filled with its own colour; the source part asked for is drawn
// where it belongs (the caller clips).
class CCellsPicture : public CFakePicture {
public:
    CCellsPicture(LONG width, LONG height, int columns, int rows)
        : CFakePicture(width, height), width_(width), height_(height), columns_(columns), rows_(rows) {}
    HRESULT Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc,
                   const RECT*) override {
        // The whole picture on the device, as the source maps it.
        const LONG left = x - MulDiv(xSrc, cx, cxSrc), top = y + MulDiv(ySrc - height_, cy, -cySrc);
        const LONG width = MulDiv(width_, cx, cxSrc), height = MulDiv(height_, cy, -cySrc);
        for (int r = 0; r < rows_; ++r)
            for (int c = 0; c < columns_; ++c) {
                HBRUSH brush = CreateSolidBrush(cell_Colour(r * columns_ + c));
                const RECT cell{left + MulDiv(c, width, columns_), top + MulDiv(r, height, rows_),
                                left + MulDiv(c + 1, width, columns_), top + MulDiv(r + 1, height, rows_)};
                FillRect(hdc, &cell, brush);
                DeleteObject(brush);
            }
        return S_OK;
    }

private:
    LONG width_, height_;
    int columns_, rows_;
};

// A tile whose picture records how it is drawn; its picture can be made to fail.
class CFakeTile : public com::ComObject<IPictureTransform> {
public:
    CFakeTile(PagePlacement placement, std::vector<int>& order, int number)
        : placement_(placement), order_(order), number_(number) {
        content = com::make_object<CRecordingPicture>(placement.totalWidth, placement.totalHeight);
        leaf_ = com::make_object<CTavLeafPicture>();
        leaf_->reset_Picture(content.Get());
    }
    ComPtr<CRecordingPicture> content;
    HRESULT pictureResult = S_OK;
    int pictureCalls = 0;

    HRESULT get_Picture(IResettablePicture** picture) override {
        ++pictureCalls;
        order_.push_back(number_);
        if (FAILED(pictureResult)) return pictureResult;
        return leaf_.CopyTo(picture);
    }
    HRESULT get_Placement(PagePlacement* placement) override {
        *placement = placement_;
        return S_OK;
    }

private:
    ComPtr<IResettablePicture> leaf_;
    PagePlacement placement_;
    std::vector<int>& order_;
    int number_;
};

class CFakeTileList : public com::ComObject<ITileList> {
public:
    explicit CFakeTileList(const std::vector<ComPtr<CFakeTile>>& tiles) : tiles_(tiles) {}
    HRESULT get_Count(int* count) override {
        *count = static_cast<int>(tiles_.size());
        return S_OK;
    }
    HRESULT get_Item(int index, IPictureTransform** item) override {
        if (index < 1 || index > static_cast<int>(tiles_.size())) return E_FAIL;
        *item = tiles_[index - 1].Get();
        (*item)->AddRef();
        return S_OK;
    }
    HRESULT get_Enum(IEnumTiles** out) override {
        std::vector<IPictureTransform*> items;
        for (const auto& tile : tiles_)
            items.push_back(tile.Get());
        return com::create_Enumerator<IEnumTiles>(items, out);
    }

private:
    std::vector<ComPtr<CFakeTile>> tiles_;
};

// A tiled picture of fake tiles with a title; only what the print jobs ask for is there.
class CFakeTiledPicture : public com::ComObject<ITiledPicture, IStringable> {
public:
    // Tiles of the layout's paper, numbered from 0.
    explicit CFakeTiledPicture(int count) {
        leaf_ = com::make_object<CTavLeafPicture>();
        const PagePlacement paper{layout.paperWidth, layout.paperHeight, 3000, 3000, 15000, 23000};
        for (int i = 0; i < count; ++i)
            tiles.push_back(com::make_object<CFakeTile>(paper, order, i));
    }
    std::vector<ComPtr<CFakeTile>> tiles;
    std::vector<int> order;  // the tiles whose pictures were asked for, in that order
    TileLayout layout;
    HRESULT layoutResult = S_OK;
    int listCalls = 0;

    HRESULT get_Picture(IResettablePicture** picture) override { return leaf_.CopyTo(picture); }
    HRESULT get_Placement(PagePlacement*) override { return E_NOTIMPL; }
    HRESULT hit_Test(LONG*, LONG*, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT get_TileAt(IPictureTransform**, LONG) override { return E_NOTIMPL; }
    HRESULT get_Tile(IPictureTransform**, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT get_Tiles(ITileList** list) override {
        ++listCalls;
        *list = com::make_object<CFakeTileList>(tiles).Detach();
        return S_OK;
    }
    HRESULT get_Grid(LONG*, LONG*) override { return E_NOTIMPL; }
    HRESULT get_TileCount(LONG*) override { return E_NOTIMPL; }
    HRESULT set_GridMode(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT grow_Tiles() override { return E_NOTIMPL; }
    HRESULT shrink_Tiles() override { return E_NOTIMPL; }
    HRESULT set_Scale(float, float) override { return E_NOTIMPL; }
    HRESULT set_SheetSize(LONG, LONG) override { return E_NOTIMPL; }
    HRESULT get_Layout(TileLayout* out) override {
        if (FAILED(layoutResult)) return layoutResult;
        *out = layout;
        return S_OK;
    }
    HRESULT set_Layout(const TileLayout*) override { return E_NOTIMPL; }
    HRESULT get_String(const char16_t** text) override {
        *text = u"Family";
        return S_OK;
    }

private:
    ComPtr<IResettablePicture> leaf_;
};

}  // namespace tavtest
