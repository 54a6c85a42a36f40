/*
 * Creates the GDI font and reads its PostScript name and text metrics through a screen device
 * context.
 */
#include "TavCore/postscript/CPsFont.h"

#include "TavCore/postscript/Type3Font.h"
#include "platform/gdi/gdi.h"

namespace TavGraph {

bool CPsFont::Create(const char16_t* face, int h, int s, COLORREF c, int o, int v) {
    value_ = v;
    const bool made = CWinFont::Create(face, h, s, c, 0);
    orientation = o;
    if (!made || !handle()) return false;
    HDC screen = GetDC(nullptr);
    HGDIOBJ old = SelectObject(screen, handle());
    TEXTMETRICW tm{};
    GetTextMetricsW(screen, &tm);
    // If height is the em height, this equals the font's ascent: 100 with internal leading 20 and
    // descent 25 gives 95.
    ascent_ = tm.tmInternalLeading + height - tm.tmDescent;
    lineHeight_ = tm.tmHeight + tm.tmExternalLeading;
    underline_ = tm.tmUnderlined != 0;
    if (underline_) {
        OUTLINETEXTMETRICW otm{};
        // When this fails, position and thickness stay as they were.
        if (GetOutlineTextMetricsW(screen, sizeof otm, &otm)) {
            underlinePosition_ = otm.otmsUnderscorePosition;
            underlineThickness_ = otm.otmsUnderscoreSize;
        }
    }
    name_ = ps_FontName(screen);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return !name_.empty();
}

}  // namespace TavGraph
