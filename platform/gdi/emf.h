// Enhanced metafile records: type numbers and record layouts of the published EMF format (little-endian).
#pragma once

#include <vector>

#include "platform/gdi/gdi.h"

// clang-format off
enum : DWORD {
    EMR_HEADER = 1, EMR_POLYBEZIER, EMR_POLYGON, EMR_POLYLINE, EMR_POLYBEZIERTO, EMR_POLYLINETO,
    EMR_POLYPOLYLINE, EMR_POLYPOLYGON, EMR_SETWINDOWEXTEX, EMR_SETWINDOWORGEX, EMR_SETVIEWPORTEXTEX,
    EMR_SETVIEWPORTORGEX, EMR_SETBRUSHORGEX, EMR_EOF, EMR_SETPIXELV, EMR_SETMAPPERFLAGS, EMR_SETMAPMODE,
    EMR_SETBKMODE, EMR_SETPOLYFILLMODE, EMR_SETROP2, EMR_SETSTRETCHBLTMODE, EMR_SETTEXTALIGN,
    EMR_SETCOLORADJUSTMENT, EMR_SETTEXTCOLOR, EMR_SETBKCOLOR, EMR_OFFSETCLIPRGN, EMR_MOVETOEX, EMR_SETMETARGN,
    EMR_EXCLUDECLIPRECT, EMR_INTERSECTCLIPRECT, EMR_SCALEVIEWPORTEXTEX, EMR_SCALEWINDOWEXTEX, EMR_SAVEDC,
    EMR_RESTOREDC, EMR_SETWORLDTRANSFORM, EMR_MODIFYWORLDTRANSFORM, EMR_SELECTOBJECT, EMR_CREATEPEN,
    EMR_CREATEBRUSHINDIRECT, EMR_DELETEOBJECT, EMR_ANGLEARC, EMR_ELLIPSE, EMR_RECTANGLE, EMR_ROUNDRECT, EMR_ARC,
    EMR_CHORD, EMR_PIE, EMR_SELECTPALETTE, EMR_CREATEPALETTE, EMR_SETPALETTEENTRIES, EMR_RESIZEPALETTE,
    EMR_REALIZEPALETTE, EMR_EXTFLOODFILL, EMR_LINETO, EMR_ARCTO, EMR_POLYDRAW, EMR_SETARCDIRECTION,
    EMR_SETMITERLIMIT, EMR_BEGINPATH, EMR_ENDPATH, EMR_CLOSEFIGURE, EMR_FILLPATH, EMR_STROKEANDFILLPATH,
    EMR_STROKEPATH, EMR_FLATTENPATH, EMR_WIDENPATH, EMR_SELECTCLIPPATH, EMR_ABORTPATH,
    EMR_GDICOMMENT = 70, EMR_FILLRGN, EMR_FRAMERGN, EMR_INVERTRGN, EMR_PAINTRGN, EMR_EXTSELECTCLIPRGN,
    EMR_BITBLT, EMR_STRETCHBLT, EMR_MASKBLT, EMR_PLGBLT, EMR_SETDIBITSTODEVICE, EMR_STRETCHDIBITS,
    EMR_EXTCREATEFONTINDIRECTW, EMR_EXTTEXTOUTA, EMR_EXTTEXTOUTW, EMR_POLYBEZIER16, EMR_POLYGON16,
    EMR_POLYLINE16, EMR_POLYBEZIERTO16, EMR_POLYLINETO16, EMR_POLYPOLYLINE16, EMR_POLYPOLYGON16, EMR_POLYDRAW16,
    EMR_CREATEMONOBRUSH, EMR_CREATEDIBPATTERNBRUSHPT, EMR_EXTCREATEPEN, EMR_POLYTEXTOUTA, EMR_POLYTEXTOUTW,
    EMR_SETICMMODE, EMR_CREATECOLORSPACE, EMR_SETCOLORSPACE, EMR_DELETECOLORSPACE, EMR_GLSRECORD,
    EMR_GLSBOUNDEDRECORD, EMR_PIXELFORMAT, EMR_DRAWESCAPE, EMR_EXTESCAPE, EMR_SMALLTEXTOUT = 108,
    EMR_FORCEUFIMAPPING, EMR_NAMEDESCAPE, EMR_COLORCORRECTPALETTE, EMR_SETICMPROFILEA, EMR_SETICMPROFILEW,
    EMR_ALPHABLEND, EMR_SETLAYOUT, EMR_TRANSPARENTBLT, EMR_GRADIENTFILL = 118, EMR_SETLINKEDUFIS,
    EMR_SETTEXTJUSTIFICATION, EMR_COLORMATCHTOTARGETW, EMR_CREATECOLORSPACEW,
    EMR_MAX = 122
};
// clang-format on

