#include "platform/ui/images/ImageStrip.h"

#include "platform/resources/resources.h"
#include "platform/ui/images/Png.h"

namespace ui {

std::vector<wxBitmap> load_ImageStrip(HMODULE module, int bitmapId, int width, COLORREF transparent) {
    std::vector<wxBitmap> images;
    if (width <= 0) return images;
    const auto variants = res::find_Variants(module, MAKEINTRESOURCEW(bitmapId), RT_BITMAP);
    if (variants.empty()) return images;
    wxImage strip = detail::decode_Png(*variants.front());
    if (!strip.IsOk()) return images;
    strip.SetMaskColour(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
    for (int left = 0; left + width <= strip.GetWidth(); left += width)
        images.emplace_back(strip.GetSubImage(wxRect(left, 0, width, strip.GetHeight())));
    return images;
}

}  // namespace ui
