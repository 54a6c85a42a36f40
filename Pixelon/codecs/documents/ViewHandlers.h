// View handlers: objects that open a document and draw it into a device context. The document view reader
// finds them by the file's extension.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/gdi/gdi_types.h"

namespace pixelon {

class IViewHandler {
public:
    virtual ~IViewHandler() = default;
    virtual HRESULT open(const char16_t* path) = 0;
    virtual HRESULT draw(HDC dc, const RECT& rect) = 0;
    virtual HRESULT get_Size(int* width, int* height) = 0;
};

// Makes a handler for an owner window (always null here).
using ViewHandlerFactory = std::function<std::unique_ptr<IViewHandler>(HWND owner)>;

// The factories for an extension without dot, in the order to try them; empty for an unknown extension.
const std::vector<ViewHandlerFactory>& find_ViewHandlers(std::u16string_view extension);

// The screen's size in pixels.
void screen_Size(int* width, int* height);

// Draws the first page of a PDF file through poppler's pdftoppm program.
class CPdfPageHandler final : public IViewHandler {
public:
    HRESULT open(const char16_t* path) override;
    HRESULT draw(HDC dc, const RECT& rect) override;
    HRESULT get_Size(int* width, int* height) override;

private:
    std::u16string path_;
};

}  // namespace pixelon
