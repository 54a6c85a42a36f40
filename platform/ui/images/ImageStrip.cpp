/*
 * Decodes a bitmap resource's first variant, marks one colour as its mask, and returns it whole or
 * cut into equal columns.
 */
#include "platform/ui/images/ImageStrip.h"

#include "platform/resources/resources.h"
#include "platform/ui/images/Png.h"

namespace ui {

namespace {

wxImage masked_Image(HMODULE module, int bitmapId, COLORREF transparent) {
    const auto variants = res::find_Variants(module, MAKEINTRESOURCEW(bitmapId), RT_BITMAP);
    if (variants.empty()) return wxImage();
    wxImage image = detail::decode_Png(*variants.front());
    if (image.IsOk())
        image.SetMaskColour(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
    return image;
}

}  // namespace

wxBitmap load_MaskedBitmap(HMODULE module, int bitmapId, COLORREF transparent) {
    const wxImage image = masked_Image(module, bitmapId, transparent);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}

std::vector<wxBitmap> load_ImageStrip(HMODULE module, int bitmapId, int width, COLORREF transparent) {
    std::vector<wxBitmap> images;
    // A width of zero would never advance the loop below.
    if (width <= 0) return images;
    const wxImage strip = masked_Image(module, bitmapId, transparent);
    if (!strip.IsOk()) return images;
    // GetSubImage carries the strip's mask into each piece. A 48 pixel strip cut at 20 gives
    // pieces at 0 and 20; one at 40 would end at 60 and is dropped.
    for (int left = 0; left + width <= strip.GetWidth(); left += width)
        images.emplace_back(strip.GetSubImage(wxRect(left, 0, width, strip.GetHeight())));
    return images;
}

}  // namespace ui
