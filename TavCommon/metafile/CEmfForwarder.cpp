/*
 * Translates the records of an enhanced metafile into calls on device_, while a reference device
 * context follows along for the state and objects that later records depend on. Mapping and
 * selection records are played on that context first; drawing records go to the device alone.
 * Created objects sit in the handle table under the index their record names, and a selection
 * looks them up there. Text without stored advances is measured on the reference context, so its
 * font and mapping must stay current. The device's run starts at the header record and ends at the
 * end-of-file record.
 */
#include "TavCommon/metafile/CEmfForwarder.h"
#include "TavCommon/metafile/CGdiPlusDevice.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/text/text.h"

namespace {

// Reads a value at a byte offset from the start of the record. The copy makes it independent of
// alignment; the caller must know that the whole value lies inside the record.
template <class T>
T field(const BYTE* r, size_t offset) {
    T v;
    std::memcpy(&v, r + offset, sizeof(T));
    return v;
}

// 8-bit text of the ANSI code page, exactly `count` units long.
std::u16string ansi(const BYTE* p, UINT count) {
    std::u16string s =
        text::from_CodePage(std::string_view(reinterpret_cast<const char*>(p), count), text::CP_ACP)
            .value_or(u"");
    // A double-byte code page can yield fewer units than bytes, but callers keep one advance per
    // stored character, so the text is padded with spaces to that length. A failed conversion
    // becomes all spaces.
    s.resize(count, u' ');
    return s;
}

}  // namespace

// OnCreateMonoBrush collects these bitmaps. They are kept for the forwarder's whole life, so they
// outlast a single playback and the brushes made from them.
CEmfForwarder::~CEmfForwarder() {
    for (HBITMAP b : bitmaps_)
        DeleteObject(b);
}

const RecordTableNode* CEmfForwarder::GetRecordTables() {
// Each name in TAV_EMF_HANDLERS ties a record type to the On method of the same name, so handling
// a further record takes both a list entry and a method.
#define TAV_ENTRY(type, name) {static_cast<DWORD>(type), record_Handler(&CEmfForwarder::On##name)},
    static const RecordEntry entries[] = {TAV_EMF_HANDLERS(TAV_ENTRY){RECORD_TABLE_END, nullptr}};
#undef TAV_ENTRY
    static const RecordTableNode node = {CEmfEnumerator::GetRecordTables(), entries};
    return &node;
}

int CEmfForwarder::OnUnknownRecord(DWORD) {
    PlayRecord();
    return 0;
}

int CEmfForwarder::Begin(HDC hdc, LPARAM context, const RECT* bounds) {
    // Checked before the base class touches any state. Play returns this code at once, so no
    // handler runs without a device and none of them has to test device_.
    if (!device_) return PLAY_NO_DEVICE;
    CEmfEnumerator::Begin(hdc, context, bounds);
    targetDc_ = hdc;
    return 0;
}

HGDIOBJ CEmfForwarder::object_At(DWORD index) const {
    // The top bit marks a stock object and the rest is its number: 0x80000007 asks for stock
    // object 7, the black pen. Other values are slots of the metafile's handle table, and a slot
    // outside the table gives null.
    if (index & ENHMETA_STOCK_OBJECT) return GetStockObject(static_cast<int>(index & ~ENHMETA_STOCK_OBJECT));
    return handleTable_ && index < handleCount_ ? handleTable_->objectHandle[index] : nullptr;
}

void CEmfForwarder::store(DWORD index, HGDIOBJ object) {
    // The function owns the object from here on, so one that cannot be stored is deleted instead
    // of leaked. Slot 0 belongs to the metafile itself and is not available for objects.
    if (!handleTable_ || index == 0 || index >= handleCount_) {
        if (object) ::DeleteObject(object);
        return;
    }
    // A metafile may reuse an index without a delete record; the earlier object has no other owner
    // and goes first.
    if (handleTable_->objectHandle[index]) ::DeleteObject(handleTable_->objectHandle[index]);
    handleTable_->objectHandle[index] = object;
}

// Fills one advance per UTF-16 unit, in the logical units of the context with its selected font.
// False means that an argument was null or the count zero, and the advances are left as they were.
bool CEmfForwarder::MeasureAdvances(HDC hdc, const WCHAR* text, UINT count, INT* advances) {
    if (!hdc || !text || !advances || count == 0) return false;
    HGDIOBJ current = GetCurrentObject(hdc, OBJ_FONT);
    LOGFONTW lf{};
    HFONT upright = nullptr;
    HGDIOBJ previous = nullptr;
    // A rotated font is swapped for an upright copy during the measurement, so that the advances
    // are taken along a horizontal baseline. If the copy cannot be made, the font is measured as
    // it is.
    if (current && GetObjectW(current, sizeof(lf), &lf) == sizeof(lf) && lf.lfEscapement != 0) {
        lf.lfEscapement = lf.lfOrientation = 0;
        upright = CreateFontIndirectW(&lf);
        if (upright) previous = ::SelectObject(hdc, upright);
    }
    std::vector<INT> extents(count, 0);
    if (!GetTextExtentExPointW(hdc, text, static_cast<int>(count), 0, nullptr, extents.data(), nullptr)) {
        // When the single call fails, each prefix is measured by itself. A prefix that fails
        // repeats the extent before it, which gives that character an advance of 0.
        for (UINT i = 0; i < count; ++i) {
            SIZE s{};
            extents[i] = GetTextExtentPoint32W(hdc, text, static_cast<int>(i + 1), &s)
                             ? s.cx
                             : (i ? extents[i - 1] : 0);
        }
    }
    // Extents are running totals, so an advance is the difference of two neighbours: extents 7,
    // 15, 20 become advances 7, 8, 5.
    for (UINT i = count; i-- > 0;)
        advances[i] = extents[i] - (i ? extents[i - 1] : 0);
    // The former font goes back in first, because GDI does not delete a font that is still
    // selected.
    if (upright) {
        ::SelectObject(hdc, previous);
        ::DeleteObject(upright);
    }
    return true;
}

