// A drawing for cross-checks with other metafile programs: shapes, pens, brushes and text that every EMF
// reader supports.
#pragma once

#include <string>

#include "platform/gdi/gdi.h"

namespace tavtest {

// Draws one fixed picture with a pen and brush of each kind, then puts the device context's first
// pen, brush and font back; background mode, text colour and text alignment stay as set here.
inline void draw_Shapes(HDC dc) {
    HPEN thick = CreatePen(PS_SOLID, 3, RGB(0, 120, 0));
    HPEN thin = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH yellow = CreateSolidBrush(RGB(250, 200, 60));
    HBRUSH blue = CreateSolidBrush(RGB(70, 120, 210));
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldPen = SelectObject(dc, thick), oldBrush = SelectObject(dc, yellow);
    Rectangle(dc, 10, 10, 100, 70);
    RoundRect(dc, 110, 10, 200, 70, 24, 24);
    // The objects returned here are this function's own, so only the first two, kept above, need
    // restoring.
    SelectObject(dc, blue);
    SelectObject(dc, thin);
    Ellipse(dc, 210, 10, 310, 70);
    POINT triangle[3] = {{20, 150}, {60, 85}, {100, 150}};
    Polygon(dc, triangle, 3);
    POINT curve[4] = {{120, 150}, {160, 80}, {220, 190}, {300, 110}};
    PolyBezier(dc, curve, 4);
    SelectObject(dc, thick);
    POINT zigzag[5] = {{20, 170}, {50, 200}, {80, 170}, {110, 200}, {140, 170}};
    Polyline(dc, zigzag, 5);
    LOGFONTW lf{};
    lf.lfHeight = -18;
    const std::u16string face = u"Liberation Sans";
    // Copies no terminator; the zeroed structure supplies it after the 15 characters.
    std::copy(face.begin(), face.end(), lf.lfFaceName);
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(120, 0, 0));
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    TextOutW(dc, 170, 190, u"Ahnentafel", 10);
    // The old objects go back first, because GDI objects must not be deleted while a device
    // context still has them selected.
    SelectObject(dc, oldFont);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    for (HGDIOBJ o : {static_cast<HGDIOBJ>(thick), static_cast<HGDIOBJ>(thin), static_cast<HGDIOBJ>(yellow),
                      static_cast<HGDIOBJ>(blue), static_cast<HGDIOBJ>(font)})
        DeleteObject(o);
}

}  // namespace tavtest
