/*
 * Holds a 32-bit image as a table of row pointers and edits, scales, draws, loads and saves it.
 * Operations that need pixels test is_Valid first, and those that change the size go through
 * create, attach_Rows or clear, which keep rows, size, ownership flag and bitmap header in step.
 * Drawing passes GDI a packed block, because attached rows may lie anywhere in memory. Files are
 * read and written through a CImgFile that lives for one call, while metafiles are recorded
 * directly with GDI.
 */
#include "Pixelon/model/CRgbImg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "Pixelon/base/GeneralRef.h"
#include "Pixelon/base/Module.h"
#include "Pixelon/base/PixelonLog.h"
#include "Pixelon/codecs/FromFilename.h"
#include "Pixelon/model/CImgFile.h"
#include "Pixelon/model/ImageObject.h"
#include "Pixelon/pixels/PixelOps.h"
#include "general/GuiBridge.h"
#include "platform/com/ComPtr.h"
#include "platform/text/text.h"
#include "streams/stringable.h"

namespace pixelon {

namespace {

constexpr const char* SOURCE = "Imgmanip";

std::string quoted(const char16_t* path) {
    return "\"" + narrow(path) + "\"";
}

// Rows of 24-bit pixels (bytes 0, 1, 2 of each 32-bit pixel) padded to 4 bytes, bottom line first as the
// rows stand, and the header that describes them.
struct Dib24 {
    BITMAPINFOHEADER header{};
    std::vector<BYTE> bits;
};

// Drops the fourth byte of each pixel and rounds each line up to a multiple of 4 bytes, as GDI
// expects: a width of 5 gives 15 bytes of pixels and a stride of (15 + 3) & ~3 = 16. The padding
// stays zero from the assign.
Dib24 pack_24(Rows rows, int width, int height) {
    Dib24 dib;
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    dib.bits.assign(stride * height, 0);
    for (int y = 0; y < height; ++y) {
        BYTE* out = dib.bits.data() + stride * y;
        for (int x = 0; x < width; ++x)
            std::memcpy(out + 3 * x, rows[y] + 4 * x, 3);
    }
    dib.header = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, 0, DWORD(stride * height), 96, 96, 0, 0};
    return dib;
}

// The cast holds for the 24-bit and 32-bit uncompressed headers used here: they have no colour
// table, so GDI reads nothing past the header.
const BITMAPINFO* as_Info(const BITMAPINFOHEADER& header) {
    return reinterpret_cast<const BITMAPINFO*>(&header);
}

}  // namespace

CRgbImg::CRgbImg() = default;

CRgbImg::~CRgbImg() {
    free_Rows();
}

void CRgbImg::destroy() {
    delete this;
}

// Attached rows are only forgotten, while allocated ones are deleted. Width, height and header
// keep their old values, so callers must set them afterwards.
void CRgbImg::free_Rows() {
    if (owns_) delete_Rows(rows_);
    rows_ = nullptr;
    owns_ = false;
}

// Must follow every change of size, because draw_Dib and pack_Dib hand this header on as it
// stands. The positive height declares the first row to be the bottom line.
void CRgbImg::refresh_Header() {
    header_ = {sizeof(BITMAPINFOHEADER),           width_, height_, 1, 32, 0,
               DWORD(width_) * DWORD(height_) * 4, 96,     96,      0, 0};
}

// The rows stay the caller's and must outlive their use here. The old rows are freed first, so the
// argument must not be the table this image owns. A null table still records the size but leaves
// the image invalid.
bool CRgbImg::attach_Rows(Rows rows, int width, int height) {
    free_Rows();
    rows_ = rows;
    width_ = width;
    height_ = height;
    refresh_Header();
    return rows != nullptr;
}