// Records played on the reference context only.
#define TAV_PLAYED(name)            \
    int CEmfForwarder::On##name() { \
        PlayRecord();               \
        return 0;                   \
    }
// Playing a creation record puts the new object into the handle table, where object_At finds it
// when a later record refers to it. The device learns of such an object only at that point.
TAV_PLAYED(SetMapperFlags)
TAV_PLAYED(CreatePen)
TAV_PLAYED(CreateBrushIndirect)
TAV_PLAYED(DeleteObject)
TAV_PLAYED(CreatePalette)
TAV_PLAYED(SetPaletteEntries)
TAV_PLAYED(ResizePalette)
TAV_PLAYED(RealizePalette)
TAV_PLAYED(GdiComment)
TAV_PLAYED(ExtCreateFontIndirectW)
TAV_PLAYED(ExtCreatePen)
TAV_PLAYED(SetIcmMode)
TAV_PLAYED(CreateColorSpace)
TAV_PLAYED(SetColorSpace)
TAV_PLAYED(DeleteColorSpace)
TAV_PLAYED(GlsRecord)
TAV_PLAYED(GlsBoundedRecord)
TAV_PLAYED(PixelFormat)
TAV_PLAYED(ColorCorrectPalette)
TAV_PLAYED(SetIcmProfileA)
TAV_PLAYED(SetIcmProfileW)
TAV_PLAYED(SetLinkedUfis)
TAV_PLAYED(SetTextJustification)
TAV_PLAYED(ColorMatchToTargetW)
TAV_PLAYED(CreateColorSpaceW)
#undef TAV_PLAYED

// Records neither played nor forwarded.
#define TAV_IGNORED(name)           \
    int CEmfForwarder::On##name() { \
        return 0;                   \
    }
TAV_IGNORED(DrawEscape)
TAV_IGNORED(ExtEscape)
TAV_IGNORED(Record107)
TAV_IGNORED(ForceUfiMapping)
TAV_IGNORED(NamedEscape)
TAV_IGNORED(SetLayout)
TAV_IGNORED(Record117)
#undef TAV_IGNORED

// Played, then forwarded.
int CEmfForwarder::OnHeader() {
    PlayRecord();
    const auto& h = rec<ENHMETAHEADER>();
    // The reference device's size in pixels and in millimetres goes over before Begin, so that the
    // device knows its resolution when the run starts.
    device_->SetReferenceDevice(h.szlDevice, h.szlMillimeters);
    device_->Begin(hdc_, hdc_);
    return 0;
}

// The end-of-file record closes the run on the device that OnHeader opened.
int CEmfForwarder::OnEof() {
    PlayRecord();
    device_->End();
    return 0;
}

// These records hold two LONGs right behind the 8-byte head of type and size, hence offsets 8 and
// 12. They are played as well as forwarded because MeasureAdvances returns logical units, which
// depend on the reference context's mapping.
#define TAV_PLAYED_PAIR(name, call)                                               \
    int CEmfForwarder::On##name() {                                               \
        PlayRecord();                                                             \
        device_->call(field<LONG>(rec_Bytes(), 8), field<LONG>(rec_Bytes(), 12)); \
        return 0;                                                                 \
    }
TAV_PLAYED_PAIR(SetWindowExtEx, SetWindowExt)
TAV_PLAYED_PAIR(SetViewportExtEx, SetViewportExt)
TAV_PLAYED_PAIR(SetWindowOrgEx, SetWindowOrg)
TAV_PLAYED_PAIR(SetViewportOrgEx, SetViewportOrg)
#undef TAV_PLAYED_PAIR

int CEmfForwarder::OnScaleWindowExtEx() {
    // The device receives the ratio and not the resulting extent: 1 over 2 halves whatever extent
    // it holds. Both sides therefore need the same extent beforehand, which the handlers above see
    // to.
    PlayRecord();
    const auto& r = rec<EMRSCALEEXTEX>();
    device_->ScaleWindowExt(r.xNum, r.xDenom, r.yNum, r.yDenom);
    return 0;
}

int CEmfForwarder::OnScaleViewportExtEx() {
    PlayRecord();
    const auto& r = rec<EMRSCALEEXTEX>();
    device_->ScaleViewportExt(r.xNum, r.xDenom, r.yNum, r.yDenom);
    return 0;
}

int CEmfForwarder::OnSetMapMode() {
    PlayRecord();
    device_->SetMapMode(static_cast<int>(rec<EMRDWORD>().value));
    return 0;
}

int CEmfForwarder::OnSetStretchBltMode() {
    PlayRecord();
    device_->SetStretchBltMode(static_cast<int>(rec<EMRDWORD>().value));
    return 0;
}

int CEmfForwarder::OnSetBrushOrgEx() {
    PlayRecord();
    device_->SetBrushOrg(&rec<EMRPOINTREC>().ptl);
    return 0;
}

