// Records, handles and constants of the drawing interface, in the shapes the libraries use.
#pragma once

#include "platform/win/types.h"

// Supplies the vocabulary that the drawing calls share: distinct handle types, plain records and
// numeric constants. Callers fill the records or receive them, and several also describe bytes
// inside bitmaps, regions and metafiles, so field order and width are part of the contract.
// Records that end in an array of one element are heads of longer blocks, whose real length comes
// from a count or size field. The constants combine with or select among those records, for
// instance a brush style decides how the hatch field is read.
TAV_DECLARE_HANDLE(HDC);
TAV_DECLARE_HANDLE(HPEN);
TAV_DECLARE_HANDLE(HBRUSH);
TAV_DECLARE_HANDLE(HFONT);
TAV_DECLARE_HANDLE(HBITMAP);
TAV_DECLARE_HANDLE(HRGN);
TAV_DECLARE_HANDLE(HPALETTE);
TAV_DECLARE_HANDLE(HENHMETAFILE);
TAV_DECLARE_HANDLE(HCOLORSPACE);
using HGDIOBJ = void*;

struct POINTL {
    LONG x;
    LONG y;
};
// The 16-bit point; coordinates beyond -32768 to 32767 need POINTL.
struct POINTS {
    SHORT x;
    SHORT y;
};
using RECTL = RECT;
using SIZEL = SIZE;

// Points are row vectors: x' = x * eM11 + y * eM21 + eDx and y' = x * eM12 + y * eM22 + eDy. With
// eM11 = 2, eM21 = 0 and eDx = 10, x = 3 becomes 16.
struct XFORM {
    float eM11, eM12, eM21, eM22, eDx, eDy;
};

struct LOGPEN {
    UINT lopnStyle;
    // The width is in `x`; `y` is not used.
    POINT lopnWidth;
    COLORREF lopnColor;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    // Read according to `lbStyle`: an HS_ value for BS_HATCHED, a bitmap handle for BS_PATTERN, a
    // pointer to a packed DIB for BS_DIBPATTERNPT. It is as wide as a pointer for that reason.
    ULONG_PTR lbHatch;
};

// The metafile form of LOGBRUSH keeps a 32-bit hatch field.
struct LOGBRUSH32 {
    UINT lbStyle;
    COLORREF lbColor;
    ULONG lbHatch;
};

// `elpNumEntries` gives the true length of the dash array at the end, so the block can be longer
// than sizeof.
struct EXTLOGPEN {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG_PTR elpHatch;
    DWORD elpNumEntries;
    DWORD elpStyleEntry[1];
};

// The same pen with a hatch field of 32 bits, as metafiles store it. The dash array starts at byte
// 24 here but at byte 28 in EXTLOGPEN with 64-bit pointers, so the two cannot be copied over each
// other.
struct EXTLOGPEN32 {
    DWORD elpPenStyle;
    DWORD elpWidth;
    UINT elpBrushStyle;
    COLORREF elpColor;
    ULONG elpHatch;
    DWORD elpNumEntries;
    DWORD elpStyleEntry[1];
};

// Counts the terminating zero, which leaves 31 characters for a face name.
inline constexpr int LF_FACESIZE = 32;
inline constexpr int LF_FULLFACESIZE = 64;

struct LOGFONTW {
    // A negative height asks for the em height, a positive one for the cell height, which includes
    // the internal leading; 0 takes a default.
    LONG lfHeight;
    LONG lfWidth;
    // In tenths of a degree, counterclockwise: 900 is text running upwards.
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[LF_FACESIZE];
};
// Five LONGs, eight bytes and 32 characters of two bytes: 20 + 8 + 64 = 92. A four-byte WCHAR
// would break this and with it the records that embed the font.
static_assert(sizeof(LOGFONTW) == 92);

// Height is ascent plus descent, and internal leading is part of it: ascent 15, descent 4 and
// internal leading 3 give height 19 and an em of 16. External leading is extra space between
// lines, outside the height.
struct TEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

struct PANOSE {
    BYTE bytes[10];
};

