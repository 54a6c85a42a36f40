// The font kind of the PostScript surfaces: a GDI font that also knows its PostScript name and the metrics
// the text operators place text by.
#pragma once

#include <string>

#include "TavCore/canvas/Resources.h"

namespace TavGraph {

class CPsFont final : public CWinFont {
public:
    // The GDI font is made upright; the orientation stays in the description for the text operators. True
    // when the font has a PostScript name (an outline font).
    bool Create(const char16_t* face, int height, int style, COLORREF color, int orientation, int value = 0);

    const std::string& ps_Name() const { return name_; }
    // From the top of a text box to the baseline.
    int ascent() const { return ascent_; }
    int line_Height() const { return lineHeight_; }
    bool underlined() const { return underline_; }
    int underline_Position() const { return underlinePosition_; }
    int underline_Thickness() const { return underlineThickness_; }
    int value() const { return value_; }

private:
    std::string name_;
    int ascent_ = 0;
    int lineHeight_ = 0;
    bool underline_ = false;
    int underlinePosition_ = 0;
    int underlineThickness_ = 0;
    int value_ = 0;
};

}  // namespace TavGraph
