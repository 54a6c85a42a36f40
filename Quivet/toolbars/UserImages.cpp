/*
 * Loads a BMP strip, cuts it into squares as wide as the strip is high, and hands them out by
 * index as bitmaps of one size. Each load first drops the images of the one before, so after a
 * failed load image() answers an invalid bitmap for every index.
 */
#include "Quivet/toolbars/UserImages.h"

#include <wx/image.h>

#include <filesystem>

namespace quivet {

namespace {

// The strips' background, drawn as transparent.
constexpr unsigned char kUserImageBackground = 192;

}  // namespace

bool UserImages::load(const std::string& path, const wxSize& size) {
    images_.clear();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    wxImage strip;
    if (!strip.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_BMP) || !strip.IsOk()) return false;
    const int side = strip.GetHeight();
    if (side <= 0 || strip.GetWidth() < side) return false;
    if (!strip.HasAlpha())
        strip.SetMaskColour(kUserImageBackground, kUserImageBackground, kUserImageBackground);
    // Only whole squares count: a strip 50 wide and 16 high gives images at 0, 16 and 32, and its
    // last 2 columns are dropped.
    for (int left = 0; left + side <= strip.GetWidth(); left += side) {
        wxImage picture = strip.GetSubImage(wxRect(left, 0, side, side));
        if (side > size.x || side > size.y)
            picture.Rescale(size.x, size.y, wxIMAGE_QUALITY_HIGH);
        else
            picture.Resize(size, wxPoint((size.x - side) / 2, (size.y - side) / 2));
        if (!picture.HasAlpha()) picture.InitAlpha();
        images_.emplace_back(picture);
    }
    return !images_.empty();
}

wxBitmap UserImages::image(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= images_.size()) return wxBitmap();
    return images_[static_cast<size_t>(index)];
}

}  // namespace quivet