// The outline metrics up to and including the strike-out fields (the part callers read).
struct OUTLINETEXTMETRICW {
    // Size in bytes, including this field.
    UINT otmSize;
    TEXTMETRICW otmTextMetrics;
    BYTE otmFiller;
    PANOSE otmPanoseNumber;
    UINT otmfsSelection;
    UINT otmfsType;
    int otmsCharSlopeRise;
    int otmsCharSlopeRun;
    int otmItalicAngle;
    UINT otmEMSquare;
    int otmAscent;
    int otmDescent;
    UINT otmLineGap;
    UINT otmsCapEmHeight;
    UINT otmsXHeight;
    RECT otmrcFontBox;
    int otmMacAscent;
    int otmMacDescent;
    UINT otmMacLineGap;
    UINT otmusMinimumPPEM;
    POINT otmptSubscriptSize;
    POINT otmptSubscriptOffset;
    POINT otmptSuperscriptSize;
    POINT otmptSuperscriptOffset;
    UINT otmsStrikeoutSize;
    int otmsStrikeoutPosition;
    int otmsUnderscoreSize;
    int otmsUnderscorePosition;
};

// Blue comes first, whereas PALETTEENTRY starts with red and a COLORREF holds red in its low byte.
// Copying between them has to swap the channels.
struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

// Rows are padded to four bytes: stride = (width * bits + 31) / 32 * 4 in whole numbers. A row of
// 33 pixels at 24 bits has 99 bytes of data and takes 823 / 32 * 4 = 100.
struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    // Positive means that the bottom row comes first, negative that the top row does; the number
    // of rows is the absolute value.
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    // May be 0 for BI_RGB, where the size follows from stride and height; run-length data needs
    // the real value.
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    // 0 means a full table for depths up to 8 bits: 256 entries at 8 bits, 16 at 4.
    DWORD biClrUsed;
    DWORD biClrImportant;
};
// Nine fields of four bytes and two of two bytes make 40. Files store this layout and `biSize`
// tells it from longer headers.
static_assert(sizeof(BITMAPINFOHEADER) == 40);

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    // First entry of the colour table. With BI_BITFIELDS three DWORD masks stand here instead, and
    // with DIB_PAL_COLORS 16-bit palette indexes.
    RGBQUAD bmiColors[1];
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    // Bytes from one row to the next, padding included; step through rows with this, not with the
    // width.
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// GetObjectW fills this for a bitmap from CreateDIBSection when given room for it; given the size
// of BITMAP, it fills just the first part.
struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3];
    HANDLE dshSection;
    DWORD dsOffset;
};

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

// Allocate 4 + 4 * palNumEntries bytes: 1028 for 256 colours.
struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};

// Colour channels have 16 bits with the usual 8-bit value in the high byte, so 0xFF is written as
// 0xFF00.
struct TRIVERTEX {
    LONG x;
    LONG y;
    USHORT Red;
    USHORT Green;
    USHORT Blue;
    USHORT Alpha;
};

// Both members are indexes into the vertex array, not coordinates.
struct GRADIENT_RECT {
    ULONG UpperLeft;
    ULONG LowerRight;
};

struct GRADIENT_TRIANGLE {
    ULONG Vertex1;
    ULONG Vertex2;
    ULONG Vertex3;
};

struct BLENDFUNCTION {
    BYTE BlendOp;
    BYTE BlendFlags;
    // Scales the whole source; 255 leaves just the alpha of the pixels in effect.
    BYTE SourceConstantAlpha;
    // With AC_SRC_ALPHA the source colours must already be multiplied by their alpha: red 200 at
    // alpha 128 is stored as 100.
    BYTE AlphaFormat;
};

// `nCount` rectangles of 16 bytes follow this 32-byte header, so a region of three takes 32 + 48 =
// 80 bytes. `nRgnSize` covers the rectangles without the header.
struct RGNDATAHEADER {
    DWORD dwSize;
    DWORD iType;
    DWORD nCount;
    DWORD nRgnSize;
    RECT rcBound;
};

struct RGNDATA {
    RGNDATAHEADER rdh;
    char Buffer[1];
};

struct HANDLETABLE {
    HGDIOBJ objectHandle[1];
};

