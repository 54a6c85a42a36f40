/*
 * Allocates and frees row arrays as two heap blocks, the pointer table and one contiguous pixel
 * block that row 0 points to.
 */
#include "Pixelon/pixels/Rows.h"

#include <cstdint>
#include <new>

namespace pixelon {

Rows new_Rows(int width, int height, int bytesPerPixel) {
    if (width < 1 || height < 1) return nullptr;
    const std::uint64_t stride = std::uint64_t(width) * bytesPerPixel;
    const std::uint64_t total = stride * std::uint64_t(height);
    if (total > SIZE_MAX / 2) return nullptr;
    Rows rows = new (std::nothrow) BYTE*[height];
    if (!rows) return nullptr;
    BYTE* block = new (std::nothrow) BYTE[total];
    if (!block) {
        delete[] rows;
        return nullptr;
    }
    for (int i = 0; i < height; ++i)
        rows[i] = block + stride * i;
    return rows;
}

bool delete_Rows(Rows rows) {
    if (!rows) return false;
    // Row 0 must still hold the pointer new_Rows put there, so the table may not be reordered.
    delete[] rows[0];
    delete[] rows;
    return true;
}

}  // namespace pixelon