bool CRgbImg::create(int width, int height) {
    // Rows of the right size are kept with their contents, even when they are attached, so a later
    // copy or read then writes into the caller's memory. New pixels are not cleared here either.
    if (rows_ && width == width_ && height == height_) return true;
    free_Rows();
    // Zeroed before the allocation so that a failure leaves an empty image and not an old size
    // without rows.
    width_ = height_ = 0;
    Rows rows = new_Rows32(width, height);
    if (!rows) {
        refresh_Header();
        return false;
    }
    rows_ = rows;
    owns_ = true;
    width_ = width;
    height_ = height;
    refresh_Header();
    return true;
}

bool CRgbImg::copy_From(const CRgbImg* source) {
    // A missing or empty source leaves this image as it was, and the result then tells whether
    // this image holds pixels, not whether anything was copied.
    if (!source || !source->is_Valid()) return is_Valid();
    if (source == this) return true;
    if (!create(source->get_Width(), source->get_Height())) return false;
    for (int y = 0; y < height_; ++y)
        std::memcpy(rows_[y], source->get_Rows()[y], std::size_t(width_) * 4);
    return is_Valid();
}

CRgbImg* CRgbImg::clone() const {
    auto* copy = new (std::nothrow) CRgbImg;
    // Cloning an empty image gives null: the new copy has no rows, so copy_From reports false.
    if (copy && !copy->copy_From(this)) {
        copy->destroy();
        return nullptr;
    }
    return copy;
}

bool CRgbImg::clear() {
    free_Rows();
    width_ = height_ = 0;
    refresh_Header();
    return true;
}

bool CRgbImg::fill(DWORD value) {
    if (!is_Valid()) return false;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            set_Pixel(rows_[y], x, value);
    return true;
}

bool CRgbImg::fill_Noise() {
    if (!is_Valid()) return false;
    for (int y = 0; y < height_; ++y)
        for (int i = 0; i < width_ * 4; ++i)
            rows_[y][i] = BYTE(std::rand() & 255);
    return true;
}

bool CRgbImg::invert() {
    if (!is_Valid()) return false;
    invert_Pixels(rows_, width_, height_);
    return true;
}

bool CRgbImg::smooth(int strength) {
    if (!is_Valid()) return false;
    smooth_Pixels(rows_, width_, height_, strength);
    return true;
}

bool CRgbImg::stretch_Contrast() {
    if (!is_Valid()) return false;
    stretch_Channels(rows_, width_, height_);
    return true;
}

bool CRgbImg::resample_From(const CRgbImg* source, int flag) {
    if (!source || !source->is_Valid()) return false;
    // An empty target takes the source's size, and equal sizes need no filtering; both cases
    // become a plain copy. Otherwise the target keeps its own size and the source is scaled to it,
    // whatever the proportions.
    if (!is_Valid() || (width_ == source->get_Width() && height_ == source->get_Height()))
        return copy_From(source);
    resample_Rows(rows_, width_, height_, source->get_Rows(), source->get_Width(), source->get_Height());
    return true;
}

// Shrinks one side of the box to keep the source's proportions. A 200 × 100 source in a 100 × 100
// box compares 100 × 100 with 100 × 200, so the width stays and the height becomes 100 × 100 / 200
// = 50. The products are 64-bit because two large sides could overflow an int.
bool CRgbImg::fit_From(int width, int height, const CRgbImg* source, int flag) {
    if (!source || !source->is_Valid()) return false;
    const std::int64_t sw = source->get_Width(), sh = source->get_Height();
    if (std::int64_t(width) * sh < std::int64_t(height) * sw)
        height = int(std::int64_t(width) * sh / sw);
    else
        width = int(std::int64_t(height) * sw / sh);
    if (!create(width, height)) return false;
    return resample_From(source, flag);
}

// The current size serves as the box, so the image may come out smaller on one side than it was.
bool CRgbImg::resample_Into(const CRgbImg* source, int flag) {
    if (!is_Valid()) return copy_From(source);
    return fit_From(get_Width(), get_Height(), source, flag);
}

