/*
 * Renders the image registered for a command into a GDI icon and keeps the result for the life of
 * the process. A request takes the lock, looks in the map, and on a miss fetches the bitmap at the
 * menu size, copies its pixels into a 32-bit section and builds an icon from that and a blank
 * mask. Failure at any step gives null and frees the bitmaps made so far.
 */
#include "TavDlgX/menus/CommandIcon.h"

#include <wx/image.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/ui/images/CommandImages.h"

namespace tavdlgx {

namespace {

HICON make_Icon(UINT command) {
    const wxBitmapBundle image = ui::CommandImages::instance().find(static_cast<int>(command));
    if (!image.IsOk()) return nullptr;
    wxImage pixels = image.GetBitmap(wxSize(kMenuImageSize, kMenuImageSize)).ConvertToImage();
    if (!pixels.IsOk()) return nullptr;
    // A masked image's mask becomes its alpha.
    if (!pixels.HasAlpha()) pixels.InitAlpha();
    const int width = pixels.GetWidth(), height = pixels.GetHeight();
    // A top-down 32-bit section with straight alpha; the mask stays clear (the alpha decides).
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP colour = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!colour || !bits) {
        if (colour) DeleteObject(colour);
        return nullptr;
    }
    auto* out = static_cast<std::uint32_t*>(bits);
    const unsigned char* rgb = pixels.GetData();
    const unsigned char* alpha = pixels.GetAlpha();
    for (int i = 0; i < width * height; ++i) {
        const std::uint32_t a = alpha ? alpha[i] : 0xFF;
        out[i] = (a << 24) | (std::uint32_t(rgb[3 * i]) << 16) | (std::uint32_t(rgb[3 * i + 1]) << 8) |
                 rgb[3 * i + 2];
    }
    // Rows of a one-bit bitmap are padded to 16 bits: a width of 16 gives 31 / 16 * 2 = 2 bytes a
    // row, a width of 17 gives 4.
    const std::vector<BYTE> clear(static_cast<std::size_t>((width + 15) / 16 * 2) * height, 0);
    HBITMAP mask = CreateBitmap(width, height, 1, 1, clear.data());
    ICONINFO parts{TRUE, 0, 0, mask, colour};
    HICON icon = mask ? CreateIconIndirect(&parts) : nullptr;
    // CreateIconIndirect copies both bitmaps, so they are deleted here whether or not the icon was
    // made.
    if (mask) DeleteObject(mask);
    DeleteObject(colour);
    return icon;
}

}  // namespace

HICON command_Icon(UINT command) {
    static std::mutex mutex;
    static std::map<UINT, HICON> made;
    // Held while the icon is made too, so two threads asking for one command cannot both make it.
    std::lock_guard lock(mutex);
    if (auto found = made.find(command); found != made.end()) return found->second;
    HICON icon = gdi::share_Icon(make_Icon(command));
    // A command without an image is asked again: its image may be registered later.
    if (icon) made.emplace(command, icon);
    return icon;
}

}  // namespace tavdlgx
