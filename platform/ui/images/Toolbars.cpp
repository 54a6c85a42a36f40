/*
 * Matches a toolbar's command ids with cells cut from its strips, giving one bundle per button
 * with a bitmap from each strip that reaches it.
 */
#include "platform/ui/images/Toolbars.h"

#include "platform/resources/resources.h"
#include "platform/resources/toolbars.h"
#include "platform/ui/images/Png.h"

namespace ui {

std::vector<std::pair<int, wxBitmapBundle>> load_ToolbarImages(HMODULE module, int toolbarId) {
    std::vector<std::pair<int, wxBitmapBundle>> out;
    const res::Toolbar* toolbar = res::find_Toolbar(module, toolbarId);
    if (!toolbar || toolbar->cx <= 0 || toolbar->cy <= 0) return out;
    std::vector<wxImage> strips;
    for (const auto* entry : res::find_Variants(module, MAKEINTRESOURCEW(toolbarId), RT_BITMAP))
        if (wxImage strip = detail::decode_Png(*entry); strip.IsOk()) strips.push_back(std::move(strip));
    // Counts buttons, not table positions: in 9101, 0, 9102 the separator takes no cell, so 9102
    // has index 1.
    int index = 0;
    for (int command : toolbar->ids) {
        if (command == 0) continue;  // a separator has no image
        wxVector<wxBitmap> sizes;
        for (const auto& strip : strips) {
            const int height = strip.GetHeight();
            // Cells scale with the strip's height: a 16 by 16 button in a strip 32 high is 32
            // wide, so index 1 starts at 32.
            const int width = toolbar->cx * height / toolbar->cy;
            if (width <= 0 || (index + 1) * width > strip.GetWidth()) continue;
            sizes.push_back(wxBitmap(strip.GetSubImage(wxRect(index * width, 0, width, height))));
        }
        out.emplace_back(command, sizes.empty() ? wxBitmapBundle() : wxBitmapBundle::FromBitmaps(sizes));
        ++index;
    }
    return out;
}

}  // namespace ui
