// The user images: pictures the user keeps in "UserImages.bmp" in the current folder, a strip of square
// images side by side, which buttons of the user toolbars may show in place of their command's image.
#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <string>
#include <vector>

namespace quivet {

inline constexpr const char* kUserImagesFile = "UserImages.bmp";

class UserImages {
public:
    // Reads the strip and cuts it into images of its height, each placed in the middle of an image of
    // `size`. False, with no images, when the file is missing or cannot be read.
    bool load(const std::string& path, const wxSize& size);
    size_t count() const { return images_.size(); }
    // The image at the index; !IsOk() outside the strip.
    wxBitmap image(int index) const;

private:
    std::vector<wxBitmap> images_;
};

}  // namespace quivet