struct COLORADJUSTMENT {
    WORD caSize, caFlags, caIlluminantIndex, caRedGamma, caGreenGamma, caBlueGamma, caReferenceBlack,
        caReferenceWhite;
    SHORT caContrast, caBrightness, caColorfulness, caRedGreenTint;
};

// Object types (GetObjectType).
inline constexpr DWORD OBJ_PEN = 1;
inline constexpr DWORD OBJ_BRUSH = 2;
inline constexpr DWORD OBJ_DC = 3;
inline constexpr DWORD OBJ_METADC = 4;
inline constexpr DWORD OBJ_PAL = 5;
inline constexpr DWORD OBJ_FONT = 6;
inline constexpr DWORD OBJ_BITMAP = 7;
inline constexpr DWORD OBJ_REGION = 8;
inline constexpr DWORD OBJ_METAFILE = 9;
inline constexpr DWORD OBJ_MEMDC = 10;
inline constexpr DWORD OBJ_EXTPEN = 11;
inline constexpr DWORD OBJ_ENHMETADC = 12;
inline constexpr DWORD OBJ_ENHMETAFILE = 13;
inline constexpr DWORD OBJ_COLORSPACE = 14;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
// Index 9 has no constant, so a loop over the stock objects must allow for a gap.
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;
// Takes its colour from the context it is used in, as does DC_PEN, rather than having a fixed one.
inline constexpr int DC_BRUSH = 18;
inline constexpr int DC_PEN = 19;
inline constexpr int STOCK_LAST = 19;

// Pen styles.
inline constexpr UINT PS_SOLID = 0;
inline constexpr UINT PS_DASH = 1;
inline constexpr UINT PS_DOT = 2;
inline constexpr UINT PS_DASHDOT = 3;
inline constexpr UINT PS_DASHDOTDOT = 4;
inline constexpr UINT PS_NULL = 5;
inline constexpr UINT PS_INSIDEFRAME = 6;
inline constexpr UINT PS_USERSTYLE = 7;
inline constexpr UINT PS_ALTERNATE = 8;
// A pen style packs four fields. 0x12201 splits into geometric (0x10000), miter join (0x2000),
// flat cap (0x200) and dash (1).
inline constexpr UINT PS_STYLE_MASK = 0xF;
// Round caps, round joins and cosmetic pens have the value 0, so test them by comparing the masked
// field, not with a bitwise and.
inline constexpr UINT PS_ENDCAP_ROUND = 0;
inline constexpr UINT PS_ENDCAP_SQUARE = 0x100;
inline constexpr UINT PS_ENDCAP_FLAT = 0x200;
inline constexpr UINT PS_ENDCAP_MASK = 0xF00;
inline constexpr UINT PS_JOIN_ROUND = 0;
inline constexpr UINT PS_JOIN_BEVEL = 0x1000;
inline constexpr UINT PS_JOIN_MITER = 0x2000;
inline constexpr UINT PS_JOIN_MASK = 0xF000;
inline constexpr UINT PS_COSMETIC = 0;
// Geometric widths are logical units and scale with the mapping; cosmetic pens are measured in
// device units.
inline constexpr UINT PS_GEOMETRIC = 0x10000;
inline constexpr UINT PS_TYPE_MASK = 0xF0000;

// Brush styles and hatches.
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr UINT BS_PATTERN = 3;
inline constexpr UINT BS_INDEXED = 4;
inline constexpr UINT BS_DIBPATTERN = 5;
inline constexpr UINT BS_DIBPATTERNPT = 6;
inline constexpr UINT BS_PATTERN8X8 = 7;
inline constexpr UINT BS_DIBPATTERN8X8 = 8;
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
// Runs downwards from left to right; HS_BDIAGONAL runs upwards.
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;

// Colour usage of DIBs.
inline constexpr UINT DIB_RGB_COLORS = 0;
// The colour table holds 16-bit indexes into the palette selected in the context, so the same DIB
// changes colour with that palette.
inline constexpr UINT DIB_PAL_COLORS = 1;
inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr DWORD CBM_INIT = 4;