bool CRgbImg::mirror() {
    if (!is_Valid()) return false;
    // Swaps whole 4-byte pixels from both ends inwards; with an odd width the middle pixel stays.
    for (int y = 0; y < height_; ++y)
        for (int a = 0, b = width_ - 1; a < b; ++a, --b)
            std::swap_ranges(rows_[y] + 4 * a, rows_[y] + 4 * a + 4, rows_[y] + 4 * b);
    return true;
}

bool CRgbImg::flip() {
    if (!is_Valid()) return false;
    // Exchanges the contents of the rows and not their pointers, so the table and a contiguous
    // block keep their order, on which get_Rows in the image object and is_Contiguous rely. With 5
    // rows, 5 / 2 = 2 pairs move and the middle one stays.
    for (int i = 0; i < height_ / 2; ++i)
        std::swap_ranges(rows_[i], rows_[i] + 4 * std::size_t(width_), rows_[height_ - 1 - i]);
    return true;
}

bool CRgbImg::swap_RedBlue() {
    if (!is_Valid()) return false;
    return swap_RedBlueRows(rows_, rows_, width_, height_);
}

bool CRgbImg::swap_RedBlueRows(Rows rows, Rows rows2, int width, int height) {
    for (int y = 0; y < height; ++y)
        swap_RedBlueRow(rows[y], rows2[y], width);
    return true;
}

// Exchanges byte 2 of a pixel in the first row with byte 0 of the same pixel in the second.
// Passing one row for both, as swap_RedBlue does, swaps red and blue in place.
bool CRgbImg::swap_RedBlueRow(BYTE* row, BYTE* row2, int count) {
    for (int x = 0; x < count; ++x)
        std::swap(row[4 * x + 2], row2[4 * x]);
    return true;
}

bool CRgbImg::is_Contiguous() const {
    for (int y = 1; y < height_; ++y)
        if (rows_[y] != rows_[y - 1] + 4 * std::size_t(width_)) return false;
    return true;
}

// A 32-bit uncompressed bitmap has no colour table, so the pixels start straight after the header,
// and its lines are multiples of 4 bytes without padding.
std::vector<BYTE> pack_Dib(const CRgbImg& image) {
    const auto& header = image.get_Header();
    const std::size_t line = std::size_t(image.get_Width()) * 4;
    std::vector<BYTE> block(sizeof header + line * image.get_Height());
    std::memcpy(block.data(), &header, sizeof header);
    for (int y = 0; y < image.get_Height(); ++y)
        std::memcpy(block.data() + sizeof header + line * y, image.get_Rows()[y], line);
    return block;
}

bool CRgbImg::draw_DibAt(HDC dc, int x, int y) {
    return draw_Dib(dc, x, y, width_, height_);
}

bool CRgbImg::draw_Dib(HDC dc, int x, int y, int w, int h) {
    if (!is_Valid()) return false;
    // Attached rows need not be one block: those are packed first.
    std::vector<BYTE> packed;
    const void* bits = rows_[0];
    if (!is_Contiguous()) {
        packed = pack_Dib(*this);
        bits = packed.data() + sizeof(BITMAPINFOHEADER);
    }
    return DrawDibDraw(get_DrawDib(), dc, x, y, w, h, &header_, bits, 0, 0, width_, height_, DDF_HALFTONE);
}

bool CRgbImg::draw_At(HDC dc, int x, int y) {
    return draw(dc, x, y, width_, height_);
}

