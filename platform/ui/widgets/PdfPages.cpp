// The pages of a printed PDF file for the print preview, drawn by poppler when they are turned to.
#include <poppler.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/ui/widgets/WebPrint.h"

namespace ui::web {

namespace {

template <typename T>
using PopplerPtr = std::unique_ptr<T, decltype(&g_object_unref)>;

// Owns both the document and the file behind it. Pages are not cached: each call of page renders
// anew.
class PrintedPages final : public PreviewPages {
public:
    // PDF sizes are in points, 72 to the inch: at 300 dpi the scale is about 4.17, and a page 595
    // points wide becomes 2480 pixels, rounded up.
    PrintedPages(std::string path, PopplerDocument* document, int dpi)
        : path_(std::move(path)), document_(document, &g_object_unref), scale_(dpi / 72.0) {}
    ~PrintedPages() override {
        // The document is released before its file is removed; the error code overload keeps a
        // failed removal from throwing out of the destructor.
        document_.reset();
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }

    int count() const override { return poppler_document_get_n_pages(document_.get()); }

    wxBitmap page(int index) override {
        PopplerPtr<PopplerPage> page(poppler_document_get_page(document_.get(), index), &g_object_unref);
        if (!page) return wxBitmap();
        double width = 0, height = 0;
        poppler_page_get_size(page.get(), &width, &height);
        std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
            cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                       std::max(1, static_cast<int>(std::ceil(width * scale_))),
                                       std::max(1, static_cast<int>(std::ceil(height * scale_)))),
            &cairo_surface_destroy);
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return wxBitmap();
        {
            // The inner scope ends the drawing context before the surface's pixels are read.
            std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cairo(cairo_create(surface.get()),
                                                                     &cairo_destroy);
            // A page paints only its own marks and a new surface starts out black, so the white
            // paper has to come first.
            cairo_set_source_rgb(cairo.get(), 1, 1, 1);
            cairo_paint(cairo.get());
            cairo_scale(cairo.get(), scale_, scale_);
            poppler_page_render_for_printing(page.get(), cairo.get());
        }
        return bitmap_Of(surface.get());
    }

private:
    std::string path_;
    PopplerPtr<PopplerDocument> document_;
    double scale_;
};

}  // namespace

// Takes over the file: it is removed here when it cannot be opened or has no pages, and otherwise
// by the PrintedPages destructor, so the caller deletes nothing in either case. The path must be
// absolute, since g_filename_to_uri gives null for a relative one.
std::unique_ptr<PreviewPages> open_PrintedPages(const std::string& path, int dpi) {
    std::unique_ptr<gchar, decltype(&g_free)> uri(g_filename_to_uri(path.c_str(), nullptr, nullptr), &g_free);
    PopplerDocument* document = uri ? poppler_document_new_from_file(uri.get(), nullptr, nullptr) : nullptr;
    if (!document || poppler_document_get_n_pages(document) == 0) {
        if (document) g_object_unref(document);
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return nullptr;
    }
    return std::make_unique<PrintedPages>(path, document, dpi);
}

}  // namespace ui::web