inline constexpr DWORD ENHMETA_SIGNATURE = 0x464D4520;  // " EMF"
inline constexpr DWORD ENHMETA_STOCK_OBJECT = 0x80000000;

struct EMR {
    DWORD iType;
    DWORD nSize;
};

struct ENHMETAHEADER {
    DWORD iType;
    DWORD nSize;
    RECTL rclBounds;  // inclusive, device units of the reference context
    RECTL rclFrame;   // inclusive, 0.01 mm
    DWORD dSignature;
    DWORD nVersion;
    DWORD nBytes;
    DWORD nRecords;
    WORD nHandles;
    WORD sReserved;
    DWORD nDescription;
    DWORD offDescription;
    DWORD nPalEntries;
    SIZEL szlDevice;       // reference device in pixels
    SIZEL szlMillimeters;  // reference device in millimetres
    DWORD cbPixelFormat;
    DWORD offPixelFormat;
    DWORD bOpenGL;
    SIZEL szlMicrometers;
};
static_assert(sizeof(ENHMETAHEADER) == 108);
inline constexpr DWORD ENHMETAHEADER_MIN_SIZE = 88;

struct EMRPOLYLINE {
    EMR emr;
    RECTL rclBounds;
    DWORD cptl;
    POINTL aptl[1];
};
struct EMRPOLYLINE16 {
    EMR emr;
    RECTL rclBounds;
    DWORD cpts;
    POINTS apts[1];
};
struct EMRPOLYPOLYLINE {
    EMR emr;
    RECTL rclBounds;
    DWORD nPolys;
    DWORD cptl;
    DWORD aPolyCounts[1];  // followed by the points
};
using EMRPOLYPOLYLINE16 = EMRPOLYPOLYLINE;  // the points that follow are POINTS
struct EMRPOLYDRAW {
    EMR emr;
    RECTL rclBounds;
    DWORD cptl;
    POINTL aptl[1];  // followed by cptl type bytes
};
using EMRPOLYDRAW16 = EMRPOLYDRAW;  // the points are POINTS
struct EMRSETEXTEX {
    EMR emr;
    SIZEL szlExtent;
};
struct EMRPOINTREC {
    EMR emr;
    POINTL ptl;
};
struct EMREOF {
    EMR emr;
    DWORD nPalEntries;
    DWORD offPalEntries;
    DWORD nSizeLast;
};
struct EMRSETPIXELV {
    EMR emr;
    POINTL ptlPixel;
    COLORREF crColor;
};
struct EMRDWORD {
    EMR emr;
    DWORD value;
};
struct EMRRECTREC {
    EMR emr;
    RECTL rcl;
};
struct EMRSCALEEXTEX {
    EMR emr;
    LONG xNum, xDenom, yNum, yDenom;
};
struct EMRSETWORLDTRANSFORM {
    EMR emr;
    XFORM xform;
};
struct EMRMODIFYWORLDTRANSFORM {
    EMR emr;
    XFORM xform;
    DWORD iMode;
};
struct EMRLOGPEN {
    UINT lopnStyle;
    POINTL lopnWidth;
    COLORREF lopnColor;
};
struct EMRCREATEPEN {
    EMR emr;
    DWORD ihPen;
    EMRLOGPEN lopn;
};
struct EMRCREATEBRUSHINDIRECT {
    EMR emr;
    DWORD ihBrush;
    LOGBRUSH32 lb;
};
struct EMRANGLEARC {
    EMR emr;
    POINTL ptlCenter;
    DWORD nRadius;
    float eStartAngle;
    float eSweepAngle;
};
struct EMRROUNDRECT {
    EMR emr;
    RECTL rclBox;
    SIZEL szlCorner;
};
struct EMRARC {
    EMR emr;
    RECTL rclBox;
    POINTL ptlStart;
    POINTL ptlEnd;
};
struct EMRCREATEPALETTE {
    EMR emr;
    DWORD ihPal;
    WORD palVersion;
    WORD palNumEntries;
    PALETTEENTRY palPalEntry[1];
};
struct EMRSETPALETTEENTRIES {
    EMR emr;
    DWORD ihPal;
    DWORD iStart;
    DWORD cEntries;
    PALETTEENTRY aPalEntries[1];
};
struct EMRRESIZEPALETTE {
    EMR emr;
    DWORD ihPal;
    DWORD cEntries;
};
struct EMREXTFLOODFILL {
    EMR emr;
    POINTL ptlStart;
    COLORREF crColor;
    DWORD iMode;
};
struct EMRSETMITERLIMIT {
    EMR emr;
    float eMiterLimit;
};
struct EMRFILLPATH {
    EMR emr;
    RECTL rclBounds;
};
struct EMRGDICOMMENT {
    EMR emr;
    DWORD cbData;
    BYTE Data[1];
};
struct EMRFILLRGN {
    EMR emr;
    RECTL rclBounds;
    DWORD cbRgnData;
    DWORD ihBrush;
    BYTE RgnData[1];
};
struct EMRFRAMERGN {
    EMR emr;
    RECTL rclBounds;
    DWORD cbRgnData;
    DWORD ihBrush;
    SIZEL szlStroke;
    BYTE RgnData[1];
};
struct EMRINVERTRGN {
    EMR emr;
    RECTL rclBounds;
    DWORD cbRgnData;
    BYTE RgnData[1];
};
struct EMREXTSELECTCLIPRGN {
    EMR emr;
    DWORD cbRgnData;
    DWORD iMode;
    BYTE RgnData[1];
};
struct EMRBITBLT {
    EMR emr;
    RECTL rclBounds;
    LONG xDest, yDest, cxDest, cyDest;
    DWORD dwRop;
    LONG xSrc, ySrc;
    XFORM xformSrc;
    COLORREF crBkColorSrc;
    DWORD iUsageSrc;
    DWORD offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc;
};
struct EMRSTRETCHBLT {
    EMRBITBLT blt;
    LONG cxSrc, cySrc;
};
using EMRALPHABLEND = EMRSTRETCHBLT;
using EMRTRANSPARENTBLT = EMRSTRETCHBLT;
struct EMRMASKBLT {
    EMRBITBLT blt;
    LONG xMask, yMask;
    DWORD iUsageMask;
    DWORD offBmiMask, cbBmiMask, offBitsMask, cbBitsMask;
};
struct EMRPLGBLT {
    EMR emr;
    RECTL rclBounds;
    POINTL aptlDest[3];
    LONG xSrc, ySrc, cxSrc, cySrc;
    XFORM xformSrc;
    COLORREF crBkColorSrc;
    DWORD iUsageSrc;
    DWORD offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc;
    LONG xMask, yMask;
    DWORD iUsageMask;
    DWORD offBmiMask, cbBmiMask, offBitsMask, cbBitsMask;
};
struct EMRSETDIBITSTODEVICE {
    EMR emr;
    RECTL rclBounds;
    LONG xDest, yDest, xSrc, ySrc, cxSrc, cySrc;
    DWORD offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc;
    DWORD iUsageSrc;
    DWORD iStartScan;
    DWORD cScans;
};
struct EMRSTRETCHDIBITS {
    EMR emr;
    RECTL rclBounds;
    LONG xDest, yDest, xSrc, ySrc, cxSrc, cySrc;
    DWORD offBmiSrc, cbBmiSrc, offBitsSrc, cbBitsSrc;
    DWORD iUsageSrc;
    DWORD dwRop;
    LONG cxDest, cyDest;
};
struct EMREXTCREATEFONTINDIRECTW {
    EMR emr;
    DWORD ihFont;
    LOGFONTW elfw;  // an EXTLOGFONTW or ENUMLOGFONTEXDVW may follow; only the LOGFONTW part is read
};
struct EMRTEXT {
    POINTL ptlReference;
    DWORD nChars;
    DWORD offString;  // from the start of the record
    DWORD fOptions;
    RECTL rcl;
    DWORD offDx;  // from the start of the record
};
struct EMREXTTEXTOUTW {
    EMR emr;
    RECTL rclBounds;
    DWORD iGraphicsMode;
    float exScale;
    float eyScale;
    EMRTEXT emrtext;
};
using EMREXTTEXTOUTA = EMREXTTEXTOUTW;
struct EMRPOLYTEXTOUTW {
    EMR emr;
    RECTL rclBounds;
    DWORD iGraphicsMode;
    float exScale;
    float eyScale;
    LONG cStrings;
    EMRTEXT aemrtext[1];
};
using EMRPOLYTEXTOUTA = EMRPOLYTEXTOUTW;
struct EMRSMALLTEXTOUT {
    EMR emr;
    LONG x, y;
    UINT cChars;
    UINT fuOptions;
    UINT iGraphicsMode;
    float exScale;
    float eyScale;
    // followed by a RECTL unless ETO_NO_RECT, then the text (8-bit with ETO_SMALL_CHARS, UTF-16 otherwise)
};
inline constexpr DWORD EMRSMALLTEXTOUT_FIXED = 36;
struct EMRCREATEDIBPATTERNBRUSHPT {
    EMR emr;
    DWORD ihBrush;
    DWORD iUsage;
    DWORD offBmi, cbBmi, offBits, cbBits;
};
using EMRCREATEMONOBRUSH = EMRCREATEDIBPATTERNBRUSHPT;
struct EMREXTCREATEPEN {
    EMR emr;
    DWORD ihPen;
    DWORD offBmi, cbBmi, offBits, cbBits;
    EXTLOGPEN32 elp;
};
struct EMRGRADIENTFILL {
    EMR emr;
    RECTL rclBounds;
    DWORD nVer;
    DWORD nTri;
    ULONG ulMode;
    TRIVERTEX Ver[1];  // followed by the mesh
};