bool CRgbImg::draw(HDC dc, int x, int y, int w, int h) {
    if (!is_Valid()) return false;
    const int colours = GetDeviceCaps(dc, NUMCOLORS);
    // Raster displays and devices of 0 to 2 colours do not count as able to stretch. NUMCOLORS is
    // -1 for deeper devices, hence the test for a value of at least 0.
    const bool canStretch = GetDeviceCaps(dc, TECHNOLOGY) != DT_RASDISPLAY &&
                            !(colours >= 0 && colours <= 2) && (GetDeviceCaps(dc, RASTERCAPS) & 0x2A04) != 0;
    // Always a temporary copy: the caller's image is never packed in place.
    CRgbImg copy;
    // When both sides differ and the device is not left to stretch, the pixels are resampled here
    // to the target size. Otherwise the copy keeps the source size, and any scaling falls to
    // StretchDIBits below.
    if (w != width_ && h != height_ && !canStretch) {
        if (!copy.create(w, h) || !copy.resample_From(this, 0)) return false;
    } else if (!copy.copy_From(this)) {
        return false;
    }
    Dib24 dib = pack_24(copy.rows_, copy.width_, copy.height_);
    int result;
    if (w == copy.width_ && h == copy.height_)
        result = SetDIBitsToDevice(dc, x, y, w, h, 0, 0, 0, copy.height_, dib.bits.data(),
                                   as_Info(dib.header), DIB_RGB_COLORS);
    else
        result = StretchDIBits(dc, x, y, w, h, 0, 0, copy.width_, copy.height_, dib.bits.data(),
                               as_Info(dib.header), DIB_RGB_COLORS, SRCCOPY);
    // GDI reports failure as 0 lines or as GDI_ERROR, depending on the call.
    return result != 0 && DWORD(result) != GDI_ERROR;
}

bool CRgbImg::stretch_At(HDC dc, int x, int y) {
    return stretch(dc, x, y, width_, height_);
}

// Unlike draw, leaves the scaling to GDI on every device and needs no copy of the image beyond the
// packed bits.
bool CRgbImg::stretch(HDC dc, int x, int y, int w, int h) {
    if (!is_Valid()) return false;
    Dib24 dib = pack_24(rows_, width_, height_);
    const int result = StretchDIBits(dc, x, y, w, h, 0, 0, width_, height_, dib.bits.data(),
                                     as_Info(dib.header), DIB_RGB_COLORS, SRCCOPY);
    return DWORD(result) != GDI_ERROR;
}

// The clipboard takes the rows as drawing does (device order), one line at a time: attached rows need not be
// one block.
bool CRgbImg::copy_ToClipboard() {
    if (!is_Valid()) return false;
    ui::IGuiServices* gui = general::get_Gui();
    return gui && gui->copy_Bitmap(width_, height_, [this](int y) -> const BYTE* { return rows_[y]; });
}

const char16_t* CRgbImg::get_FileFilter() const {
    return GetReadFilter();
}

bool CRgbImg::read_File(const char16_t* path) {
    CImgFile* file = NewImgFile(path, false);
    // NewImgFile returns an object even when no codec was found, so both cases are tested and the
    // unopened object is still destroyed.
    if (!file || !file->is_Open()) {
        log_Error(SOURCE, "Unable to open file " + quoted(path) + " for reading.");
        if (file) file->destroy();
        return false;
    }
    // The rows must have the file's size before reading, because read_Rgba fills the codec's width
    // and height. If the read then fails, the image keeps that new size.
    if (!create(file->get_Width(), file->get_Height())) {
        log_Error(SOURCE, "Unable to read file " + quoted(path) + ".");
        file->destroy();
        return false;
    }
    log_Note(SOURCE, [&] { return "Reading image file " + quoted(path) + "."; });
    const bool ok = file->read_Rgba(rows_);
    file->destroy();
    return ok;
}

bool CRgbImg::read_FromObject(IUnknown* object) {
    if (!object) return false;
    // Any interface whose first operation has the shape of IStringable::get_String names the file.
    ComPtr<IStringable> name;
    if (FAILED(object->QueryInterface(IStringable::tav_iid, reinterpret_cast<void**>(name.GetAddressOf()))) ||
        !name)
        return false;
    const char16_t* text = nullptr;
    if (FAILED(name->get_String(&text)) || !text) return false;
    // The text is used while name still holds the object that supplied it.
    return read_File(text);
}

