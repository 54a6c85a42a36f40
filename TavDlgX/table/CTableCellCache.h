// The cell records of the table grid and the cache of computed cells: a fixed number of entries, looked up by
// (row, column), the least recently read one reused when all are taken.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/win/types.h"

// One cell as the grid asks for it and as the display provider fills it.
struct GridCell {
    int row = 0;
    int column = 0;
    UINT mask = 0;
    UINT state = 0;
    UINT format = 0;
    int image = -1;
    COLORREF background = 0;
    COLORREF foreground = 0;
    LPARAM param = 0;
    LOGFONTW font{};
    UINT margin = 0;
    std::u16string text;
};

class CTableCellCache {
public:
    explicit CTableCellCache(unsigned capacity);
    CTableCellCache(const CTableCellCache&) = delete;
    CTableCellCache& operator=(const CTableCellCache&) = delete;

    // The entry of the record's cell, now the most recently read; added (a copy of the record) when the
    // cell was not cached, in a free entry or in that of the least recently read cell.
    std::pair<GridCell*, bool> find_Or_Add(const GridCell& record);
    void clear();

    unsigned capacity() const { return capacity_; }
    unsigned used() const { return used_; }
    bool contains(int row, int column) const { return byKey_.count({row, column}) != 0; }

private:
    using Key = std::pair<int, int>;
    void touch(std::map<Key, std::pair<GridCell*, int>>::iterator found);

    unsigned capacity_;
    std::vector<GridCell> entries_;
    std::map<Key, std::pair<GridCell*, int>> byKey_;
    std::map<int, GridCell*> byAge_;
    unsigned used_ = 0;
    int counter_ = 0;
};