int CEmfForwarder::OnSetColorAdjustment() {
    PlayRecord();
    device_->SetColorAdjustment(nullptr);
    return 0;
}

// The save stacks of the reference context and of the device must grow and shrink together, or a
// later restore would bring back different states on the two sides.
int CEmfForwarder::OnSaveDC() {
    PlayRecord();
    device_->SaveDC();
    return 0;
}

int CEmfForwarder::OnRestoreDC() {
    PlayRecord();
    // The level is stored unsigned but is a signed, relative number: 0xFFFFFFFF becomes -1, the
    // most recent save.
    device_->RestoreDC(static_cast<int>(rec<EMRDWORD>().value));
    return 0;
}

int CEmfForwarder::OnSetWorldTransform() {
    PlayRecord();
    device_->SetWorldTransform(&rec<EMRSETWORLDTRANSFORM>().xform);
    return 0;
}

int CEmfForwarder::OnModifyWorldTransform() {
    PlayRecord();
    const auto& r = rec<EMRMODIFYWORLDTRANSFORM>();
    // The mode decides how the matrix is combined with the current one, so it travels along with
    // the matrix.
    device_->ModifyWorldTransform(&r.xform, r.iMode);
    return 0;
}

int CEmfForwarder::OnSelectObject() {
    // Selecting on the reference context first gives MeasureAdvances the font that the device is
    // about to draw with.
    PlayRecord();
    HGDIOBJ o = object_At(rec<EMRDWORD>().value);
    // The record holds only an index, so the kind of object decides the device call. Pens from
    // ExtCreatePen have a type of their own. An empty slot or another kind of object falls to the
    // default and leaves the device's selection alone.
    switch (GetObjectType(o)) {
        case OBJ_PEN:
            device_->SelectPen(static_cast<HPEN>(o));
            break;
        case OBJ_EXTPEN:
            device_->SelectExtPen(static_cast<HPEN>(o));
            break;
        case OBJ_BRUSH:
            device_->SelectBrush(static_cast<HBRUSH>(o));
            break;
        case OBJ_FONT:
            device_->SelectFont(static_cast<HFONT>(o));
            break;
        default:
            break;
    }
    return 0;
}

int CEmfForwarder::OnSelectPalette() {
    PlayRecord();
    device_->SelectPalette(static_cast<HPALETTE>(object_At(rec<EMRDWORD>().value)));
    return 0;
}

int CEmfForwarder::OnCreateMonoBrush() {
    // Playing the record creates GDI's own brush in slot ihBrush; the rest of the method builds
    // the one that takes its place.
    PlayRecord();
    const auto& r = rec<EMRCREATEDIBPATTERNBRUSHPT>();
    // A brush of the bits with the memory context's black and white; selected, it takes the current colours.
    std::vector<BYTE> info(sizeof(BITMAPINFOHEADER) + 2 * sizeof(RGBQUAD), 0);
    // Only the header comes from the record. The two colours behind it are written below, so the
    // record's own colour table has no effect.
    std::memcpy(info.data(), rec_Bytes() + r.offBmi, sizeof(BITMAPINFOHEADER));
    HDC mem = CreateCompatibleDC(hdc_);
    const COLORREF fg = mem ? GetTextColor(mem) : 0, bg = mem ? GetBkColor(mem) : 0xFFFFFF;
    // An RGBQUAD is ordered blue, green, red, unlike a COLORREF, so the channels are set one by
    // one. Bit value 0 gets the text colour and 1 the background colour.
    RGBQUAD q[2] = {{GetBValue(fg), GetGValue(fg), GetRValue(fg), 0},
                    {GetBValue(bg), GetGValue(bg), GetRValue(bg), 0}};
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), q, sizeof(q));
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    // The bitmap takes the format of the context it is made for, and a new memory context is
    // monochrome; a pattern brush of a monochrome bitmap is what picks up the current colours.
    HBITMAP bm = CreateDIBitmap(mem, &bi->bmiHeader, CBM_INIT, rec_Bytes() + r.offBits, bi, DIB_RGB_COLORS);
    if (mem) DeleteDC(mem);
    // Without a bitmap the slot keeps the brush that PlayRecord made.
    if (!bm) return 0;
    bitmaps_.push_back(bm);
    // This deletes the brush that was played into the slot and puts the new one there, so later
    // selections find it.
    store(r.ihBrush, CreatePatternBrush(bm));
    return 0;
}

// Forwarded only.

int CEmfForwarder::OnCreateDIBPatternBrushPt() {
    const auto& r = rec<EMRCREATEDIBPATTERNBRUSHPT>();
    // Header with colour table, then the bits, as one packed DIB.
    const BITMAPINFO* info = source_.get(rec_Bytes(), r.offBmi, r.cbBmi, r.iUsage);
    const DWORD head = emf::get_DibHeaderSize(info, r.iUsage);
    // The record may leave a gap between header and bits, while a packed DIB has none, so both are
    // copied together. A 40-byte header with two 4-byte colours and 32 bytes of bits makes a block
    // of 80.
    std::vector<BYTE> block(static_cast<size_t>(head) + r.cbBits, 0);
    std::memcpy(block.data(), info, head);
    std::memcpy(block.data() + head, rec_Bytes() + r.offBits, r.cbBits);
    // The record is not played, so this call alone fills the slot. The device gets the brush when
    // OnSelectObject or a region record names its index.
    store(r.ihBrush, CreateDIBPatternBrushPt(block.data(), r.iUsage));
    return 0;
}

