// The export filter of ".zip": the picture as a PNG file and a web page that shows it, packed in one ZIP
// archive. Its row writer writes the PNG entry while the rows come and adds the page when it closes.
#pragma once

#include <string>

#include "Pixelon/filters/IImageFilter.h"

namespace pixelon {

// The names of the two entries.
inline constexpr char16_t kZipPictureName[] = u"picture.png";
inline constexpr char16_t kZipPageName[] = u"index.html";

// A new ZIP export filter with one reference; null and E_INVALIDARG when it cannot be made.
HRESULT create_ZipPageFilter(IImageFilter** out);

// The page that shows the picture of the given size.
std::string zip_PageText(int width, int height);

}  // namespace pixelon
