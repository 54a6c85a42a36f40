// Windows metafile record functions and the header check. Private to platform_gdi.
#pragma once

#include <cstring>

#include "platform/gdi/wmf.h"

namespace wmf {

// clang-format off
enum : WORD {
    META_EOF = 0x0000, META_SAVEDC = 0x001E, META_SETBKMODE = 0x0102, META_SETMAPMODE = 0x0103,
    META_SETROP2 = 0x0104, META_SETPOLYFILLMODE = 0x0106, META_SETSTRETCHBLTMODE = 0x0107,
    META_RESTOREDC = 0x0127, META_SELECTOBJECT = 0x012D, META_SETTEXTALIGN = 0x012E,
    META_DIBCREATEPATTERNBRUSH = 0x0142, META_DELETEOBJECT = 0x01F0, META_CREATEPATTERNBRUSH = 0x01F9,
    META_SETBKCOLOR = 0x0201, META_SETTEXTCOLOR = 0x0209, META_SETWINDOWORG = 0x020B,
    META_SETWINDOWEXT = 0x020C, META_SETVIEWPORTORG = 0x020D, META_SETVIEWPORTEXT = 0x020E,
    META_LINETO = 0x0213, META_MOVETO = 0x0214, META_CREATEPALETTE = 0x00F7, META_CREATEPENINDIRECT = 0x02FA,
    META_CREATEFONTINDIRECT = 0x02FB, META_CREATEBRUSHINDIRECT = 0x02FC, META_POLYGON = 0x0324,
    META_POLYLINE = 0x0325, META_EXCLUDECLIPRECT = 0x0415, META_INTERSECTCLIPRECT = 0x0416,
    META_ELLIPSE = 0x0418, META_RECTANGLE = 0x041B, META_SETPIXEL = 0x041F, META_TEXTOUT = 0x0521,
    META_POLYPOLYGON = 0x0538, META_ROUNDRECT = 0x061C, META_CREATEREGION = 0x06FF, META_ARC = 0x0817,
    META_PIE = 0x081A, META_CHORD = 0x0830, META_EXTTEXTOUT = 0x0A32, META_DIBSTRETCHBLT = 0x0B41,
    META_STRETCHDIB = 0x0F43,
};
// clang-format on

// The length in bytes of the Windows metafile the bytes begin with, or 0 when its header is not sound.
inline size_t check_Header(const BYTE* data, size_t size) {
    if (!data || size < sizeof(METAHEADER)) return 0;
    METAHEADER h;
    std::memcpy(&h, data, sizeof(h));
    if ((h.mtType != 1 && h.mtType != 2) || h.mtHeaderSize != 9 ||
        (h.mtVersion != 0x100 && h.mtVersion != 0x300))
        return 0;
    const size_t length = size_t(h.mtSize) * 2;
    return length >= sizeof(METAHEADER) && length <= size ? length : 0;
}

}  // namespace wmf
