/*
 * Gives access to a sheet's tiles by number. The list counts items from 1, while the enumerator's
 * position and the sheet's get_TileAt count from 0. Both ask the sheet for its tile count at each
 * call, so a change of the sheet shows in an enumeration already under way. walk_Tiles joins them
 * into a loop that hands each tile to a visitor.
 */
#include "TavCommon/printing/CTavTileList.h"

#include <algorithm>

#include "streams/streams.h"

void* CTavTileList::query_Face(REFIID iid) {
    // The list also answers to the system's object list id, with its own interface of the same
    // shape.
    return iid == IID_IObjectList ? static_cast<ITileList*>(this) : nullptr;
}

HRESULT CTavTileList::get_Count(int* count) {
    if (!count) return E_POINTER;
    LONG tiles = 0;
    const HRESULT hr = sheet_->get_TileCount(&tiles);
    *count = SUCCEEDED(hr) ? tiles : 0;
    return hr;
}

HRESULT CTavTileList::get_Item(int index, IPictureTransform** item) {
    if (!item) return E_POINTER;
    *item = nullptr;
    int count = 0;
    if (FAILED(get_Count(&count)) || index < 1 || index > count) return E_FAIL;
    return sheet_->get_TileAt(item, index - 1);
}

HRESULT CTavTileList::get_Enum(IEnumTiles** out) {
    return com::create_object<CTavTileEnum>(out, sheet_.Get(), 0);
}

LONG CTavTileEnum::get_Count() const {
    LONG count = 0;
    return SUCCEEDED(sheet_->get_TileCount(&count)) ? count : 0;
}

HRESULT CTavTileEnum::Next(ULONG count, IPictureTransform** items, ULONG* fetched) {
    if (fetched) *fetched = 0;
    if (count && !items) return E_POINTER;
    const LONG total = get_Count();
    ULONG n = 0;
    for (; n < count && position_ < total; ++n) {
        const HRESULT hr = sheet_->get_TileAt(&items[n], position_);
        if (FAILED(hr)) {
            // Undoes this call: started at 10 and failing on the third tile, it releases two and
            // moves the position from 12 back to 10.
            for (ULONG i = 0; i < n; ++i) {
                items[i]->Release();
                items[i] = nullptr;
            }
            position_ -= static_cast<LONG>(n);
            return hr;
        }
        ++position_;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
}

HRESULT CTavTileEnum::Skip(ULONG count) {
    // The sheet may have shrunk below the position; a negative rest would turn into a huge
    // unsigned number in the comparison below.
    const LONG left = std::max<LONG>(0, get_Count() - position_);
    // Compared unsigned before the cast, so a count too large for LONG is cut to the rest. At
    // position 3 of 5, Skip(4) moves to 5 and returns S_FALSE.
    const LONG n = count < static_cast<ULONG>(left) ? static_cast<LONG>(count) : left;
    position_ += n;
    return static_cast<ULONG>(n) == count ? S_OK : S_FALSE;
}

HRESULT CTavTileEnum::Reset() {
    position_ = 0;
    return S_OK;
}

HRESULT CTavTileEnum::Clone(IEnumTiles** out) {
    return com::create_object<CTavTileEnum>(out, sheet_.Get(), position_);
}

HRESULT walk_Tiles(ITiledPicture* sheet, const std::function<void(IPictureTransform* tile)>& visit) {
    ComPtr<ITileList> list;
    HRESULT hr = sheet->get_Tiles(&list);
    ComPtr<IEnumTiles> tiles;
    if (SUCCEEDED(hr)) hr = list->get_Enum(&tiles);
    if (FAILED(hr)) return hr;
    constexpr ULONG kBatch = 16;
    for (;;) {
        IPictureTransform* batch[kBatch] = {};
        ULONG fetched = 0;
        hr = tiles->Next(kBatch, batch, &fetched);
        if (FAILED(hr)) return hr;
        for (ULONG i = 0; i < fetched; ++i) {
            ComPtr<IPictureTransform> tile;
            // Takes over the reference that Next handed out, so the tile is released after its
            // visit.
            tile.Attach(batch[i]);
            visit(tile.Get());
        }
        // Tested after the visits because a short batch still carries tiles: 20 tiles come as 16
        // with S_OK, then 4 with S_FALSE.
        if (hr != S_OK) return S_OK;
    }
}