// The 8-byte head and the 16-byte bounds put the point count at 24 and the points at 28. Records
// with 16 in their name hold 4-byte points, the others 8-byte ones; P must match, since the device
// reads the record's memory directly.
#define TAV_POLY(name, call, P)                                         \
    int CEmfForwarder::On##name() {                                     \
        const DWORD n = field<DWORD>(rec_Bytes(), 24);                  \
        device_->call(reinterpret_cast<const P*>(rec_Bytes() + 28), n); \
        return 0;                                                       \
    }
TAV_POLY(Polyline, Polyline, POINTL)
TAV_POLY(Polyline16, Polyline16, POINTS)
TAV_POLY(PolylineTo, PolylineTo, POINTL)
TAV_POLY(PolylineTo16, PolylineTo16, POINTS)
TAV_POLY(PolyBezier, PolyBezier, POINTL)
TAV_POLY(PolyBezier16, PolyBezier16, POINTS)
TAV_POLY(PolyBezierTo, PolyBezierTo, POINTL)
TAV_POLY(PolyBezierTo16, PolyBezierTo16, POINTS)
TAV_POLY(Polygon, Polygon, POINTL)
TAV_POLY(Polygon16, Polygon16, POINTS)
#undef TAV_POLY

#define TAV_POLYPOLY(name, call, P)                                                                    \
    int CEmfForwarder::On##name() {                                                                    \
        const DWORD polys = field<DWORD>(rec_Bytes(), 24), total = field<DWORD>(rec_Bytes(), 28);      \
        const auto* counts = reinterpret_cast<const DWORD*>(rec_Bytes() + 32);                         \
        device_->call(reinterpret_cast<const P*>(rec_Bytes() + 32 + 4 * polys), total, counts, polys); \
        return 0;                                                                                      \
    }
TAV_POLYPOLY(PolyPolyline, PolyPolyline, POINTL)
TAV_POLYPOLY(PolyPolyline16, PolyPolyline16, POINTS)
TAV_POLYPOLY(PolyPolygon, PolyPolygon, POINTL)
TAV_POLYPOLY(PolyPolygon16, PolyPolygon16, POINTS)
#undef TAV_POLYPOLY

int CEmfForwarder::OnPolyDraw() {
    const DWORD n = field<DWORD>(rec_Bytes(), 24);
    // One type byte per point follows the points: with three 8-byte points the types start at 28 +
    // 24 = 52.
    device_->PolyDraw(reinterpret_cast<const POINTL*>(rec_Bytes() + 28), n, rec_Bytes() + 28 + 8 * n);
    return 0;
}

int CEmfForwarder::OnPolyDraw16() {
    const DWORD n = field<DWORD>(rec_Bytes(), 24);
    // Here a point takes 4 bytes, so with three points the types start at 28 + 12 = 40.
    device_->PolyDraw16(reinterpret_cast<const POINTS*>(rec_Bytes() + 28), n, rec_Bytes() + 28 + 4 * n);
    return 0;
}

int CEmfForwarder::OnLineTo() {
    // A line is a polyline of one point from the current position, so it needs no device call of
    // its own.
    device_->PolylineTo(&rec<EMRPOINTREC>().ptl, 1);
    return 0;
}

int CEmfForwarder::OnRectangle() {
    device_->Rectangle(&rec<EMRRECTREC>().rcl);
    return 0;
}

int CEmfForwarder::OnEllipse() {
    device_->Ellipse(&rec<EMRRECTREC>().rcl);
    return 0;
}

int CEmfForwarder::OnRoundRect() {
    const auto& r = rec<EMRROUNDRECT>();
    device_->RoundRect(&r.rclBox, r.szlCorner.cx, r.szlCorner.cy);
    return 0;
}

#define TAV_ARC(name)                                     \
    int CEmfForwarder::On##name() {                       \
        const auto& r = rec<EMRARC>();                    \
        device_->name(&r.rclBox, &r.ptlStart, &r.ptlEnd); \
        return 0;                                         \
    }
// The device methods carry the record names. The two points are passed as stored: they give the
// directions in which the arc starts and ends, and need not lie on the ellipse.
TAV_ARC(Arc)
TAV_ARC(Chord)
TAV_ARC(Pie)
TAV_ARC(ArcTo)
#undef TAV_ARC

int CEmfForwarder::OnAngleArc() {
    const auto& r = rec<EMRANGLEARC>();
    device_->AngleArc(&r.ptlCenter, r.nRadius, r.eStartAngle, r.eSweepAngle);
    return 0;
}

int CEmfForwarder::OnSetPixelV() {
    const auto& r = rec<EMRSETPIXELV>();
    device_->SetPixel(r.ptlPixel.x, r.ptlPixel.y, r.crColor);
    return 0;
}

int CEmfForwarder::OnExtFloodFill() {
    const auto& r = rec<EMREXTFLOODFILL>();
    device_->ExtFloodFill(&r.ptlStart, r.crColor, r.iMode);
    return 0;
}

int CEmfForwarder::OnGradientFill() {
    const DWORD nv = field<DWORD>(rec_Bytes(), 24), nm = field<DWORD>(rec_Bytes(), 28),
                mode = field<DWORD>(rec_Bytes(), 32);
    const auto* v = reinterpret_cast<const TRIVERTEX*>(rec_Bytes() + 36);
    // A vertex takes 16 bytes, so with two of them the mesh starts at 36 + 32 = 68. Its entries
    // are rectangles or triangles depending on the mode, which is why it is passed as plain bytes
    // with a count of entries.
    device_->GradientFill(v, nv, rec_Bytes() + 36 + 16 * nv, nm, mode);
    return 0;
}

