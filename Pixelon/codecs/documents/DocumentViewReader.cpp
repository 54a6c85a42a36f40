#include "Pixelon/codecs/documents/DocumentViewReader.h"

#include <vector>

#include "platform/gdi/gdi.h"

namespace pixelon {

namespace {

// Frees the context and bitmap of one rendering.
struct RenderTarget {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;

    RenderTarget(int width, int height) {
        bitmap = CreateCompatibleBitmap(screen, width, height);
        if (dc && bitmap) previous = SelectObject(dc, bitmap);
    }
    ~RenderTarget() {
        if (previous) SelectObject(dc, previous);
        if (bitmap) DeleteObject(bitmap);
        if (dc) DeleteDC(dc);
        if (screen) ReleaseDC(nullptr, screen);
    }
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    bool ready() const { return previous != nullptr; }
};

}  // namespace

CDocumentViewReader::CDocumentViewReader() = default;
CDocumentViewReader::~CDocumentViewReader() = default;

bool CDocumentViewReader::get_Version(int* major, int* minor) const {
    if (major) *major = 6;
    if (minor) *minor = 4;
    return true;
}

bool CDocumentViewReader::open(const char16_t* path) {
    handler_.reset();
    if (!CCodec::open(path)) return false;
    std::u16string_view given(path);
    if (size_t dot = given.rfind(u'.'); dot != std::u16string_view::npos) {
        for (const ViewHandlerFactory& make : find_ViewHandlers(given.substr(dot + 1))) {
            std::unique_ptr<IViewHandler> handler = make(nullptr);
            if (handler && SUCCEEDED(handler->open(path))) {
                handler_ = std::move(handler);
                break;
            }
        }
    }
    // The last resort, an embedded OLE document, has no server here: the file stays unopened.
    if (!handler_) return false;
    return SUCCEEDED(handler_->get_Size(&width_, &height_));
}

bool CDocumentViewReader::read_Rgba(int width, int height, Rows rows) {
    if (!handler_ || !rows || width <= 0 || height <= 0) return false;
    RenderTarget target(width, height);
    if (!target.ready()) return false;
    // Rows the handler did not draw would keep whatever they held: a failed drawing is a failed read.
    if (FAILED(handler_->draw(target.dc, RECT{0, 0, width, height}))) return false;
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
    std::vector<BYTE> bits(stride * size_t(height));
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    SelectObject(target.dc, target.previous);
    target.previous = nullptr;
    if (GetDIBits(target.dc, target.bitmap, 0, UINT(height), bits.data(), &info, DIB_RGB_COLORS) != height)
        return false;
    for (int y = 0; y < height; ++y) {
        const BYTE* source = bits.data() + size_t(height - 1 - y) * stride;
        BYTE* row = rows[y];
        for (int x = 0; x < width; ++x)
            set_Pixel(row, x,
                      DWORD(source[3 * x + 2]) | DWORD(source[3 * x + 1]) << 8 | DWORD(source[3 * x]) << 16 |
                          0xFF000000);
    }
    return true;
}

}  // namespace pixelon
