#include "Pixelon/codecs/documents/ViewHandlers.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Pixelon/base/CacheNames.h"
#include "Pixelon/codecs/documents/OleDocumentHandler.h"
#include "Pixelon/codecs/documents/ProgramOutput.h"
#include "Pixelon/codecs/documents/ShellThumbnailHandler.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/win/file.h"
#include "platform/win/process.h"

namespace pixelon {

namespace {

// ActiveX viewer controls do not exist here: a PDF file's first page is drawn through poppler's pdftoppm.
// Web pages and pictures get a thumbnail, office documents their first page on a hatched ground; every other
// extension has no handler.
const std::map<std::u16string, std::vector<ViewHandlerFactory>, NoCaseLess>& handler_Table() {
    static const auto table = [] {
        std::map<std::u16string, std::vector<ViewHandlerFactory>, NoCaseLess> made{
            {u"pdf",
             {[](HWND) -> std::unique_ptr<IViewHandler> { return std::make_unique<CPdfPageHandler>(); }}},
        };
        for (const char16_t* thumbnail :
             {u"htm", u"html", u"asp", u"gif", u"jpeg", u"png", u"bmp", u"tif", u"tiff"})
            made[thumbnail] = {[](HWND) -> std::unique_ptr<IViewHandler> {
                return std::make_unique<CShellThumbnailHandler>();
            }};
        for (const char16_t* office :
             {u"doc", u"docx", u"odt", u"rtf", u"xls", u"xlsx", u"ods", u"ppt", u"pptx", u"odp"})
            made[office] = {[](HWND) -> std::unique_ptr<IViewHandler> {
                return std::make_unique<COleDocumentHandler>();
            }};
        return made;
    }();
    return table;
}

// The most bytes a binary PPM of that size takes: the pixels and a header of three numbers. Both sides are
// positive ints, so the product fits in 64 bits.
std::uint64_t ppm_Limit(int width, int height) {
    constexpr std::uint64_t kHeader = 64;
    return std::uint64_t(width) * std::uint64_t(height) * 3 + kHeader;
}

// The pixels of a binary PPM of the expected size with 255 as the largest value; null otherwise.
const BYTE* ppm_Pixels(const std::vector<BYTE>& ppm, int width, int height) {
    size_t at = 0;
    auto number = [&]() -> long {
        while (at < ppm.size() && (ppm[at] == ' ' || ppm[at] == '\n' || ppm[at] == '\r' || ppm[at] == '\t'))
            ++at;
        long value = 0;
        size_t digits = 0;
        for (; at < ppm.size() && ppm[at] >= '0' && ppm[at] <= '9' && digits < 9; ++at, ++digits)
            value = value * 10 + (ppm[at] - '0');
        return digits ? value : -1;
    };
    if (ppm.size() < 2 || ppm[0] != 'P' || ppm[1] != '6') return nullptr;
    at = 2;
    long w = number(), h = number(), maximum = number();
    if (w != width || h != height || maximum != 255 || at >= ppm.size()) return nullptr;
    ++at;  // the one blank after the header
    if (ppm.size() - at < size_t(width) * size_t(height) * 3) return nullptr;
    return ppm.data() + at;
}

}  // namespace

void screen_Size(int* width, int* height) {
    HDC screen = GetDC(nullptr);
    *width = GetDeviceCaps(screen, HORZRES);
    *height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
}

const std::vector<ViewHandlerFactory>& find_ViewHandlers(std::u16string_view extension) {
    static const std::vector<ViewHandlerFactory> none;
    const auto& table = handler_Table();
    auto found = table.find(std::u16string(extension));
    return found == table.end() ? none : found->second;
}

HRESULT CPdfPageHandler::open(const char16_t* path) {
    // Without the program there is nothing that draws the file.
    if (!path || win::find_Program(u"pdftoppm").empty()) return E_FAIL;
    path_ = path;
    return S_OK;
}

HRESULT CPdfPageHandler::get_Size(int* width, int* height) {
    if (!width || !height) return E_POINTER;
    if (path_.empty()) {
        *width = *height = 0;
        return E_FAIL;
    }
    screen_Size(width, height);
    *width /= 2;
    *height /= 2;
    return S_OK;
}

HRESULT CPdfPageHandler::draw(HDC dc, const RECT& rect) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (path_.empty() || width <= 0 || height <= 0) return E_FAIL;
    // A path that starts like an option is passed as a relative path.
    std::u16string file = path_.front() == u'-' ? u"./" + path_ : path_;
    std::optional<std::vector<BYTE>> ppm = run_Program(
        {u"pdftoppm", u"-f", u"1", u"-l", u"1", u"-scale-to-x", text::widen(std::to_string(width)),
         u"-scale-to-y", text::widen(std::to_string(height)), file},
        ppm_Limit(width, height));
    const BYTE* pixels = ppm ? ppm_Pixels(*ppm, width, height) : nullptr;
    if (!pixels) return E_FAIL;
    // A 24-bit bottom-up DIB: rows of blue, green, red, each padded to 4 bytes.
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    std::vector<BYTE> dib(stride * size_t(height));
    for (int y = 0; y < height; ++y) {
        const BYTE* source = pixels + size_t(y) * size_t(width) * 3;
        BYTE* target = dib.data() + size_t(height - 1 - y) * stride;
        for (int x = 0; x < width; ++x) {
            target[3 * x] = source[3 * x + 2];
            target[3 * x + 1] = source[3 * x + 1];
            target[3 * x + 2] = source[3 * x];
        }
    }
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    int lines = SetDIBitsToDevice(dc, rect.left, rect.top, DWORD(width), DWORD(height), 0, 0, 0, UINT(height),
                                  dib.data(), &info, DIB_RGB_COLORS);
    return lines == height ? S_OK : E_FAIL;
}

}  // namespace pixelon
