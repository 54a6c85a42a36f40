/*
 * Draws 32-bit images on palette displays by scaling and dithering them to 8-bit pixels over a
 * shared 6 x 6 x 6 colour cube. The drawing methods all end in draw_Rows, which calls render when
 * the kept result does not fit and then sends the 8-bit rows to the device. The result is
 * remembered by the source row pointer and target size alone, so whoever changes pixels in place
 * must call forget_Source before drawing again. The palette and its lookup tables are shared by
 * all objects and counted by users.
 */
#include "Pixelon/model/CImg256.h"

#include <cstddef>
#include <new>
#include <vector>

#include "general/GuiBridge.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

constexpr int CUBE = 216;

// An ordered dither matrix holding each value from 0 to 63 once, so a threshold of n raises n of
// every 64 cells.
constexpr BYTE BAYER[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

// The colour cube of every CImg256 of the process and its lookup tables; built by the first user, deleted by
// the last. Used on the UI thread only.
struct SharedPalette {
    HPALETTE palette = nullptr;
    BYTE red[256], green[256], blue[256], threshold[256];
    int users = 0;

    void build() {
        if (palette) DeleteObject(palette);
        // LOGPALETTE already contains one entry, so the block has one to spare. CreatePalette
        // copies the entries, and the block can go when build returns.
        std::vector<BYTE> block(sizeof(LOGPALETTE) + CUBE * sizeof(PALETTEENTRY));
        auto* log = reinterpret_cast<LOGPALETTE*>(block.data());
        log->palVersion = 0x300;
        log->palNumEntries = CUBE;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    log->palPalEntry[36 * r + 6 * g + b] = {BYTE(MulDiv(r, 255, 5)), BYTE(MulDiv(g, 255, 5)),
                                                            BYTE(MulDiv(b, 255, 5)), 0};
        for (int v = 0; v < 256; ++v) {
            // Splits a channel value into a cube level and a remainder. For 200, t is 1000: level
            // 3, so red holds 108, and remainder 232 gives threshold 59, so 59 of 64 cells move up
            // to level 4.
            const int t = 5 * v;
            red[v] = BYTE(t / 256 * 36);
            green[v] = BYTE(t / 256 * 6);
            blue[v] = BYTE(t / 256);
            // The factor is 65 rather than 64 so that full intensity stays solid: 255 gives level
            // 4 with remainder 251 and threshold 64, which raises every cell to level 5. A factor
            // of 64 would give 63 and leave one cell darker.
            threshold[v] = BYTE(MulDiv(t % 256, 65, 256));
        }
        palette = CreatePalette(log);
    }
    void destroy() {
        if (palette) DeleteObject(palette);
        palette = nullptr;
    }
    // Builds again when an earlier CreatePalette failed and left no palette.
    HPALETTE get() {
        if (!palette) build();
        return palette;
    }
} shared;

// The wait cursor for a scope, when there is a display.
class WaitCursor {
public:
    // The destructor restores the cursor on each way out of the scope, including render's early
    // return when memory runs out.
    WaitCursor() : gui_(general::get_Gui()) {
        if (gui_) gui_->set_BusyCursor(true);
    }
    ~WaitCursor() {
        if (gui_) gui_->set_BusyCursor(false);
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    ui::IGuiServices* gui_;
};

// 16.16 steps that spread target positions over the source; a side of 1 takes the first pixel.
int step_Of(int source, int target) {
    // Maps the first target pixel to the first source pixel and the last to the last: 5 pixels
    // onto 3 give a step of 0x20000 and positions 0, 2 and 4. Equal sizes give exactly 0x10000, a
    // one-to-one copy.
    return target > 1 ? MulDiv(source - 1, 0x10000, target - 1) : 0;
}

int realize(HWND window, bool background) {
    HDC dc = GetDC(window);
    if (!dc) return 0;
    SelectPalette(dc, shared.get(), background);
    RealizePalette(dc);
    // The result tells whether the DC was released, not how many palette entries changed.
    return ReleaseDC(window, dc);
}

}  // namespace

CImg256::CImg256() {
    if (shared.users++ == 0) shared.build();
}

CImg256::~CImg256() {
    if (--shared.users == 0) shared.destroy();
}

bool CImg256::clear() {
    rows_.reset();
    bitmapInfo_ = {};
    stride_ = 0;
    sourceRows_ = nullptr;
    return true;
}

// Only the remembered pointer is dropped; the 8-bit rows stay allocated until the next render or
// clear.
bool CImg256::forget_Source() {
    sourceRows_ = nullptr;
    return true;
}

int CImg256::realize_InWindow(HWND window) {
    return realize(window, false);
}

int CImg256::realize_OnChange(HWND window, HWND changingWindow) {
    // The window that caused the palette change realizes in the foreground, any other in the
    // background, so that windows do not keep taking the palette from each other.
    return realize(window, window != changingWindow);
}

bool CImg256::draw_ImageAt(HDC dc, int x, int y, CRgbImg* image) {
    if (!image) return false;
    return draw_RowsAt(dc, x, y, image->get_Width(), image->get_Height(), image->get_Rows());
}

bool CImg256::draw_Image(HDC dc, int x, int y, int width, int height, CRgbImg* image) {
    if (!image) return false;
    return draw_Rows(dc, x, y, width, height, image->get_Rows(), image->get_Width(), image->get_Height());
}

bool CImg256::draw_RowsAt(HDC dc, int x, int y, int width, int height, Rows rows) {
    return draw_Rows(dc, x, y, width, height, rows, width, height);
}

bool CImg256::draw_Rows(HDC dc, int x, int y, int width, int height, Rows rows, int sourceWidth,
                        int sourceHeight) {
    if (!rows || width < 1 || height < 1 || sourceWidth < 1 || sourceHeight < 1) return false;
    // The source size is not compared, so the same rows described with other dimensions would
    // reuse the old result.
    const bool cached = rows == sourceRows_ && rows_ && width == bitmapInfo_.header.biWidth &&
                        height == bitmapInfo_.header.biHeight;
    if (cached) {
        SelectPalette(dc, shared.get(), TRUE);
    } else {
        if (!render(width, height, rows, sourceWidth, sourceHeight)) return false;
        SelectPalette(dc, shared.get(), FALSE);
        RealizePalette(dc);
    }
    // DIB_PAL_COLORS makes the colour table a list of indices into the palette selected in the DC,
    // which is why a palette is selected on both paths above. Passing row 0 as the start of all
    // pixels requires the rows to lie in one contiguous block.
    return SetDIBitsToDevice(dc, x, y, DWORD(width), DWORD(height), 0, 0, 0, UINT(height), rows_.get()[0],
                             reinterpret_cast<const BITMAPINFO*>(&bitmapInfo_), DIB_PAL_COLORS) > 0;
}

bool CImg256::render(int width, int height, Rows rows, int sourceWidth, int sourceHeight) {
    WaitCursor wait;
    clear();
    // DIB rows are padded to four bytes: a width of 5 gives a stride of 8.
    stride_ = (width + 3) / 4 * 4;
    rows_.reset(new_Rows8(stride_, height));
    if (!rows_) return false;
    BITMAPINFOHEADER& h = bitmapInfo_.header;
    h = {40, width, height, 1, 8, BI_RGB, DWORD(height * stride_), 96, 96, CUBE, CUBE};
    for (int i = 0; i < CUBE; ++i)
        bitmapInfo_.colours[i] = WORD(i);
    // Set only after the allocation succeeded; after a failure the pointer stays null from clear,
    // and the next draw renders again.
    sourceRows_ = rows;

    const int dx = step_Of(sourceWidth, width), dy = step_Of(sourceHeight, height);
    for (int i = 0; i < height; ++i) {
        // Adding 0x8000 before the shift rounds the 16.16 position to the nearest source row.
        const BYTE* source = rows[(0x8000 + i * dy) >> 16];
        // The positive height in the header makes row 0 the bottom one, so this index anchors the
        // matrix at the top edge of the image.
        const BYTE* matrix = BAYER[(height - 1 - i) % 8];
        BYTE* out = rows_.get()[i];
        for (int j = 0; j < width; ++j) {
            const BYTE* pixel = source + 4 * ((0x8000 + j * dx) >> 16);
            const BYTE b = pixel[0], g = pixel[1], r = pixel[2];
            const int m = matrix[(width - 1 - j) % 8];
            // The three channels add up to one cube index. A level is at most 4 before its dither
            // step, so the largest sum is 180 + 30 + 5 = 215, the last palette entry.
            out[j] =
                BYTE(shared.red[r] + shared.green[g] + shared.blue[b] + (m < shared.threshold[r] ? 36 : 0) +
                     (m < shared.threshold[g] ? 6 : 0) + (m < shared.threshold[b] ? 1 : 0));
        }
    }
    return true;
}

}  // namespace pixelon

// Returns null when memory runs out instead of throwing.
pixelon::CImg256* NewImg256() {
    return new (std::nothrow) pixelon::CImg256();
}