#define TAV_VALUE(name, call, T)                              \
    int CEmfForwarder::On##name() {                           \
        device_->call(static_cast<T>(rec<EMRDWORD>().value)); \
        return 0;                                             \
    }
// These settings go to the device alone; the reference context keeps its own values, and measuring
// advances does not need them.
TAV_VALUE(SetBkMode, SetBkMode, int)
TAV_VALUE(SetPolyFillMode, SetPolyFillMode, int)
TAV_VALUE(SetRop2, SetROP2, int)
TAV_VALUE(SetTextAlign, SetTextAlign, UINT)
TAV_VALUE(SetTextColor, SetTextColor, COLORREF)
TAV_VALUE(SetBkColor, SetBkColor, COLORREF)
TAV_VALUE(SetArcDirection, SetArcDirection, int)
#undef TAV_VALUE

int CEmfForwarder::OnSetMiterLimit() {
    device_->SetMiterLimit(rec<EMRSETMITERLIMIT>().eMiterLimit);
    return 0;
}

int CEmfForwarder::OnMoveToEx() {
    // The current position is kept by the device alone. The To records continue from there, and
    // the reference context does not move.
    device_->MoveTo(&rec<EMRPOINTREC>().ptl);
    return 0;
}

#define TAV_PATH(name, call)        \
    int CEmfForwarder::On##name() { \
        device_->call;              \
        return 0;                   \
    }
// The path is built on the device only. In FinishPath the first argument chooses the action: 1
// strokes, 2 fills, 3 does both and 16 clips. For clipping, the second argument is the combine
// mode from the record.
TAV_PATH(BeginPath, BeginPath())
TAV_PATH(EndPath, EndPath())
TAV_PATH(CloseFigure, CloseFigure())
TAV_PATH(AbortPath, AbortPath())
TAV_PATH(FillPath, FinishPath(2, 5))
TAV_PATH(StrokePath, FinishPath(1, 5))
TAV_PATH(StrokeAndFillPath, FinishPath(3, 5))
TAV_PATH(SelectClipPath, FinishPath(16, static_cast<int>(rec<EMRDWORD>().value)))
TAV_PATH(FlattenPath, FlattenPath())
TAV_PATH(WidenPath, WidenPath())
TAV_PATH(SetMetaRgn, SetMetaRgn())
TAV_PATH(IntersectClipRect, IntersectClipRect(&rec<EMRRECTREC>().rcl))
TAV_PATH(ExcludeClipRect, ExcludeClipRect(&rec<EMRRECTREC>().rcl))
TAV_PATH(OffsetClipRgn, OffsetClipRgn(&rec<EMRPOINTREC>().ptl))
#undef TAV_PATH

int CEmfForwarder::OnExtSelectClipRgn() {
    // This record has no bounds, so the size follows the head at 8, the mode is at 12 and the
    // region data starts at 16. A size of 0 means that no region data follows, so the size has to
    // go along with the pointer.
    const DWORD cb = field<DWORD>(rec_Bytes(), 8);
    device_->ExtSelectClipRgn(reinterpret_cast<const RGNDATA*>(rec_Bytes() + 16), cb,
                              field<int>(rec_Bytes(), 12));
    return 0;
}

int CEmfForwarder::OnFillRgn() {
    const DWORD cb = field<DWORD>(rec_Bytes(), 24);
    HGDIOBJ brush = object_At(field<DWORD>(rec_Bytes(), 28));
    // The index may name an empty slot or some other object; the record is then skipped, as the
    // cast below holds only for a brush.
    if (GetObjectType(brush) == OBJ_BRUSH)
        device_->FillRgn(static_cast<HBRUSH>(brush), reinterpret_cast<const RGNDATA*>(rec_Bytes() + 32), cb);
    return 0;
}

int CEmfForwarder::OnFrameRgn() {
    // The layout is that of OnFillRgn with the frame's width and height added at 32 and 36, which
    // moves the region data to 40.
    const DWORD cb = field<DWORD>(rec_Bytes(), 24);
    HGDIOBJ brush = object_At(field<DWORD>(rec_Bytes(), 28));
    if (GetObjectType(brush) == OBJ_BRUSH)
        device_->FrameRgn(static_cast<HBRUSH>(brush), field<LONG>(rec_Bytes(), 32),
                          field<LONG>(rec_Bytes(), 36), reinterpret_cast<const RGNDATA*>(rec_Bytes() + 40),
                          cb);
    return 0;
}

int CEmfForwarder::OnInvertRgn() {
    // No brush index is stored here, so the region data follows the size at once, at 28.
    device_->InvertRgn(reinterpret_cast<const RGNDATA*>(rec_Bytes() + 28), field<DWORD>(rec_Bytes(), 24));
    return 0;
}

int CEmfForwarder::OnPaintRgn() {
    device_->PaintRgn(reinterpret_cast<const RGNDATA*>(rec_Bytes() + 28), field<DWORD>(rec_Bytes(), 24));
    return 0;
}

// Bitmaps.

