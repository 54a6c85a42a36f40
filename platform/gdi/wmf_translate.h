// An enhanced metafile's records translated into Windows metafile records. Private to platform_gdi.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/win/types.h"

namespace gdi::detail {

// The Windows metafile (memory type, with its header) of the enhanced metafile's bytes: lines, shapes, paths,
// text, pens, brushes, fonts, clipping rectangles and bitmaps become their 16-bit records. The logical units
// are the pixels of the metafile's bounds, shrunk where the bounds exceed 16-bit coordinates; the enhanced
// metafile's mapping modes and world transforms are applied to the coordinates. Empty when the bytes are no
// sound enhanced metafile.
std::vector<BYTE> translate_ToWmf(const BYTE* emf, std::size_t size);

}  // namespace gdi::detail
