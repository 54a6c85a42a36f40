// A font as the charts describe it: face, height, style bits and colour. Descriptions compare by face without
// regard to case, then height, style bits and colour.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace TavGraph {

struct CFontSpec {
    std::u16string face;
    int height = 0;
    int style = 0;
    COLORREF color = 0;
};

// <0, 0 or >0 in the order above.
int compare_Fonts(const CFontSpec& a, const CFontSpec& b);

}  // namespace TavGraph
