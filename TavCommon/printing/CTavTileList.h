// The tiles of a tiled picture as a list and an enumeration, row by row. Both read the grid as it is when
// they are asked and keep the tiled picture alive.
#pragma once

#include <functional>

#include "TavCommon/printing/ITiledPicture.h"
#include "platform/com/ComObject.h"

class CTavTileList : public com::ComObject<ITileList> {
public:
    explicit CTavTileList(ITiledPicture* sheet) : sheet_(sheet) {}

    // The columns times the rows.
    HRESULT get_Count(int* count) override;
    HRESULT get_Item(int index, IPictureTransform** item) override;
    HRESULT get_Enum(IEnumTiles** out) override;

protected:
    // Also the system's object-list id.
    void* query_Face(REFIID iid) override;

private:
    ComPtr<ITiledPicture> sheet_;
};

class CTavTileEnum : public com::ComObject<IEnumTiles> {
public:
    CTavTileEnum(ITiledPicture* sheet, LONG position) : sheet_(sheet), position_(position) {}

    // A tile that cannot be made ends the call: the tiles fetched in it are released and its failure
    // returned.
    HRESULT Next(ULONG count, IPictureTransform** items, ULONG* fetched) override;
    HRESULT Skip(ULONG count) override;
    HRESULT Reset() override;
    HRESULT Clone(IEnumTiles** out) override;

private:
    LONG get_Count() const;

    ComPtr<ITiledPicture> sheet_;
    LONG position_;
};

// Calls visit for every tile of a tiled picture in list order, fetching sixteen at a time through the list's
// enumeration. The failure of getting the list or of the enumeration, else S_OK.
HRESULT walk_Tiles(ITiledPicture* sheet, const std::function<void(IPictureTransform* tile)>& visit);