int CEmfForwarder::OnBitBlt() {
    const auto& b = rec<EMRBITBLT>();
    const RECTL d{b.xDest, b.yDest, add_Long(b.xDest, b.cxDest), add_Long(b.yDest, b.cyDest)};
    // A BitBlt does not scale, so the source takes the destination's size: a source at x 10 with a
    // destination 50 wide ends at 60.
    const RECTL s{b.xSrc, b.ySrc, add_Long(b.xSrc, b.cxDest), add_Long(b.ySrc, b.cyDest)};
    // Zero offsets mean that the record carries no bitmap; the operation then works with brush and
    // destination only.
    if (b.offBmiSrc && b.offBitsSrc)
        device_->StretchDIBits(&d, &s, rec_Bytes() + b.offBitsSrc,
                               source_.get(rec_Bytes(), b.offBmiSrc, b.cbBmiSrc, b.iUsageSrc), b.iUsageSrc,
                               b.dwRop, &b.xformSrc);
    else
        device_->PatBlt(&d, b.dwRop);
    return 0;
}

int CEmfForwarder::OnStretchBlt() {
    const auto& r = rec<EMRSTRETCHBLT>();
    const auto& b = r.blt;
    const RECTL d{b.xDest, b.yDest, add_Long(b.xDest, b.cxDest), add_Long(b.yDest, b.cyDest)};
    // Unlike in OnBitBlt, the source has a size of its own, and the device scales it to the
    // destination.
    const RECTL s{b.xSrc, b.ySrc, add_Long(b.xSrc, r.cxSrc), add_Long(b.ySrc, r.cySrc)};
    if (b.offBmiSrc && b.offBitsSrc)
        device_->StretchDIBits(&d, &s, rec_Bytes() + b.offBitsSrc,
                               source_.get(rec_Bytes(), b.offBmiSrc, b.cbBmiSrc, b.iUsageSrc), b.iUsageSrc,
                               b.dwRop, &b.xformSrc);
    else
        device_->PatBlt(&d, b.dwRop);
    return 0;
}

int CEmfForwarder::OnMaskBlt() {
    const auto& r = rec<EMRMASKBLT>();
    const auto& b = r.blt;
    const RECTL d{b.xDest, b.yDest, add_Long(b.xDest, b.cxDest), add_Long(b.yDest, b.cyDest)};
    const RECTL s{b.xSrc, b.ySrc, add_Long(b.xSrc, b.cxDest), add_Long(b.ySrc, b.cyDest)};
    // Without a source the mask is not looked at either, and the whole rectangle is filled.
    if (!b.offBmiSrc || !b.offBitsSrc) {
        device_->PatBlt(&d, b.dwRop);
        return 0;
    }
    // The mask is optional, and the device is told of its absence by null bits and a null header.
    // It has its own holder, mask_, because the source header from source_ is needed in the same
    // call.
    const bool mask = r.offBmiMask && r.offBitsMask;
    device_->MaskBlt(
        &d, &s, rec_Bytes() + b.offBitsSrc, source_.get(rec_Bytes(), b.offBmiSrc, b.cbBmiSrc, b.iUsageSrc),
        b.iUsageSrc, b.dwRop, &b.xformSrc, b.crBkColorSrc, r.xMask, r.yMask,
        mask ? rec_Bytes() + r.offBitsMask : nullptr,
        mask ? mask_.get(rec_Bytes(), r.offBmiMask, r.cbBmiMask, r.iUsageMask) : nullptr, r.iUsageMask);
    return 0;
}

int CEmfForwarder::OnPlgBlt() {
    const auto& r = rec<EMRPLGBLT>();
    // The target is a parallelogram given by three points, which PatBlt's rectangle cannot
    // express, so a record without a bitmap draws nothing.
    if (!r.offBmiSrc || !r.offBitsSrc) return 0;
    const RECTL s{r.xSrc, r.ySrc, add_Long(r.xSrc, r.cxSrc), add_Long(r.ySrc, r.cySrc)};
    const bool mask = r.offBmiMask && r.offBitsMask;
    device_->PlgBlt(r.aptlDest, &s, rec_Bytes() + r.offBitsSrc,
                    source_.get(rec_Bytes(), r.offBmiSrc, r.cbBmiSrc, r.iUsageSrc), r.iUsageSrc, &r.xformSrc,
                    r.crBkColorSrc, r.xMask, r.yMask, mask ? rec_Bytes() + r.offBitsMask : nullptr,
                    mask ? mask_.get(rec_Bytes(), r.offBmiMask, r.cbBmiMask, r.iUsageMask) : nullptr,
                    r.iUsageMask);
    return 0;
}

