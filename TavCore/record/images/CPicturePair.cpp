/*
 * Lays out two pictures as one and forwards measuring and drawing to them. The public size and
 * draw methods each pick a matching pair of part methods and hand them to measure and paint, which
 * hold the shared logic. Both first ask single_Part whether the pair is really one picture, and
 * then pass the call straight through. Otherwise measure adds up the scaled parts, while paint
 * divides the given rectangle between them.
 */
#include "TavCore/record/images/CPicturePair.h"

#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/syscolor.h"
#include "platform/text/text.h"

namespace {

// Only S_OK counts as empty, so a part that answers with any failure code is treated as having a
// picture.
bool has_Picture(IDisplayImage* part) {
    return part && part->is_Empty() != S_OK;
}

// Fills the rectangle with the light 3D colour: an opaque empty text covers it.
void fill_Light(HDC dc, const RECT& rect) {
    SetBkColor(dc, GetSysColor(COLOR_3DLIGHT));
    ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, u"", 0, nullptr);
}

struct Placement {
    RECT first;
    RECT second;
};

// The axis the parts follow one another on (across when side by side, down when stacked) and the cross axis.
struct Axis {
    LONG RECT::*start;
    LONG RECT::*end;
    LONG RECT::*crossStart;
    LONG RECT::*crossEnd;
};

// Member pointers let place work for both layouts: kDown swaps the roles of the horizontal and
// vertical edges.
constexpr Axis kAcross{&RECT::left, &RECT::right, &RECT::top, &RECT::bottom};
constexpr Axis kDown{&RECT::top, &RECT::bottom, &RECT::left, &RECT::right};

// Each part takes its share of the length along the axis, the first from the start, the second up to the
// end; across it takes its cross side scaled to the longer cross side, centred.
Placement place(const RECT& r, const Axis& axis, int along1, int cross1, int along2, int cross2) {
    const int length = r.*axis.end - r.*axis.start;
    const int crossLength = r.*axis.crossEnd - r.*axis.crossStart;
    const int longest = std::max(cross1, cross2);
    auto centre = [&](RECT& part, int side) {
        const int size = MulDiv(crossLength, side, longest);
        part.*axis.crossStart = (r.*axis.crossStart + r.*axis.crossEnd - size) >> 1;
        part.*axis.crossEnd = part.*axis.crossStart + size;
    };
    Placement p{};
    p.first.*axis.start = r.*axis.start;
    p.first.*axis.end = r.*axis.start + MulDiv(length, along1, along1 + along2);
    centre(p.first, cross1);
    p.second.*axis.end = r.*axis.end;
    // Counted back from the far end, so the outer edge stays exact however MulDiv rounds the
    // share.
    p.second.*axis.start = r.*axis.end - MulDiv(length, along2, along1 + along2);
    centre(p.second, cross2);
    return p;
}

// The pair's length along the axis when both parts are scaled to the longer cross side.
void measure_Along(int along1, int cross1, int along2, int cross2, int& along, int& cross) {
    cross = std::max(cross1, cross2);
    along = MulDiv(cross, along2, cross2) + MulDiv(cross, along1, cross1);
}

}  // namespace

CPicturePair::CPicturePair(IDisplayImage* first, IDisplayImage* second, bool sideBySide)
    : first_(first), second_(second), sideBySide_(sideBySide) {}

CPicturePair::~CPicturePair() = default;

// A null result has two meanings, which the flag tells apart: true when both parts have a picture,
// false when neither has.
IDisplayImage* CPicturePair::single_Part(bool& both) {
    const bool first = has_Picture(first_.Get());
    const bool second = has_Picture(second_.Get());
    both = first && second;
    if (first && !second) return first_.Get();
    if (second && !first) return second_.Get();
    return nullptr;
}

HRESULT CPicturePair::is_Empty() {
    // E_FAIL is the answer "not empty" here, not an error.
    return has_Picture(first_.Get()) || has_Picture(second_.Get()) ? E_FAIL : S_OK;
}

HRESULT CPicturePair::get_Path(BSTR* path) {
    if (path) *path = nullptr;
    return E_NOTIMPL;
}

HRESULT CPicturePair::get_FileName(BSTR* name) {
    return get_Path(name);
}

HRESULT CPicturePair::get_Rows(void** rows) {
    if (rows) *rows = nullptr;
    return E_NOTIMPL;
}

HRESULT CPicturePair::get_Data(void** rows) {
    return get_Rows(rows);
}

HRESULT CPicturePair::measure(Measure size, int* width, int* height) {
    if (!width || !height) return E_INVALIDARG;
    *width = *height = 0;
    bool both = false;
    if (IDisplayImage* single = single_Part(both)) return (single->*size)(width, height);
    if (!both) return E_FAIL;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    HRESULT hr = (first_.Get()->*size)(&w1, &h1);
    if (SUCCEEDED(hr)) hr = (second_.Get()->*size)(&w2, &h2);
    if (FAILED(hr)) return hr;
    // Stacked, the heights run along the axis and the widths across it, so the arguments and the
    // results are swapped together.
    if (sideBySide_)
        measure_Along(w1, h1, w2, h2, *width, *height);
    else
        measure_Along(h1, w1, h2, w2, *height, *width);
    return S_OK;
}

HRESULT CPicturePair::paint(Measure size, Draw drawing, HDC dc, const RECT* bounds) {
    if (!bounds) return E_INVALIDARG;
    bool both = false;
    if (IDisplayImage* single = single_Part(both)) return (single->*drawing)(dc, bounds);
    if (!both) return E_FAIL;
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    (first_.Get()->*size)(&w1, &h1);
    (second_.Get()->*size)(&w2, &h2);
    const Placement parts =
        sideBySide_ ? place(*bounds, kAcross, w1, h1, w2, h2) : place(*bounds, kDown, h1, w1, h2, w2);
    // A part that fails does not stop the other, and the pair reports S_OK even when both fail; a
    // single part's own result is returned above.
    if (FAILED((first_.Get()->*drawing)(dc, &parts.first))) fill_Light(dc, parts.first);
    if (FAILED((second_.Get()->*drawing)(dc, &parts.second))) fill_Light(dc, parts.second);
    return S_OK;
}

HRESULT CPicturePair::get_Size(int* width, int* height) {
    // The pointer names a virtual method, so each part answers with its own override, and a part
    // may itself be a pair.
    return measure(&IDisplayImage::get_Size, width, height);
}

HRESULT CPicturePair::draw(HDC dc, const RECT* bounds) {
    return paint(&IDisplayImage::get_Size, &IDisplayImage::draw, dc, bounds);
}

HRESULT CPicturePair::get_Dimensions(int* width, int* height) {
    return measure(&IDisplayImage::get_Dimensions, width, height);
}

HRESULT CPicturePair::draw_Scaled(HDC dc, const RECT* bounds) {
    return paint(&IDisplayImage::get_Dimensions, &IDisplayImage::draw_Scaled, dc, bounds);
}

HRESULT CPicturePair::release_Image() {
    // Nothing is passed on to the parts; the pair goes on holding them.
    return S_OK;
}

HRESULT CPicturePair::get_String(const char16_t** text) {
    if (text) *text = nullptr;
    return E_NOTIMPL;
}

// The first picture goes left or on top, the second right or below.
HRESULT create_PicturePair(IDisplayImage* first, IDisplayImage* second, bool sideBySide,
                           IDisplayImage** out) {
    return com::create_object<CPicturePair, com::FailureAs<E_INVALIDARG>>(out, first, second, sideBySide);
}
