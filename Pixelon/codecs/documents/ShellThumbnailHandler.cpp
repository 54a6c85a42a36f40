/*
 * Makes a small picture of a file and copies it to a context. The file's extension picks the
 * route: pictures are decoded and averaged down, anything else is converted to PDF and its first
 * page drawn. Both routes fill the same bottom-up 24-bit layout, so drawing needs no knowledge of
 * the source. Opening only records the path; the costly work waits for the first draw and is
 * repeated when the rectangle's size changes or no thumbnail is held.
 */
#include "Pixelon/codecs/documents/ShellThumbnailHandler.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Pixelon/codecs/documents/OfficeConversion.h"
#include "Pixelon/codecs/documents/PictureFile.h"
#include "Pixelon/codecs/documents/ProgramOutput.h"
#include "Pixelon/codecs/documents/RenderedDib.h"
#include "Pixelon/pixels/Rows.h"
#include "platform/gdi/gdi.h"

namespace pixelon {

namespace {

// Judges by the extension alone, without opening the file: "shot.PNG" counts as a picture, while a
// name without a dot takes the page route.
bool is_Picture(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'/');
    const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind(u'.');
    if (dot == std::u16string_view::npos) return false;
    std::u16string extension(name.substr(dot + 1));
    for (char16_t& c : extension)
        if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    for (const char16_t* known : {u"gif", u"jpeg", u"jpg", u"png", u"bmp", u"tif", u"tiff"})
        if (extension == known) return true;
    return false;
}

// The largest size of the proportions of `width` × `height` inside `boxWidth` × `boxHeight`, at least one
// pixel a side; with `enlarge` false never larger than the original.
void fit_Size(double width, double height, int boxWidth, int boxHeight, bool enlarge, int* fitWidth,
              int* fitHeight) {
    // A 4000 × 3000 picture in a 200 × 200 box gets scale 0.05 and becomes 200 × 150. One of 50 ×
    // 40 would get scale 4, which the cap at 1 turns back into 50 × 40.
    double scale = std::min(boxWidth / width, boxHeight / height);
    if (!enlarge) scale = std::min(scale, 1.0);
    *fitWidth = std::clamp(int(width * scale + 0.5), 1, boxWidth);
    *fitHeight = std::clamp(int(height * scale + 0.5), 1, boxHeight);
}

// A picture read by its codec and shrunk by averaging, transparent parts on white.
HRESULT picture_Thumbnail(const std::u16string& path, int width, int height, Thumbnail* thumbnail) {
    RowsHolder rows;
    int sourceWidth = 0, sourceHeight = 0;
    if (!read_PictureFile(path, rows, &sourceWidth, &sourceHeight)) return E_FAIL;
    int w = 0, h = 0;
    fit_Size(sourceWidth, sourceHeight, width, height, false, &w, &h);
    const std::size_t stride = (std::size_t(w) * 3 + 3) & ~std::size_t(3);
    thumbnail->width = w;
    thumbnail->height = h;
    thumbnail->bits.assign(stride * std::size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        // Each target row covers a band of source rows, and the bands join without gaps: 10 rows
        // shrunk to 4 give 0–2, 2–5, 5–7 and 7–10, ends excluded. The product is taken in 64 bits
        // because it can exceed an int in large pictures.
        const int top = int(std::int64_t(y) * sourceHeight / h);
        const int bottom = std::max(top + 1, int(std::int64_t(y + 1) * sourceHeight / h));
        BYTE* target = thumbnail->bits.data() + std::size_t(h - 1 - y) * stride;
        for (int x = 0; x < w; ++x) {
            const int left = int(std::int64_t(x) * sourceWidth / w);
            // At least one column is always taken, so the count divided by below is never zero.
            const int right = std::max(left + 1, int(std::int64_t(x + 1) * sourceWidth / w));
            double sum[3] = {0, 0, 0};
            for (int sy = top; sy < bottom; ++sy)
                for (int sx = left; sx < right; ++sx) {
                    const DWORD pixel = pixel_At(rows.get()[sy], sx);
                    // Each sample is laid on white before averaging, so the hidden colour of a
                    // transparent pixel cannot bleed in. One opaque black and one fully
                    // transparent pixel average to 127.5, stored as 128.
                    const double alpha = (pixel >> 24) / 255.0;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += ((pixel >> (8 * c)) & 0xFF) * alpha + 255.0 * (1 - alpha);
                }
            const double count = double(right - left) * double(bottom - top);
            // The DIB holds blue, green, red.
            for (int c = 0; c < 3; ++c)
                target[3 * x + 2 - c] = BYTE(sum[c] / count + 0.5);
        }
    }
    return S_OK;
}

// A web page's first page, as LibreOffice lays it out.
HRESULT page_Thumbnail(const std::u16string& path, int width, int height, Thumbnail* thumbnail) {
    std::u16string pdf;
    double pageWidth = 0, pageHeight = 0;
    if (FAILED(convert_ToPdf(path.c_str(), &pdf)) || !get_PdfPageSize(pdf, &pageWidth, &pageHeight))
        return E_FAIL;
    CPdfPageHandler page;
    if (FAILED(page.open(pdf.c_str()))) return E_FAIL;
    int w = 0, h = 0;
    // Enlarging is allowed here because the page's size is in points, not pixels. A 612 × 792 page
    // in a 100 × 100 box becomes 77 × 100.
    fit_Size(pageWidth, pageHeight, width, height, true, &w, &h);
    thumbnail->width = w;
    thumbnail->height = h;
    return render_Dib(page, w, h, &thumbnail->bits) ? S_OK : E_FAIL;
}

}  // namespace