// Mapping modes and graphics modes.
inline constexpr int MM_TEXT = 1;
// This mode and the others up to MM_TWIPS have y growing upwards, unlike MM_TEXT. Their units are
// 0.1 mm, 0.01 mm, 0.01 inch, 0.001 inch and 1/1440 inch; at 96 dpi one pixel is 15 twips.
inline constexpr int MM_LOMETRIC = 2;
inline constexpr int MM_HIMETRIC = 3;
inline constexpr int MM_LOENGLISH = 4;
inline constexpr int MM_HIENGLISH = 5;
inline constexpr int MM_TWIPS = 6;
// Keeps both axes at the same scale by adjusting the viewport extent; MM_ANISOTROPIC lets them
// differ.
inline constexpr int MM_ISOTROPIC = 7;
inline constexpr int MM_ANISOTROPIC = 8;
inline constexpr int GM_COMPATIBLE = 1;
inline constexpr int GM_ADVANCED = 2;
inline constexpr DWORD MWT_IDENTITY = 1;
inline constexpr DWORD MWT_LEFTMULTIPLY = 2;
inline constexpr DWORD MWT_RIGHTMULTIPLY = 3;
inline constexpr DWORD MWT_SET = 4;

// Background, fill, stretch, arc modes.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;
// Shrinking combines lost pixels with AND in this mode and with OR in WHITEONBLACK; COLORONCOLOR
// drops them and HALFTONE averages.
inline constexpr int BLACKONWHITE = 1;
inline constexpr int WHITEONBLACK = 2;
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;
inline constexpr int AD_COUNTERCLOCKWISE = 1;
inline constexpr int AD_CLOCKWISE = 2;

// Binary raster operations.
inline constexpr int R2_BLACK = 1;
// Each value less 1 is a truth table whose bit number is pen * 2 + destination. R2_COPYPEN is 13,
// and 12 = 1100 in binary is 1 where the pen is 1; R2_XORPEN gives 6 = 0110.
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// Ternary raster operations.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 are a truth table with bit number pattern * 4 + source * 2 + destination. Source
// alone is 0xCC and destination alone 0xAA, so their OR is 0xEE here and their AND 0x88 in SRCAND.
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
// Keeps `fore` whole and moves the operation byte of `back` to the top, while the mask drops its
// other bits. MAKEROP4(SRCCOPY, PATCOPY) is 0xF0000000 | 0x00CC0020 = 0xF0CC0020. The top byte of
// `fore` must be 0, or it mixes with that of `back`.
constexpr DWORD MAKEROP4(DWORD fore, DWORD back) {
    return ((back << 8) & 0xFF000000) | fore;
}

// Text alignment and output options.
inline constexpr UINT TA_NOUPDATECP = 0;
// Text output then starts at the current position, ignoring the coordinates passed, and moves it
// on.
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// Contains the bit of TA_RIGHT, as TA_BASELINE contains that of TA_BOTTOM. Mask the field and
// compare: (align & 6) == 2 is right-aligned, a test of bit 2 alone also accepts centred text.
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
inline constexpr UINT TA_RTLREADING = 256;
inline constexpr UINT ETO_OPAQUE = 0x2;
inline constexpr UINT ETO_CLIPPED = 0x4;
// The text holds glyph numbers of the selected font instead of characters.
inline constexpr UINT ETO_GLYPH_INDEX = 0x10;
inline constexpr UINT ETO_RTLREADING = 0x80;
inline constexpr UINT ETO_NO_RECT = 0x100;
inline constexpr UINT ETO_SMALL_CHARS = 0x200;
// The spacing array holds pairs of x and y advances, so 5 characters need 10 values.
inline constexpr UINT ETO_PDY = 0x2000;

// Font constants.
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE OUT_TT_ONLY_PRECIS = 7;
inline constexpr BYTE FF_DONTCARE = 0x00;
// The family sits in the high four bits and is combined with a pitch in the low ones: FF_SWISS |
// VARIABLE_PITCH is 0x22.
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
// Reads the opposite of its name: in `tmPitchAndFamily` a set bit means variable pitch.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;

// Glyph outlines.
inline constexpr UINT GGO_METRICS = 0;
inline constexpr UINT GGO_NATIVE = 2;
inline constexpr UINT GGO_BEZIER = 3;
// A flag added to one of the formats; the character argument is then a glyph number.
inline constexpr UINT GGO_GLYPH_INDEX = 0x80;
inline constexpr WORD TT_POLYGON_TYPE = 24;
inline constexpr WORD TT_PRIM_LINE = 1;
inline constexpr WORD TT_PRIM_QSPLINE = 2;
inline constexpr WORD TT_PRIM_CSPLINE = 3;
inline constexpr DWORD GDI_ERROR = 0xFFFFFFFF;

