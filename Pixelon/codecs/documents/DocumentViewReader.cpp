#include "Pixelon/codecs/documents/DocumentViewReader.h"

#include <vector>

#include "Pixelon/codecs/documents/RenderedDib.h"

namespace pixelon {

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
    // Rows the handler did not draw would keep whatever they held: a failed drawing is a failed read.
    std::vector<BYTE> bits;
    if (!render_Dib(*handler_, width, height, &bits)) return false;
    const size_t stride = (size_t(width) * 3 + 3) & ~size_t(3);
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
