#include "Pixelon/codecs/documents/ViewHandlers.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "Pixelon/base/CacheNames.h"
#include "Pixelon/codecs/documents/OfficeConversion.h"
#include "platform/gdi/gdi.h"
#include "platform/text/text.h"
#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/ownedhandle.h"
#include "platform/win/process.h"
#include "platform/win/sync.h"
#include "platform/win/wholefile.h"

namespace pixelon {

namespace {

// Shell thumbnails and ActiveX viewer controls do not exist here. What Linux can draw is the first page of a
// PDF file, through poppler's pdftoppm, and of an office document through LibreOffice's conversion to PDF;
// every other extension has no handler.
const std::map<std::u16string, std::vector<ViewHandlerFactory>, NoCaseLess>& handler_Table() {
    static const auto table = [] {
        std::map<std::u16string, std::vector<ViewHandlerFactory>, NoCaseLess> made{
            {u"pdf",
             {[](HWND) -> std::unique_ptr<IViewHandler> { return std::make_unique<CPdfPageHandler>(); }}},
        };
        for (const char16_t* office :
             {u"doc", u"docx", u"odt", u"rtf", u"xls", u"xlsx", u"ods", u"ppt", u"pptx", u"odp"})
            made[office] = {
                [](HWND) -> std::unique_ptr<IViewHandler> { return std::make_unique<COfficePageHandler>(); }};
        return made;
    }();
    return table;
}

// The screen's size from a screen context.
void screen_Size(int* width, int* height) {
    HDC screen = GetDC(nullptr);
    *width = GetDeviceCaps(screen, HORZRES);
    *height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
}

// Everything the program writes to its standard output, at most limit bytes; nullopt when it cannot start,
// fails or writes more (then it is ended, with the last error ERROR_FILE_TOO_LARGE).
std::optional<std::vector<BYTE>> run_Program(std::vector<std::u16string> arguments, std::uint64_t limit) {
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, nullptr, 0)) return std::nullopt;
    win::COwnedHandle reader(readEnd), writer(writeEnd);
    win::ProcessStart start;
    start.arguments = std::move(arguments);
    start.useStdHandles = true;
    start.stdOutput = writer.get();
    PROCESS_INFORMATION process{};
    if (!win::start_Process(start, &process)) return std::nullopt;
    win::COwnedHandle child(process.hProcess), thread(process.hThread);
    writer.reset();
    std::vector<BYTE> output;
    if (!win::read_WholeFile(reader.get(), output, limit)) {
        const DWORD error = GetLastError();
        // Nobody reads the rest, so the program would wait on the pipe for ever.
        TerminateProcess(child.get(), 1);
        WaitForSingleObject(child.get(), INFINITE);
        SetLastError(error);
        return std::nullopt;
    }
    WaitForSingleObject(child.get(), INFINITE);
    DWORD code = 1;
    if (!GetExitCodeProcess(child.get(), &code) || code != 0) return std::nullopt;
    return output;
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

HRESULT COfficePageHandler::open(const char16_t* path) {
    std::u16string pdf;
    const HRESULT hr = convert_ToPdf(path, &pdf);
    return FAILED(hr) ? hr : page_.open(pdf.c_str());
}

}  // namespace pixelon
