// Row arrays: an array of row pointers into one block of pixels, row i at the block start plus i × stride.
// Row 0 also addresses the whole block. The pixels are left uninitialised.
#pragma once

#include <cstddef>

#include "platform/win/types.h"

namespace pixelon {

using Rows = BYTE**;

// Null when a side is below 1 or the memory cannot be had.
Rows new_Rows(int width, int height, int bytesPerPixel);
inline Rows new_Rows32(int width, int height) {
    return new_Rows(width, height, 4);
}
inline Rows new_Rows8(int width, int height) {
    return new_Rows(width, height, 1);
}
// Frees the block through row 0, then the array; false for a null array.
bool delete_Rows(Rows rows);

// Owns a row array for a scope.
class RowsHolder {
public:
    explicit RowsHolder(Rows rows = nullptr) : rows_(rows) {}
    ~RowsHolder() { delete_Rows(rows_); }
    RowsHolder(const RowsHolder&) = delete;
    RowsHolder& operator=(const RowsHolder&) = delete;
    Rows get() const { return rows_; }
    explicit operator bool() const { return rows_ != nullptr; }
    void reset(Rows rows = nullptr) {
        delete_Rows(rows_);
        rows_ = rows;
    }
    Rows release() {
        Rows r = rows_;
        rows_ = nullptr;
        return r;
    }

private:
    Rows rows_;
};

// One pixel of a 32-bit row as a value (red in the low byte for top-down RGBA rows).
inline DWORD pixel_At(const BYTE* row, int x) {
    return DWORD(row[4 * x]) | DWORD(row[4 * x + 1]) << 8 | DWORD(row[4 * x + 2]) << 16 |
           DWORD(row[4 * x + 3]) << 24;
}
inline void set_Pixel(BYTE* row, int x, DWORD value) {
    row[4 * x] = BYTE(value);
    row[4 * x + 1] = BYTE(value >> 8);
    row[4 * x + 2] = BYTE(value >> 16);
    row[4 * x + 3] = BYTE(value >> 24);
}

}  // namespace pixelon