int CEmfForwarder::OnSetDIBitsToDevice() {
    const auto& r = rec<EMRSETDIBITSTODEVICE>();
    if (!r.offBmiSrc || !r.offBitsSrc) {
        const RECTL d{r.xDest, r.yDest, add_Long(r.xDest, r.cxSrc), add_Long(r.yDest, r.cySrc)};
        device_->PatBlt(&d, SRCCOPY);
        return 0;
    }
    // The bits hold only the scan lines iStartScan .. iStartScan + cScans - 1: draw the part of the source
    // rectangle that falls in them, as GDI does.
    const BITMAPINFO* info = source_.get(rec_Bytes(), r.offBmiSrc, r.cbBmiSrc, r.iUsageSrc);
    const LONG H = std::abs(info->bmiHeader.biHeight);
    const bool bottomUp = info->bmiHeader.biHeight > 0;
    // The band is cut to the image: with a height of 100 and a start at 90, 30 scan lines become
    // 10. A start beyond the height leaves 0 and the record draws nothing.
    const long long start = r.iStartScan,
                    scans = std::min<long long>(r.cScans, std::max<long long>(0, H - start));
    if (scans <= 0 || r.cxSrc <= 0 || r.cySrc <= 0) return 0;
    // Top-down rows of the whole image that the band and the source rectangle cover.
    const long long bandTop = bottomUp ? H - start - scans : start;
    // A bottom-up image counts scan lines and ySrc from its lower edge, so both are turned into
    // rows from the top. With a height of 100, start 20 and 30 lines the band covers rows 50 to
    // 80; ySrc 0 with cySrc 100 starts at row 0, and the overlap is 50 to 80.
    const long long srcTop = bottomUp ? static_cast<long long>(H) - r.ySrc - r.cySrc : r.ySrc;
    const long long r0 = std::max(bandTop, srcTop), r1 = std::min(bandTop + scans, srcTop + r.cySrc);
    if (r1 <= r0) return 0;
    const DWORD head = emf::get_DibHeaderSize(info, r.iUsageSrc);
    const BYTE* hp = reinterpret_cast<const BYTE*>(info);
    // The header is copied because its height has to change and the one from source_ is read-only
    // here.
    std::vector<BYTE> band(hp, hp + head);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(band.data());
    // The sign keeps the row order of the image. The size field is cleared because it described
    // another height; 0 is valid for uncompressed bits.
    h->biHeight = static_cast<LONG>(bottomUp ? scans : -scans);
    h->biSizeImage = 0;
    // The destination moves by the rows that were cut off: in the example above it runs from yDest
    // + 50 to yDest + 80, while the source rectangle, counted from the top of the band, runs from
    // 0 to 30.
    const RECTL d{r.xDest, static_cast<LONG>(r.yDest + (r0 - srcTop)), add_Long(r.xDest, r.cxSrc),
                  static_cast<LONG>(r.yDest + (r1 - srcTop))};
    const RECTL s{r.xSrc, static_cast<LONG>(r0 - bandTop), add_Long(r.xSrc, r.cxSrc),
                  static_cast<LONG>(r1 - bandTop)};
    device_->StretchDIBits(&d, &s, rec_Bytes() + r.offBitsSrc,
                           reinterpret_cast<const BITMAPINFO*>(band.data()), r.iUsageSrc, SRCCOPY, nullptr);
    return 0;
}

int CEmfForwarder::OnStretchDIBits() {
    const auto& r = rec<EMRSTRETCHDIBITS>();
    const RECTL d{r.xDest, r.yDest, add_Long(r.xDest, r.cxDest), add_Long(r.yDest, r.cyDest)};
    const RECTL s{r.xSrc, r.ySrc, add_Long(r.xSrc, r.cxSrc), add_Long(r.ySrc, r.cySrc)};
    // This record stores no source transform, so the device gets null where the BitBlt family
    // passes one.
    if (r.offBmiSrc && r.offBitsSrc)
        device_->StretchDIBits(&d, &s, rec_Bytes() + r.offBitsSrc,
                               source_.get(rec_Bytes(), r.offBmiSrc, r.cbBmiSrc, r.iUsageSrc), r.iUsageSrc,
                               r.dwRop, nullptr);
    else
        device_->PatBlt(&d, r.dwRop);
    return 0;
}

int CEmfForwarder::OnAlphaBlend() {
    const auto& r = rec<EMRALPHABLEND>();
    const auto& b = r.blt;
    if (!b.offBmiSrc || !b.offBitsSrc) return 0;
    const RECTL d{b.xDest, b.yDest, add_Long(b.xDest, b.cxDest), add_Long(b.yDest, b.cyDest)};
    const RECTL s{b.xSrc, b.ySrc, add_Long(b.xSrc, r.cxSrc), add_Long(b.ySrc, r.cySrc)};
    BLENDFUNCTION blend;
    // In this record the raster operation field holds the four bytes of the blend function, so
    // they are copied over as they are and not converted.
    std::memcpy(&blend, &b.dwRop, sizeof(blend));
    device_->AlphaBlend(&d, &s, rec_Bytes() + b.offBitsSrc,
                        source_.get(rec_Bytes(), b.offBmiSrc, b.cbBmiSrc, b.iUsageSrc), b.iUsageSrc, blend,
                        &b.xformSrc, b.crBkColorSrc);
    return 0;
}

int CEmfForwarder::OnTransparentBlt() {
    const auto& r = rec<EMRTRANSPARENTBLT>();
    const auto& b = r.blt;
    if (!b.offBmiSrc || !b.offBitsSrc) return 0;
    const RECTL d{b.xDest, b.yDest, add_Long(b.xDest, b.cxDest), add_Long(b.yDest, b.cyDest)};
    const RECTL s{b.xSrc, b.ySrc, add_Long(b.xSrc, r.cxSrc), add_Long(b.ySrc, r.cySrc)};
    // The field named dwRop holds the transparent colour in this record, and the device takes it
    // in that place.
    device_->TransparentBlt(&d, &s, rec_Bytes() + b.offBitsSrc,
                            source_.get(rec_Bytes(), b.offBmiSrc, b.cbBmiSrc, b.iUsageSrc), b.iUsageSrc,
                            b.dwRop, &b.xformSrc, b.crBkColorSrc);
    return 0;
}

// Text.