namespace emf {

// True when a record of this type with these bytes is whole: every count, offset and size it carries lies
// inside the record (and, for object indexes, inside the handle table of `handles` entries).
TAV_EXPORT bool check_Record(const ENHMETARECORD* record, DWORD available, UINT handles);

// The fixed part of the record types this layer knows (0 for the others).
TAV_EXPORT DWORD get_FixedSize(DWORD type);

// Bytes of a packed DIB: header size with its colour table, and the size of the pixel rows.
TAV_EXPORT DWORD get_DibHeaderSize(const BITMAPINFO* info, UINT usage);
TAV_EXPORT DWORD get_DibBitsSize(const BITMAPINFOHEADER& header);
// A DIB in a record is usable when its header, colour table and pixels fit the sizes the record gives.
TAV_EXPORT bool check_Dib(const BYTE* record, DWORD recordSize, DWORD offBmi, DWORD cbBmi, DWORD offBits,
                          DWORD cbBits, UINT usage);

// The header of a DIB in a record, with its whole colour table: writers may store fewer colours than the
// header announces; the entries the record leaves out read as black.
class TAV_EXPORT CDibHeader {
public:
    const BITMAPINFO* get(const BYTE* record, DWORD offBmi, DWORD cbBmi, UINT usage);

private:
    std::vector<BYTE> buf_;
};

}  // namespace emf
