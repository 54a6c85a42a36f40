// The record cracker: plays state records on the reference context and hands the drawing to a device.
#pragma once

#include <vector>

#include "TavCommon/metafile/CEmfEnumerator.h"
#include "TavCommon/metafile/IGdiDevice.h"

// Every record type with a handler, in type order (69 has none).
// clang-format off
#define TAV_EMF_HANDLERS(X) \
    X(EMR_HEADER, Header) X(EMR_POLYBEZIER, PolyBezier) X(EMR_POLYGON, Polygon) X(EMR_POLYLINE, Polyline) \
    X(EMR_POLYBEZIERTO, PolyBezierTo) X(EMR_POLYLINETO, PolylineTo) X(EMR_POLYPOLYLINE, PolyPolyline) \
    X(EMR_POLYPOLYGON, PolyPolygon) X(EMR_SETWINDOWEXTEX, SetWindowExtEx) X(EMR_SETWINDOWORGEX, SetWindowOrgEx) \
    X(EMR_SETVIEWPORTEXTEX, SetViewportExtEx) X(EMR_SETVIEWPORTORGEX, SetViewportOrgEx) \
    X(EMR_SETBRUSHORGEX, SetBrushOrgEx) X(EMR_EOF, Eof) X(EMR_SETPIXELV, SetPixelV) \
    X(EMR_SETMAPPERFLAGS, SetMapperFlags) X(EMR_SETMAPMODE, SetMapMode) X(EMR_SETBKMODE, SetBkMode) \
    X(EMR_SETPOLYFILLMODE, SetPolyFillMode) X(EMR_SETROP2, SetRop2) X(EMR_SETSTRETCHBLTMODE, SetStretchBltMode) \
    X(EMR_SETTEXTALIGN, SetTextAlign) X(EMR_SETCOLORADJUSTMENT, SetColorAdjustment) \
    X(EMR_SETTEXTCOLOR, SetTextColor) X(EMR_SETBKCOLOR, SetBkColor) X(EMR_OFFSETCLIPRGN, OffsetClipRgn) \
    X(EMR_MOVETOEX, MoveToEx) X(EMR_SETMETARGN, SetMetaRgn) X(EMR_EXCLUDECLIPRECT, ExcludeClipRect) \
    X(EMR_INTERSECTCLIPRECT, IntersectClipRect) X(EMR_SCALEVIEWPORTEXTEX, ScaleViewportExtEx) \
    X(EMR_SCALEWINDOWEXTEX, ScaleWindowExtEx) X(EMR_SAVEDC, SaveDC) X(EMR_RESTOREDC, RestoreDC) \
    X(EMR_SETWORLDTRANSFORM, SetWorldTransform) X(EMR_MODIFYWORLDTRANSFORM, ModifyWorldTransform) \
    X(EMR_SELECTOBJECT, SelectObject) X(EMR_CREATEPEN, CreatePen) X(EMR_CREATEBRUSHINDIRECT, CreateBrushIndirect) \
    X(EMR_DELETEOBJECT, DeleteObject) X(EMR_ANGLEARC, AngleArc) X(EMR_ELLIPSE, Ellipse) X(EMR_RECTANGLE, Rectangle) \
    X(EMR_ROUNDRECT, RoundRect) X(EMR_ARC, Arc) X(EMR_CHORD, Chord) X(EMR_PIE, Pie) \
    X(EMR_SELECTPALETTE, SelectPalette) X(EMR_CREATEPALETTE, CreatePalette) \
    X(EMR_SETPALETTEENTRIES, SetPaletteEntries) X(EMR_RESIZEPALETTE, ResizePalette) \
    X(EMR_REALIZEPALETTE, RealizePalette) X(EMR_EXTFLOODFILL, ExtFloodFill) X(EMR_LINETO, LineTo) \
    X(EMR_ARCTO, ArcTo) X(EMR_POLYDRAW, PolyDraw) X(EMR_SETARCDIRECTION, SetArcDirection) \
    X(EMR_SETMITERLIMIT, SetMiterLimit) X(EMR_BEGINPATH, BeginPath) X(EMR_ENDPATH, EndPath) \
    X(EMR_CLOSEFIGURE, CloseFigure) X(EMR_FILLPATH, FillPath) X(EMR_STROKEANDFILLPATH, StrokeAndFillPath) \
    X(EMR_STROKEPATH, StrokePath) X(EMR_FLATTENPATH, FlattenPath) X(EMR_WIDENPATH, WidenPath) \
    X(EMR_SELECTCLIPPATH, SelectClipPath) X(EMR_ABORTPATH, AbortPath) X(EMR_GDICOMMENT, GdiComment) \
    X(EMR_FILLRGN, FillRgn) X(EMR_FRAMERGN, FrameRgn) X(EMR_INVERTRGN, InvertRgn) X(EMR_PAINTRGN, PaintRgn) \
    X(EMR_EXTSELECTCLIPRGN, ExtSelectClipRgn) X(EMR_BITBLT, BitBlt) X(EMR_STRETCHBLT, StretchBlt) \
    X(EMR_MASKBLT, MaskBlt) X(EMR_PLGBLT, PlgBlt) X(EMR_SETDIBITSTODEVICE, SetDIBitsToDevice) \
    X(EMR_STRETCHDIBITS, StretchDIBits) X(EMR_EXTCREATEFONTINDIRECTW, ExtCreateFontIndirectW) \
    X(EMR_EXTTEXTOUTA, ExtTextOutA) X(EMR_EXTTEXTOUTW, ExtTextOutW) X(EMR_POLYBEZIER16, PolyBezier16) \
    X(EMR_POLYGON16, Polygon16) X(EMR_POLYLINE16, Polyline16) X(EMR_POLYBEZIERTO16, PolyBezierTo16) \
    X(EMR_POLYLINETO16, PolylineTo16) X(EMR_POLYPOLYLINE16, PolyPolyline16) X(EMR_POLYPOLYGON16, PolyPolygon16) \
    X(EMR_POLYDRAW16, PolyDraw16) X(EMR_CREATEMONOBRUSH, CreateMonoBrush) \
    X(EMR_CREATEDIBPATTERNBRUSHPT, CreateDIBPatternBrushPt) X(EMR_EXTCREATEPEN, ExtCreatePen) \
    X(EMR_POLYTEXTOUTA, PolyTextOutA) X(EMR_POLYTEXTOUTW, PolyTextOutW) X(EMR_SETICMMODE, SetIcmMode) \
    X(EMR_CREATECOLORSPACE, CreateColorSpace) X(EMR_SETCOLORSPACE, SetColorSpace) \
    X(EMR_DELETECOLORSPACE, DeleteColorSpace) X(EMR_GLSRECORD, GlsRecord) \
    X(EMR_GLSBOUNDEDRECORD, GlsBoundedRecord) X(EMR_PIXELFORMAT, PixelFormat) X(EMR_DRAWESCAPE, DrawEscape) \
    X(EMR_EXTESCAPE, ExtEscape) X(107, Record107) X(EMR_SMALLTEXTOUT, SmallTextOut) \
    X(EMR_FORCEUFIMAPPING, ForceUfiMapping) X(EMR_NAMEDESCAPE, NamedEscape) \
    X(EMR_COLORCORRECTPALETTE, ColorCorrectPalette) X(EMR_SETICMPROFILEA, SetIcmProfileA) \
    X(EMR_SETICMPROFILEW, SetIcmProfileW) X(EMR_ALPHABLEND, AlphaBlend) X(EMR_SETLAYOUT, SetLayout) \
    X(EMR_TRANSPARENTBLT, TransparentBlt) X(117, Record117) X(EMR_GRADIENTFILL, GradientFill) \
    X(EMR_SETLINKEDUFIS, SetLinkedUfis) X(EMR_SETTEXTJUSTIFICATION, SetTextJustification) \
    X(EMR_COLORMATCHTOTARGETW, ColorMatchToTargetW) X(EMR_CREATECOLORSPACEW, CreateColorSpaceW)
