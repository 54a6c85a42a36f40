/*
 * Builds a bundle whose default size is the requested one, from standard art or from a module's
 * PNG variants. The resource path decodes the variants, keeps those at least as wide as requested,
 * and adds a scaled square when none fits exactly.
 */
#include "platform/ui/images/Icons.h"

#include <wx/artprov.h>

#include <array>
#include <vector>

#include "platform/gdi/metrics.h"
#include "platform/resources/resources.h"
#include "platform/ui/images/Png.h"

namespace ui {

namespace {

struct StandardIcon {
    int id;
    const char* art;
};

constexpr std::array kStandardIcons{StandardIcon{IDI_APPLICATION, wxART_EXECUTABLE_FILE},
                                    StandardIcon{IDI_HAND, wxART_ERROR},
                                    StandardIcon{IDI_QUESTION, wxART_QUESTION},
                                    StandardIcon{IDI_EXCLAMATION, wxART_WARNING},
                                    StandardIcon{IDI_ASTERISK, wxART_INFORMATION},
                                    StandardIcon{IDI_WINLOGO, wxART_EXECUTABLE_FILE},
                                    StandardIcon{IDI_SHIELD, wxART_WARNING}};

wxBitmapBundle standard_Icon(int id, int size) {
    for (const auto& icon : kStandardIcons)
        if (icon.id == id)
            return wxArtProvider::GetBitmapBundle(icon.art, wxART_MESSAGE_BOX, wxSize(size, size));
    return {};
}

}  // namespace

wxBitmapBundle LoadIcon(HMODULE module, int id, int size) {
    if (size <= 0) size = GetSystemMetrics(SM_CXICON);
    // The standard ids are contiguous, so a range test is enough; with a null module they never
    // reach the resource lookup.
    if (!module && id >= IDI_APPLICATION && id <= IDI_SHIELD) return standard_Icon(id, size);
    // Variants come smallest first.
    const auto variants = res::find_Variants(module, MAKEINTRESOURCEW(id), RT_ICON);
    std::vector<wxImage> images;
    for (const auto* entry : variants)
        if (wxImage image = detail::decode_Png(*entry); image.IsOk()) images.push_back(std::move(image));
    if (images.empty()) return {};
    wxVector<wxBitmap> bitmaps;
    const wxImage* source = &images.back();
    // With variants of 16 and 32 pixels, a size of 24 skips the 16, keeps the 32 and scales it to
    // 24; a size of 48 keeps none and enlarges the 32, the initial source.
    for (const auto& image : images) {
        if (image.GetWidth() < size) continue;
        if (bitmaps.empty()) source = &image;  // the next larger variant
        bitmaps.push_back(wxBitmap(image));
    }
    if (bitmaps.empty() || bitmaps.front().GetWidth() != size || bitmaps.front().GetHeight() != size)
        bitmaps.insert(bitmaps.begin(), wxBitmap(source->Scale(size, size, wxIMAGE_QUALITY_HIGH)));
    // The bundle takes its default size from its smallest bitmap.
    return wxBitmapBundle::FromBitmaps(bitmaps);
}

}  // namespace ui