bool CRgbImg::write_Through(const char16_t* path, bool indexed) {
    CImgFile* file = NewImgFile(path, true);
    if (!file || !file->is_Open()) {
        log_Error(SOURCE, "Unable to open file " + quoted(path) + " for writing.");
        if (file) file->destroy();
        return false;
    }
    log_Note(SOURCE, [&] {
        return std::string(indexed ? "Writing indexed image file " : "Writing RGBA image file ") +
               quoted(path) + ", width = " + std::to_string(width_) +
               ", height = " + std::to_string(height_) + ".";
    });
    const bool ok = indexed ? file->write_RgbaQuantized(rows_, width_, height_)
                            : file->write_Rgba(rows_, width_, height_);
    file->destroy();
    return ok;
}

bool CRgbImg::write_File(const char16_t* path) {
    return write_Through(path, false);
}

bool CRgbImg::write_IndexedFile(const char16_t* path) {
    return write_Through(path, true);
}

bool CRgbImg::write_Metafile(const char16_t* path, int width, int height) {
    if (!path || !is_Valid()) return false;
    GeneralRef general;
    if (!general || general->find_Extension(path, u"emf\0") != 0) return false;
    // The arguments are twips; the frame is in hundredths of a millimetre.
    int frameW = MulDiv(width, 254, 144), frameH = MulDiv(height, 254, 144);
    // A side below 1 is derived from the other by the image's proportions: a 200 × 100 image with
    // a frame height of 2540 gets a width of 5080. With neither side given, the frame is 1000
    // wide, or 10 mm, and 500 high.
    if (width < 1) {
        if (height >= 1) {
            frameW = MulDiv(width_, frameH, height_);
        } else {
            frameW = 1000;
            frameH = MulDiv(height_, 1000, width_);
        }
    } else if (height < 1) {
        frameH = MulDiv(height_, frameW, width_);
    }
    const RECT frame{0, 0, frameW, frameH};
    const char16_t* description = general->format_String(u"%s (%d x %d)", path, width_, height_);
    HDC dc = CreateEnhMetaFileW(nullptr, path, &frame, description);
    if (!dc) return false;
    SetMapMode(dc, MM_ANISOTROPIC);
    // Converts the frame to device pixels: 2540 on a device 1920 pixels and 480 mm wide gives 2540
    // × 1920 / 48000, rounded to 102.
    const int devW = MulDiv(frameW, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, HORZSIZE) * 100);
    const int devH = MulDiv(frameH, GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, VERTSIZE) * 100);
    // A top-down 32-bit copy with red and blue exchanged, read row by row.
    std::vector<BYTE> bits(std::size_t(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
        BYTE* out = bits.data() + std::size_t(y) * width_ * 4;
        std::memcpy(out, rows_[y], std::size_t(width_) * 4);
        for (int x = 0; x < width_; ++x)
            std::swap(out[4 * x], out[4 * x + 2]);
    }
    BITMAPINFOHEADER header = header_;
    // A negative height tells GDI that the first line is the top one. The change is made in a
    // copy, as header_ must keep describing the rows for the other drawing calls.
    header.biHeight = -height_;
    StretchDIBits(dc, 0, 0, devW, devH, 0, 0, width_, height_, bits.data(), as_Info(header), DIB_RGB_COLORS,
                  SRCCOPY);
    HENHMETAFILE emf = CloseEnhMetaFile(dc);
    if (!emf) return false;
    // Frees only the handle; the metafile on disk stays.
    DeleteEnhMetaFile(emf);
    return true;
}

// With owns set, the new object destroys this image when it ends, so the caller must not destroy
// it as well.
bool CRgbImg::get_Image(IImage** out, bool owns) {
    if (!out) return false;
    *out = nullptr;
    return SUCCEEDED(create_ImageObject(out, this, owns));
}

}  // namespace pixelon

pixelon::CRgbImg* NewRgbImg() {
    return new (std::nothrow) pixelon::CRgbImg;
}
