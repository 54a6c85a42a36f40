/*
 * Shows splash pictures by filling a ui::SplashRequest and handing it to the GUI services, which
 * own the window. CSplashWnd starts from a picture file; its resource variants write the resource
 * to a temporary file and go through show_File. DisplaySplashScreen starts from a bitmap instead
 * and adds a window shape with the transparent colour cut out. Either way the pixels reach the
 * request as top-down rows of 0x00RRGGBB.
 */
#include "Pixelon/services/splash/SplashWnd.h"

#include <cstring>
#include <fstream>
#include <memory>
#include <new>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/model/CRgbImg.h"
#include "Pixelon/services/splash/BitmapRegion.h"
#include "general/GuiBridge.h"
#include "platform/resources/resources.h"
#include "platform/text/text.h"
#include "platform/win/module.h"

namespace pixelon {

namespace {

// The module's path in lower case: the title when the caller gives none.
std::u16string module_Title(HMODULE module) {
    char16_t path[4096] = {};
    const DWORD length = GetModuleFileNameW(module, path, DWORD(std::size(path)));
    // The length excludes the terminator and is 0 on failure, which makes the title empty.
    return text::to_Lower(std::u16string_view(path, length));
}

// Hands the pixels to a device context for the caller's painting and reads them back.
void paint_Over(SplashPaint paint, HMODULE module, void* data, int width, int height, std::uint32_t* pixels) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down, as the pixels
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The caller's painting needs a device context, and a DIB section gives one whose memory can
    // also be read and written directly.
    HBITMAP surface = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = surface ? CreateCompatibleDC(nullptr) : nullptr;
    // If the surface or its device context cannot be made, the caller's painting is skipped and
    // the pixels stay unchanged.
    if (dc && bits) {
        const std::size_t size = std::size_t(width) * height * 4;
        // 0x00RRGGBB in memory is blue, green, red, zero: the DIB's own byte order.
        std::memcpy(bits, pixels, size);
        HGDIOBJ old = SelectObject(dc, surface);
        paint(module, dc, width, height, data);
        // Drawing still batched by GDI would otherwise be missing from the pixels copied back.
        GdiFlush();
        // The surface must be out of the device context before it can be deleted.
        SelectObject(dc, old);
        std::memcpy(pixels, bits, size);
    }
    if (dc) DeleteDC(dc);
    if (surface) DeleteObject(surface);
}

ui::SplashRequest picture_Request(const CRgbImg& image) {
    ui::SplashRequest request;
    request.width = image.get_Width();
    request.height = image.get_Height();
    request.pixels.resize(std::size_t(request.width) * request.height);
    const Rows rows = image.get_Rows();
    for (int y = 0; y < request.height; ++y) {
        const BYTE* row = rows[y];  // red, green, blue, fourth byte
        // The image stores red first, so the bytes 0x12, 0x34, 0x56 become 0x00123456; the fourth
        // byte is dropped.
        for (int x = 0; x < request.width; ++x)
            request.pixels[std::size_t(y) * request.width + x] =
                (std::uint32_t(row[4 * x]) << 16) | (std::uint32_t(row[4 * x + 1]) << 8) | row[4 * x + 2];
    }
    return request;
}

// The resource's bytes, looked for in the module and then in the program's own.
std::string_view find_ResourceData(HMODULE module, UINT resource, LPCWSTR type) {
    for (HMODULE where : {module, GetModuleHandleW(nullptr)}) {
        HRSRC found = FindResourceW(where, MAKEINTRESOURCEW(resource), type);
        if (!found) continue;
        // Resource memory belongs to its module and is not freed here. The returned view lasts as
        // long as that module stays loaded.
        HGLOBAL loaded = LoadResource(where, found);
        const void* data = loaded ? LockResource(loaded) : nullptr;
        if (data) return {static_cast<const char*>(data), SizeofResource(where, found)};
    }
    return {};
}

}  // namespace

CSplashWnd::~CSplashWnd() = default;

// The object has to come from new, as NewSplashWnd makes it, and must not be touched after this
// call.
void CSplashWnd::release() {
    delete this;
}

