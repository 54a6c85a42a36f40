// The drawing surface of a chart's export as web pages: draws each page into a memory bitmap and, at the
// page's end, saves the bitmap (smoothed down to the page size when the settings say so) as the page's
// picture.
#pragma once

#include <string>

#include "Pixelon/pixels/IImage.h"
#include "TavCore/canvas/CDCCanvas.h"
#include "platform/com/ComPtr.h"

namespace core {

class CImageMapSettings;
class CImageMapTile;

class CImageMapCanvas final : public TavGraph::CDCCanvas {
public:
    // Draws on the memory context, into a bitmap of the settings' drawing size compatible with the screen
    // context. The contexts, settings and tile stay the caller's.
    CImageMapCanvas(HDC memory, HDC screen, const CImageMapSettings& settings, CImageMapTile& tile,
                    std::u16string destination);
    ~CImageMapCanvas() override;

    // False when the bitmap or the picture could not be made.
    bool is_Ready() const { return bitmap_ && previous_ && picture_; }

    // A white page.
    bool StartPage(int page) override;
    // Saves the page's picture; false when it cannot be written.
    bool EndPage() override;

private:
    HDC memory_;
    const CImageMapSettings& settings_;
    CImageMapTile& tile_;
    std::u16string destination_;
    SIZE size_{};
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    ComPtr<IImage> picture_;
    int page_ = 0;
};

}  // namespace core
