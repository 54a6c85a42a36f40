// Draws an office document as an embedded document item: its first page (LibreOffice converts the document to
// PDF, the PDF page handler draws it) in its own proportions, centred on a hatched ground, white under the
// page and framed in black, with the icon of the document's type in the top-left corner.
#pragma once

#include <string>

#include "Pixelon/codecs/documents/ViewHandlers.h"

namespace pixelon {

class COleDocumentHandler final : public IViewHandler {
public:
    // E_FAIL when the document cannot be converted or its page has no size.
    HRESULT open(const char16_t* path) override;
    HRESULT draw(HDC dc, const RECT& rect) override;
    // The page's proportions fitted into half the screen.
    HRESULT get_Size(int* width, int* height) override;

    // The rectangle of the page's proportions inside the target, centred.
    RECT item_Rect(const RECT& target) const;

private:
    CPdfPageHandler page_;
    // The page's extent, in points.
    double extentWidth_ = 0, extentHeight_ = 0;
    // The desktop's icon of the document's type; empty when the icon theme has none.
    std::u16string icon_;
};

// The side of the type's icon in pixels.
inline constexpr int kDocumentIconSize = 32;

// The hatch colour of the ground around the page.
inline constexpr COLORREF kDocumentHatchColour = 0xC0C0C0;

}  // namespace pixelon
