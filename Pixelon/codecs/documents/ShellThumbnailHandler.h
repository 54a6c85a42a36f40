// Draws the desktop's kind of thumbnail of a web page or a picture: pictures through the image codecs, web
// pages as their first page through LibreOffice's conversion. The thumbnail keeps the file's proportions
// inside the size asked for and is kept until another size is asked for.
#pragma once

#include <string>
#include <vector>

#include "Pixelon/codecs/documents/ViewHandlers.h"
#include "platform/win/types.h"

namespace pixelon {

// A thumbnail as a 24-bit bottom-up DIB (rows of blue, green, red, each padded to 4 bytes).
struct Thumbnail {
    int width = 0, height = 0;
    std::vector<BYTE> bits;
};

// The thumbnail of the file inside width × height, its proportions kept (a picture is never enlarged);
// E_FAIL when the file cannot be drawn.
HRESULT make_Thumbnail(const std::u16string& path, int width, int height, Thumbnail* thumbnail);

class CShellThumbnailHandler final : public IViewHandler {
public:
    // Fails only for a path without a file name; a file that cannot be drawn still opens.
    HRESULT open(const char16_t* path) override;
    // Copies the thumbnail of the rectangle's size to its top-left corner; E_FAIL without one.
    HRESULT draw(HDC dc, const RECT& rect) override;
    // A square of an eighth of the screen's smaller side.
    HRESULT get_Size(int* width, int* height) override;

    // How many thumbnails were made since the file was opened.
    int thumbnails_Made() const { return made_; }

private:
    std::u16string path_;
    Thumbnail thumbnail_;
    int askedWidth_ = 0, askedHeight_ = 0;
    int made_ = 0;
};

}  // namespace pixelon