HRESULT make_Thumbnail(const std::u16string& path, int width, int height, Thumbnail* thumbnail) {
    if (!thumbnail || width <= 0 || height <= 0) return E_INVALIDARG;
    *thumbnail = {};
    const HRESULT hr = is_Picture(path) ? picture_Thumbnail(path, width, height, thumbnail)
                                        : page_Thumbnail(path, width, height, thumbnail);
    // Drops the size and bits that a failed route may already have set, so empty bits reliably
    // mean that there is no thumbnail.
    if (FAILED(hr)) *thumbnail = {};
    return hr;
}

HRESULT CShellThumbnailHandler::open(const char16_t* path) {
    const std::u16string_view given = path ? path : u"";
    const std::size_t slash = given.rfind(u'/');
    // The test for an empty path must come first, since size() - 1 would wrap around. A refused
    // path leaves the previous file and its thumbnail in place.
    if (given.empty() || slash == given.size() - 1) return E_FAIL;
    path_ = given;
    thumbnail_ = {};
    askedWidth_ = askedHeight_ = 0;
    made_ = 0;
    return S_OK;
}

HRESULT CShellThumbnailHandler::get_Size(int* width, int* height) {
    if (!width || !height) return E_POINTER;
    if (path_.empty()) {
        *width = *height = 0;
        return E_FAIL;
    }
    int screenWidth = 0, screenHeight = 0;
    // A 1920 × 1080 screen gives min(240, 135), so a square of 135.
    screen_Size(&screenWidth, &screenHeight);
    *width = *height = std::min(screenWidth / 8, screenHeight / 8);
    return S_OK;
}

HRESULT CShellThumbnailHandler::draw(HDC dc, const RECT& rect) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    if (path_.empty() || width <= 0 || height <= 0) return E_FAIL;
    // Compares with the size asked for, not the thumbnail's own, which is often smaller on one
    // side: a 200 × 200 request may yield 200 × 150. After a failure the bits are empty, so the
    // next draw tries again.
    if (thumbnail_.bits.empty() || width != askedWidth_ || height != askedHeight_) {
        askedWidth_ = width;
        askedHeight_ = height;
        // Counted before the attempt, so failed attempts are included.
        ++made_;
        if (FAILED(make_Thumbnail(path_, width, height, &thumbnail_))) return E_FAIL;
    }
    BITMAPINFO info{};
    info.bmiHeader = {
        sizeof(BITMAPINFOHEADER), thumbnail_.width, thumbnail_.height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // Copies pixel for pixel without scaling; whatever part of the rectangle the thumbnail does
    // not cover stays as it was. The return value is the number of lines set, so a partial copy
    // counts as failure.
    const int lines =
        SetDIBitsToDevice(dc, rect.left, rect.top, DWORD(thumbnail_.width), DWORD(thumbnail_.height), 0, 0, 0,
                          UINT(thumbnail_.height), thumbnail_.bits.data(), &info, DIB_RGB_COLORS);
    return lines == thumbnail_.height ? S_OK : E_FAIL;
}

}  // namespace pixelon