bool CSplashWnd::show_File(HMODULE module, LPCWSTR file, UINT milliseconds, LPCWSTR title, SplashPaint paint,
                           void* data) {
    if (!file) return false;
    if (!module) module = GetModuleHandleW(nullptr);
    RgbImgPtr image = new_RgbImg();
    // A picture that cannot be read shows nothing and says so.
    if (!image || !image->read_File(file) || !image->is_Valid()) return false;
    ui::IGuiServices* gui = general::get_Gui();
    if (!gui) return false;
    ui::SplashRequest request = picture_Request(*image);
    // Only a null title falls back to the module's path; an empty one is kept as it is.
    request.title = title ? std::u16string(title) : module_Title(module);
    request.displayMs = milliseconds;
    request.timeFromFirstPaint = true;
    if (paint) {
        // The request outlives this call, so the lambda keeps copies of the arguments. data is
        // copied as a bare pointer: what it points to must stay valid for as long as the window
        // may still paint.
        request.overpaint = [paint, module, data](int width, int height, std::uint32_t* pixels) {
            paint_Over(paint, module, data, width, height, pixels);
        };
    }
    return gui->show_Splash(std::move(request));
}

bool CSplashWnd::show_Resource(HMODULE module, UINT resource, LPCWSTR type, UINT milliseconds, LPCWSTR title,
                               SplashPaint paint, void* data) {
    const std::string_view bytes = find_ResourceData(module, resource, type);
    GeneralRef general;
    if (bytes.empty() || !general) return false;
    // The picture reader takes a file, so the resource's bytes go through a temporary one.
    LPCWSTR created = general->create_TempFile(u".jpg");
    if (!created) return false;
    // Copied at once, so that the path does not depend on how long the returned pointer stays
    // valid.
    const std::u16string path = created;
    bool written = false;
    {
        // The stream lives in its own block: the file is closed before show_File opens it and
        // before it is deleted.
        std::ofstream out(text::to_Utf8(path), std::ios::binary | std::ios::trunc);
        written = bool(out.write(bytes.data(), std::streamsize(bytes.size())));
    }
    // The picture is loaded when show_File returns: the file can go at once.
    const bool shown = written && show_File(module, path.c_str(), milliseconds, title, paint, data);
    // Runs after a failed write or show too, so that no temporary file is left behind on those
    // paths.
    const bool deleted = general->delete_File(path.c_str());
    // All three must succeed: a picture that is already showing still gives false when its file
    // could not be deleted.
    return written && shown && deleted;
}

bool CSplashWnd::show_ResourceTitled(HMODULE module, UINT resource, LPCWSTR type, UINT milliseconds,
                                     UINT title, SplashPaint paint, void* data) {
    std::u16string text;
    {
        // The string is copied while the reference that supplied it is still held.
        GeneralRef general;
        LPCWSTR loaded = general ? general->load_ModuleString(module, title) : nullptr;
        if (loaded) text = loaded;
    }
    // A title that could not be loaded is passed on as an empty string, not null, so show_File
    // does not put the module's path in its place.
    return show_Resource(module, resource, type, milliseconds, text.c_str(), paint, data);
}

}  // namespace pixelon

// Null when memory runs out. The caller gives the object back through release, which deletes it in
// the module that allocated it.
extern "C" TAV_EXPORT pixelon::CSplashWnd* NewSplashWnd() {
    return new (std::nothrow) pixelon::CSplashWnd;
}

// Takes over the bitmap whatever the outcome, so the caller must not use or delete it afterwards.
// The result is 0 on success and failure alike.
extern "C" TAV_EXPORT int DisplaySplashScreen(HBITMAP bitmap, COLORREF transparent, UINT milliseconds) {
    using namespace pixelon;
    // Colours up to 10 above the transparent one in each channel are cut away too.
    constexpr COLORREF TOLERANCE = 0x0A0A0A;
    PicturePixels picture = read_BitmapPixels(bitmap);
    ui::IGuiServices* gui = picture.width > 0 ? general::get_Gui() : nullptr;
    bool shown = false;
    if (gui) {
        ui::SplashRequest request;
        request.width = picture.width;
        request.height = picture.height;
        // The shape is computed from the pixels, so this has to come before they are moved into
        // the request.
        HRGN region = region_FromRects(opaque_Runs(picture, TransparentRange(transparent, TOLERANCE)));
        if (region) {
            // The request carries the shape as rectangles, which lets the region be deleted here.
            // Without opaque pixels the shape is left as the request initialises it.
            request.shape = region_Rects(region);
            DeleteObject(region);
        }
        request.pixels = std::move(picture.pixels);
        request.title = u"Dialog";
        request.displayMs = milliseconds;
        request.timeFromFirstPaint = false;
        request.draggable = true;
        // Once the splash is shown, this callback deletes the bitmap. When show_Splash returns
        // false the code below does it, so a failed call must not also run the callback.
        request.closed = [bitmap] { DeleteObject(bitmap); };
        shown = gui->show_Splash(std::move(request));
    }
    // The window owns the bitmap; without a window it goes now.
    if (!shown && bitmap) DeleteObject(bitmap);
    return 0;
}