// clang-format on

class TAV_EXPORT CEmfForwarder : public CEmfEnumerator {
public:
    // Overrides a virtual destructor, so deleting a forwarder through a CEmfEnumerator pointer
    // also destroys the members declared here.
    ~CEmfForwarder() override;
    // The type comes in as an argument because no listed handler stands for it; the On... handlers
    // below need none, since each is bound to its own row of the list.
    int OnUnknownRecord(DWORD type) override;
    // The tables come back through a pointer to const, so a caller can walk them but not change
    // them through it.
    const RecordTableNode* GetRecordTables() override;
    int Begin(HDC hdc, LPARAM context, const RECT* bounds) override;

    // Character advances of a text on a context's current font, measured without rotation.
    static bool MeasureAdvances(HDC hdc, const WCHAR* text, UINT count, INT* advances);

protected:
// Pastes On in front of the row's name, so X(EMR_HEADER, Header) becomes virtual int OnHeader().
// Pasting takes the name exactly as written: in a Unicode build CreateColorSpace is itself a
// Windows macro for CreateColorSpaceW, and expanding it first would declare OnCreateColorSpaceW
// twice.
#define TAV_DECLARE_HANDLER(type, name) virtual int On##name();
    // A new row in the list declares a new virtual handler here, which then needs a definition or
    // the program will not link. The type column is dropped in this expansion, so a wrong type
    // number still compiles at this point.
    TAV_EMF_HANDLERS(TAV_DECLARE_HANDLER)
#undef TAV_DECLARE_HANDLER

    IGdiDevice* device_ = nullptr;
    // Kept apart from the reference context because the device's Begin takes both handles and
    // combines their world transforms when they differ.
    HDC targetDc_ = nullptr;

private:
    // EMF records name GDI objects by their index in the playback handle table, where slot 0
    // belongs to the metafile itself. An index with its top bit set names a stock object instead
    // of a slot, so the full 32 bits must reach this method.
    HGDIOBJ object_At(DWORD index) const;
    // In the EMF format the creating record chooses the slot, and later select and delete records
    // repeat that number, so an object has to be kept under exactly the index given.
    void store(DWORD index, HGDIOBJ object);
    // The A and W text records share the EMRTEXT layout, so the character width has to be passed
    // separately. EMRTEXT holds byte offsets from the start of its record and no pointers, so t
    // has a meaning only together with the record it lies in.
    void text(const EMRTEXT& t, bool wide, UINT options, float xs, float ys);
    // The vector holds bare handles: clearing or destroying it deletes no bitmap, so each one
    // needs its own DeleteObject.
    std::vector<HBITMAP> bitmaps_;   // bitmaps of the monochrome brushes made here
    // There are two headers because PlgBlt and MaskBlt hand the device a source and a mask in the
    // same call; with a single one the second would overwrite the first before the device had read
    // it.
    emf::CDibHeader source_, mask_;  // DIB headers completed with their colour tables
};