// The value is value + fract / 65536, with an unsigned fraction: 1.5 is {0x8000, 1} and -0.25 is
// {0xC000, -1}.
struct FIXED {
    WORD fract;
    SHORT value;
};
struct POINTFX {
    FIXED x;
    FIXED y;
};
// Starts one contour. `cb` counts this 16-byte header and the curves after it, so the next contour
// begins `cb` bytes further on.
struct TTPOLYGONHEADER {
    DWORD cb;
    DWORD dwType;
    POINTFX pfxStart;
};
// Has `cpfx` points and takes 4 + 8 * cpfx bytes: 28 for three points. In a TT_PRIM_QSPLINE run,
// neighbouring control points imply a curve point midway between them.
struct TTPOLYCURVE {
    WORD wType;
    WORD cpfx;
    POINTFX apfx[1];
};
struct GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    SHORT gmCellIncX;
    SHORT gmCellIncY;
};
struct MAT2 {
    FIXED eM11, eM12, eM21, eM22;
};

// Path point types.
inline constexpr BYTE PT_CLOSEFIGURE = 0x01;
// PT_CLOSEFIGURE may be added, making 0x03 for a line that closes its figure. Clear that bit and
// compare whole values, because PT_MOVETO has the bits of both PT_LINETO and PT_BEZIERTO.
inline constexpr BYTE PT_LINETO = 0x02;
inline constexpr BYTE PT_BEZIERTO = 0x04;
inline constexpr BYTE PT_MOVETO = 0x06;

// Regions.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
inline constexpr int ERROR = 0;
// An empty region is a success and differs from ERROR, which is 0.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr DWORD RDH_RECTANGLES = 1;

// Flood fill, gradient fill and blending.
inline constexpr UINT FLOODFILLBORDER = 0;
inline constexpr UINT FLOODFILLSURFACE = 1;
inline constexpr ULONG GRADIENT_FILL_RECT_H = 0;
inline constexpr ULONG GRADIENT_FILL_RECT_V = 1;
inline constexpr ULONG GRADIENT_FILL_TRIANGLE = 2;
inline constexpr BYTE AC_SRC_OVER = 0;
inline constexpr BYTE AC_SRC_ALPHA = 1;

// GetDeviceCaps indexes.
inline constexpr int DRIVERVERSION = 0;
// Answers with one of the DT_ values below.
inline constexpr int TECHNOLOGY = 2;
// Physical size in millimetres; HORZRES and VERTRES give the size in pixels.
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMBRUSHES = 16;
inline constexpr int NUMPENS = 18;
inline constexpr int NUMFONTS = 22;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int ASPECTX = 40;
inline constexpr int ASPECTY = 42;
inline constexpr int ASPECTXY = 44;
// Pixels per logical inch, 96 for the screen context. A 10 point font there has an em of 10 * 96 /
// 72 = 13 pixels, rounded.
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int PHYSICALWIDTH = 110;
inline constexpr int PHYSICALHEIGHT = 111;
inline constexpr int PHYSICALOFFSETX = 112;
inline constexpr int PHYSICALOFFSETY = 113;
inline constexpr int DT_PLOTTER = 0;
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int DT_RASPRINTER = 2;
inline constexpr int DT_METAFILE = 5;
inline constexpr int RC_BITBLT = 1;
// The RC_ values are bits of the RASTERCAPS answer and are tested one by one.
inline constexpr int RC_SCALING = 4;
inline constexpr int RC_DI_BITMAP = 0x80;
inline constexpr int RC_DIBTODEV = 0x200;
inline constexpr int RC_STRETCHBLT = 0x800;
inline constexpr int RC_STRETCHDIB = 0x2000;

// As a signed -1 it turns into 0xFFFFFFFF when compared with an unsigned COLORREF, a value no
// colour has because the top byte of an RGB value is 0.
inline constexpr int CLR_INVALID = -1;