void CEmfForwarder::text(const EMRTEXT& t, bool wide, UINT options, float xs, float ys) {
    if (t.nChars == 0) {
        // Still paints the opaque rectangle.
        device_->ExtTextOut(t.ptlReference.x, t.ptlReference.y, options, &t.rcl, nullptr, 0, nullptr, xs, ys);
        return;
    }
    const UINT n = t.nChars;
    std::u16string str;
    if (wide) {
        str.resize(n);
        std::memcpy(str.data(), rec_Bytes() + t.offString, n * 2);
    } else {
        str = ansi(rec_Bytes() + t.offString, n);
    }
    std::vector<INT> adv(n, 0);
    // An offset of 0 means that no advances are stored, so they are measured with the font that
    // OnSelectObject left on the reference context.
    if (t.offDx == 0) {
        MeasureAdvances(hdc_, str.data(), n, adv.data());
    } else {
        // With ETO_PDY the array holds x and y advances in pairs; the device takes the x ones.
        const bool pdy = (options & ETO_PDY) != 0;
        // With pairs the x advances are 8 bytes apart, so for three characters they lie at offDx,
        // offDx + 8 and offDx + 16; without pairs the step is 4.
        for (UINT i = 0; i < n; ++i)
            adv[i] = field<INT>(rec_Bytes(), t.offDx + (pdy ? 8 : 4) * i);
        // A stored last advance of 0 would give the final character no width, so its own measured
        // width is used. If measuring fails it stays 0.
        if (adv[n - 1] == 0) {
            INT last = 0;
            MeasureAdvances(hdc_, str.data() + n - 1, 1, &last);
            adv[n - 1] = last;
        }
    }
    device_->ExtTextOut(t.ptlReference.x, t.ptlReference.y, options, &t.rcl, str.data(), n, adv.data(), xs,
                        ys);
}

int CEmfForwarder::OnExtTextOutW() {
    const auto& r = rec<EMREXTTEXTOUTW>();
    // The scale factors in the record count only in compatible graphics mode; in advanced mode the
    // world transform does the scaling, and 1 is passed.
    const bool compatible = r.iGraphicsMode == GM_COMPATIBLE;
    text(r.emrtext, true, r.emrtext.fOptions, compatible ? r.exScale : 1.0f, compatible ? r.eyScale : 1.0f);
    return 0;
}

int CEmfForwarder::OnExtTextOutA() {
    const auto& r = rec<EMREXTTEXTOUTA>();
    const bool compatible = r.iGraphicsMode == GM_COMPATIBLE;
    text(r.emrtext, false, r.emrtext.fOptions, compatible ? r.exScale : 1.0f, compatible ? r.eyScale : 1.0f);
    return 0;
}

int CEmfForwarder::OnPolyTextOutW() {
    const auto& r = rec<EMRPOLYTEXTOUTW>();
    const bool compatible = r.iGraphicsMode == GM_COMPATIBLE;
    for (LONG i = 0; i < r.cStrings; ++i) {
        // The fixed part takes 40 bytes and each string description another 40, so the third one
        // starts at 120. The texts themselves lie elsewhere in the record, at the offsets given
        // there.
        const auto t = field<EMRTEXT>(rec_Bytes(), 40 + 40 * static_cast<size_t>(i));
        text(t, true, t.fOptions, compatible ? r.exScale : 1.0f, compatible ? r.eyScale : 1.0f);
    }
    return 0;
}

int CEmfForwarder::OnPolyTextOutA() {
    const auto& r = rec<EMRPOLYTEXTOUTA>();
    const bool compatible = r.iGraphicsMode == GM_COMPATIBLE;
    for (LONG i = 0; i < r.cStrings; ++i) {
        const auto t = field<EMRTEXT>(rec_Bytes(), 40 + 40 * static_cast<size_t>(i));
        text(t, false, t.fOptions, compatible ? r.exScale : 1.0f, compatible ? r.eyScale : 1.0f);
    }
    return 0;
}

int CEmfForwarder::OnSmallTextOut() {
    const auto& r = rec<EMRSMALLTEXTOUT>();
    // Unlike the larger text records, an empty one draws nothing at all, not even a background
    // rectangle.
    if (r.cChars == 0) return 0;
    const UINT n = r.cChars;
    std::u16string str;
    RECTL rect{0, 0, 0, 0};
    UINT options = r.fuOptions;
    // The flags tell the layout, as GDI reads it: a rectangle follows unless ETO_NO_RECT, and the text is
    // 8-bit with ETO_SMALL_CHARS, UTF-16 otherwise.
    size_t at = EMRSMALLTEXTOUT_FIXED;
    // Without a stored rectangle, rect stays all zero and the text follows the fixed part
    // directly; otherwise the text starts 16 bytes later.
    if (!(r.fuOptions & ETO_NO_RECT)) {
        rect = field<RECTL>(rec_Bytes(), at);
        at += 16;
    }
    if (r.fuOptions & ETO_SMALL_CHARS) {
        str = ansi(rec_Bytes() + at, n);
    } else {
        str.resize(n);
        std::memcpy(str.data(), rec_Bytes() + at, n * 2);
    }
    std::vector<INT> adv(n, 0);
    // This record has no room for advances, so they are measured every time.
    MeasureAdvances(hdc_, str.data(), n, adv.data());
    const bool compatible = r.iGraphicsMode == GM_COMPATIBLE;
    device_->ExtTextOut(r.x, r.y, options, &rect, str.data(), n, adv.data(), compatible ? r.exScale : 1.0f,
                        compatible ? r.eyScale : 1.0f);
    return 0;
}
