/*
 * Turns an image file into a small preview cached on disk and, on demand, into the decoded full
 * image. Loading derives the preview's name from the path, tries to read that file and, if this
 * fails, decodes the image and writes a new preview. Sizes and thumbnail drawing work from the
 * preview buffer, while full drawing and pixel access go through reader_, which is loaded from
 * path_ when it is missing. rows_ points into preview_, so the two are reset together. CImage
 * forwards to its CImageData, which needs a path from load before it can give an image.
 */
#include "TavCore/record/images/CImage.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "Pixelon/model/ImageObject.h"
#include "Pixelon/pixels/IImage.h"
#include "Pixelon/pixels/PixelOps.h"
#include "TavCore/foundation/CoreFactories.h"
#include "TavCore/foundation/Digest.h"
#include "TavCore/foundation/module/CoreLog.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "TavCore/record/images/PreviewFormat.h"
#include "general/IGeneral.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/drawdib.h"
#include "platform/win/file.h"
#include "platform/win/privatefolder.h"
#include "platform/win/safefile.h"
#include "platform/win/sync.h"

using namespace images;

namespace {

constexpr const char* SOURCE = "Image";
constexpr std::size_t HEADER_OFFSET = PREVIEW_HEADER_OFFSET;
constexpr std::size_t PIXELS_OFFSET = PREVIEW_PIXELS_OFFSET;

PreviewStart start_Of(const BYTE* buffer) {
    return read_PreviewStart(buffer);
}

std::string utf8(const std::u16string& text) {
    return tavlog::to_Utf8(text);
}

// The file's modification time in seconds since 1970; false when the file cannot be examined.
bool modified_Time(const char16_t* path, ULONG& stamp, bool& folder) {
    // Reads the attributes without opening the file, so an image that another program holds open
    // can still be examined.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return false;
    folder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    // The time comes as two 32-bit halves, which are joined into one count of 100 ns steps.
    const unsigned long long ticks =
        (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
        data.ftLastWriteTime.dwLowDateTime;
    constexpr unsigned long long EPOCH = 116444736000000000ULL;  // 1970 in 100 ns since 1601
    // Times before 1970 become 0 instead of wrapping round. A count of EPOCH + 25000000 gives 2,
    // as the part of a second is cut off.
    stamp = ULONG(ticks > EPOCH ? (ticks - EPOCH) / 10000000ULL : 0);
    return true;
}

// The thumbnail side for the other side: at least 1.
LONG scaled_Side(LONG side, LONG longer) {
    // The product is formed in 64 bits so that a large side cannot overflow. With a thumbnail side
    // of 128, a 1000 x 500 image gives 128 * 500 / 1000 = 64, and a 4000 x 10 image gives 0, which
    // is raised to 1.
    const long long scaled = static_cast<long long>(THUMBNAIL_SIDE) * side / longer;
    return scaled < 1 ? 1 : LONG(scaled);
}

// The library's one DrawDib handle, open for the life of the process.
HDRAWDIB shared_DrawDib() {
    struct Handle {
        HDRAWDIB handle = DrawDibOpen();
        ~Handle() { DrawDibClose(handle); }
    };
    // Opened by the first thumbnail drawn, and closed by the destructor when the process ends.
    static Handle shared;
    return shared.handle;
}

// Writes the bytes to a new file that takes the name only once complete.
bool write_Preview(const char16_t* name, const BYTE* bytes, std::size_t count) {
    win::CSafeFileWrite writer{std::u16string_view(name)};
    if (writer.temp_Path().empty()) return false;
    // Share mode 0 keeps other programs from opening the half-written file.
    HANDLE file =
        CreateFileW(writer.temp_Path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        TAV_LOG_ERROR(core::get_Logger(),
                      "CImageData::CreatePreview: The preview could not be written to file: "
                          << utf8(name) << ", reason: " << CLogLastError().get_Text());
        return false;
    }
    DWORD written = 0;
    const BOOL wrote = WriteFile(file, bytes, DWORD(count), &written, nullptr);
    // The handle has to be closed before commit, since a file opened without sharing cannot be
    // renamed while it is open.
    if (!CloseHandle(file)) {
        TAV_LOG_ERROR(core::get_Logger(), "CImageData::CreatePreview: The preview file could not be closed: "
                                              << utf8(name) << ", reason: " << CLogLastError().get_Text());
        return false;
    }
    // A short write counts as a failure, so commit runs only when the whole preview is in the
    // file.
    return wrote && written == count && writer.commit();
}

// Draws with the full image, loaded for the call and released after it.
bool draw_Through(CImageData& data, HRESULT (IDisplayImage::*operation)(HDC, const RECT*), HDC dc,
                  const RECT& bounds) {
    // The operation is a pointer to an IDisplayImage method, which lets draw and draw_Scaled share
    // the loading and the release. A reader that was already held before the call is dropped as
    // well, so the next full drawing decodes the file again.
    if (!data.ensure_Reader()) return false;
    const HRESULT hr = (data.reader_.Get()->*operation)(dc, &bounds);
    data.reader_ = nullptr;
    return SUCCEEDED(hr);
}

}  // namespace

CImageData::CImageData() = default;

CImageData::~CImageData() {
    clear();
}

bool CImageData::load(const char16_t* path) {
    if (!path) return false;
    // Empties path_ before the new path is copied, so the argument must not point into path_
    // itself.
    clear();
    path_ = path;
    bool folder = false;
    if (!modified_Time(path, stamp_, folder)) {
        // A stamp no stored preview carries: the preview is rebuilt.
        stamp_ = ULONG(std::time(nullptr));
    } else if (folder) {
        TAV_LOG_ERROR(
            core::get_Logger(),
            SOURCE << ": The image could not be loaded, because it points to a directory: " << utf8(path_));
        loaded_ = false;
        return false;
    }
    // The name is copied at once because it lives in the text ring, which later calls to the
    // general library may overwrite.
    const char16_t* ringName = get_PreviewFileName(path_.c_str());
    const std::u16string name = ringName ? ringName : u"";
    // The cached preview is tried first, and the image is decoded only when that read fails.
    // Without a preview name neither step runs and the load fails.
    loaded_ = !name.empty() &&
              (read_Preview(name.c_str(), stamp_) || CreatePreview(name.c_str(), path_.c_str(), stamp_));
    return loaded_;
}

// Decodes the image file, hands its rows to the other overload and then indexes the thumbnail
// rows. The full image is released on success and on failure, so a loaded CImageData holds just
// the small preview.
bool CImageData::CreatePreview(const char16_t* previewName, const char16_t* imagePath, ULONG stamp) {
    const std::string image = utf8(imagePath);
    TAV_LOG_DEBUG(core::get_Logger(), "Creating preview for file: " << image);
    if (!load_Reader(imagePath)) {
        TAV_LOG_ERROR(core::get_Logger(),
                      SOURCE << ": The preview could not be created for file : " << image);
        return false;
    }
    int width = 0, height = 0;
    void* rows = nullptr;
    if (FAILED(reader_->get_Size(&width, &height)) || FAILED(reader_->get_Rows(&rows)) || !rows) {
        TAV_LOG_ERROR(core::get_Logger(),
                      "CImageData::CreatePreview: The preview could not be created for file : "
                          << image << " because the image did not contain data, reasons: "
                          << CLogLastError().get_Text());
        reader_ = nullptr;
        return false;
    }
    const bool written = CreatePreview(previewName, static_cast<BYTE* const*>(rows), width, height, stamp);
    // Indexing comes after the other overload, which has reset rows_ and filled preview_, as
    // index_Rows demands.
    if (written && index_Rows())
        TAV_LOG_DEBUG(core::get_Logger(), "Successfully created a preview for \""
                                              << image << "\" in the preview file \"" << utf8(previewName)
                                              << "\".");
    reader_ = nullptr;
    return written && rows_;
}

// Builds the whole preview in memory, header first and then the shrunken pixels, and writes it out
// in one piece. preview_ stays filled even when the write fails, but rows_ is left empty, and the
// calling overload takes that as failure.
bool CImageData::CreatePreview(const char16_t* previewName, BYTE* const* rows, LONG width, LONG height,
                               ULONG stamp) {
    TAV_LOG_DEBUG(core::get_Logger(),
                  "Creating preview (" << width << " x " << height << ") to file :" << utf8(previewName));
    // An image without pixels has no thumbnail.
    if (!previewName || !rows || width < 1 || height < 1) return false;
    // The longer side gets the full thumbnail side and the other is scaled to keep the
    // proportions. A 1000 x 500 image becomes 128 x 64, and a square one takes the second branch
    // and becomes 128 x 128.
    const LONG thumbWidth = width > height ? THUMBNAIL_SIDE : scaled_Side(width, height);
    const LONG thumbHeight = width > height ? scaled_Side(height, width) : THUMBNAIL_SIDE;
    // Four bytes a pixel, so rows need no filling up to the 4-byte boundary that bitmaps require.
    // A 128 x 64 thumbnail takes 32768 bytes.
    const std::size_t pixelBytes = 4 * std::size_t(thumbWidth) * std::size_t(thumbHeight);

    preview_.reset();
    rows_.reset();
    previewSize_ = PIXELS_OFFSET + pixelBytes + PREVIEW_PADDING;
    preview_ = std::make_unique<BYTE[]>(previewSize_);
    // The stamp lets a later load notice that the image file has changed. The full image's width
    // and height are stored too, so get_Width and get_Height can answer without decoding it.
    PreviewStart start{PREVIEW_MAGIC, stamp, width, height, {}};
    // The positive height marks the bitmap as bottom-up, which matches the row order set up below.
    start.header = {40, thumbWidth, thumbHeight, 1, 32, 0, DWORD(pixelBytes), 96, 96, 0, 0};
    std::memcpy(preview_.get(), &start, sizeof start);

    // The thumbnail's top row is stored last.
    BYTE* pixels = preview_.get() + PIXELS_OFFSET;
    // Row pointers in reverse order let the scaler write from the top down while the buffer fills
    // from the bottom up. With 64 rows, pointer 0 leads to stored row 63 and pointer 63 to stored
    // row 0.
    auto topDown = std::make_unique<BYTE*[]>(std::size_t(thumbHeight));
    for (LONG i = 0; i < thumbHeight; ++i)
        topDown[std::size_t(i)] = pixels + std::size_t(thumbHeight - 1 - i) * std::size_t(thumbWidth) * 4;
    IplThumbnail(topDown.get(), thumbWidth, thumbHeight, const_cast<BYTE**>(rows), width, height);
    // Red and blue trade places: the file holds a 32-bit device-independent bitmap.
    for (std::size_t at = 0; at < pixelBytes; at += 4)
        std::swap(pixels[at], pixels[at + 2]);

    return write_Preview(previewName, preview_.get(), previewSize_);
}

// Fills preview_ and rows_ from a cached file. A false result leaves both empty, which lets load
// go on to build a new preview.
bool CImageData::read_Preview(const char16_t* previewName, ULONG stamp) {
    preview_.reset();
    rows_.reset();
    previewSize_ = 0;
    // One read of at most the largest preview: cheaper than a mapping, whose page faults dominate here.
    constexpr std::size_t LARGEST = PIXELS_OFFSET + 4 * THUMBNAIL_SIDE * THUMBNAIL_SIDE + PREVIEW_PADDING;
    HANDLE file = CreateFileW(previewName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // Room for the largest preview, since the real size is known only after the read.
    auto buffer = std::make_unique<BYTE[]>(LARGEST);
    DWORD read = 0;
    const BOOL done = ReadFile(file, buffer.get(), DWORD(LARGEST), &read, nullptr);
    CloseHandle(file);
    // Too short for its header or for the pixels the header promises: rebuilt, never read past.
    if (!done || !check_Preview(buffer.get(), read, stamp)) return false;
    // Kept at its own size: most thumbnails are not square.
    previewSize_ = read;
    preview_ = std::make_unique<BYTE[]>(previewSize_);
    std::memcpy(preview_.get(), buffer.get(), previewSize_);
    return index_Rows();
}

// Expects a filled preview_ and an empty rows_, so a caller has to reset rows_ before it indexes a
// new buffer.
bool CImageData::index_Rows() {
    if (rows_ || !preview_) {
        TAV_LOG_ERROR(core::get_Logger(),
                      SOURCE << ": Preview could not be created, because the image data was invalid.");
        return false;
    }
    rows_ = index_PreviewRows(preview_.get());
    return true;
}

// The name depends on the path alone and not on the file's time, so a rebuilt preview replaces the
// earlier one instead of adding a file.
const char16_t* CImageData::get_PreviewFileName(const char16_t* path) {
    if (!path) return nullptr;
    IGeneral& general = core::general();
    const char16_t* temp = general.get_TempPath();
    if (!temp) return nullptr;
    // The temporary folder is shared: previews live in a folder of the user's own.
    const std::u16string folder = win::user_FolderIn(temp, u"tav-previews");
    if (!win::ensure_PrivateFolder(folder)) return nullptr;
    return general.format_String(u"%s%08x.prv", folder.c_str(), core::hash_StringW(path));
}

// Decodes the file and wraps it in an RGB image, which becomes reader_. The old reader is dropped
// first, so a failure leaves none behind.
bool CImageData::load_Reader(const char16_t* path) {
    reader_ = nullptr;
    com::ComPtr<IDisplayImage> file;
    int width = 0, height = 0;
    // The file picture decodes on its first size request: a file that does not decode gives no reader.
    if (FAILED(create_FilePicture(&file, path)) || FAILED(file->get_Size(&width, &height))) return false;
    com::ComPtr<IImage> image;
    if (FAILED(CreateRgbImageOnImage(&image, file.Get()))) return false;
    return SUCCEEDED(image->QueryInterface(com::iid_of<IDisplayImage>, &reader_));
}

bool CImageData::ensure_Reader() {
    // A reader already held is used again, and path_ is needed only when one has to be loaded.
    return reader_ || (!path_.empty() && load_Reader(path_.c_str()));
}

bool CImageData::ensure_Preview() {
    if (rows_) return true;
    if (path_.empty()) return false;
    // load clears path_ before it copies its argument, so it must be given a copy of the text.
    const std::u16string path = path_;
    return load(path.c_str());
}

bool CImageData::draw(HDC dc, LONG x, LONG y, LONG width, LONG height) {
    // Turns position and size into corners: x = 10 with a width of 100 gives a right edge of 110.
    return draw_Through(*this, &IDisplayImage::draw, dc, RECT{x, y, x + width, y + height});
}

bool CImageData::draw_Scaled(HDC dc, LONG x, LONG y, LONG width, LONG height) {
    return draw_Through(*this, &IDisplayImage::draw_Scaled, dc, RECT{x, y, x + width, y + height});
}

// Drops what was read but keeps path_, unlike clear. With rows_ empty, ensure_Preview goes through
// load, which examines the file's time again and so picks up a changed image.
bool CImageData::reload() {
    preview_.reset();
    rows_.reset();
    previewSize_ = 0;
    reader_ = nullptr;
    return ensure_Preview();
}

void CImageData::clear() {
    preview_.reset();
    rows_.reset();
    previewSize_ = 0;
    path_.clear();
    reader_ = nullptr;
}

CImage::CImage() : data_(std::make_unique<CImageData>()) {}

CImage::~CImage() = default;

bool CImage::load(const char16_t* path) {
    return data_->load(path);
}

bool CImage::is_Loaded() const {
    return data_->loaded_;
}

const char16_t* CImage::get_Path() const {
    return data_->path_.c_str();
}

const char16_t* CImage::get_PreviewFileName() const {
    return CImageData::get_PreviewFileName(data_->path_.c_str());
}

LONG CImage::get_Width() const {
    // Taken from the preview header, so no decoding is needed, and 0 while there is no preview.
    return data_->preview_ ? start_Of(data_->preview_.get()).width : 0;
}

LONG CImage::get_Height() const {
    return data_->preview_ ? start_Of(data_->preview_.get()).height : 0;
}

LONG CImage::get_PreviewWidth() const {
    return data_->preview_ ? start_Of(data_->preview_.get()).header.biWidth : 0;
}

LONG CImage::get_PreviewHeight() const {
    return data_->preview_ ? start_Of(data_->preview_.get()).header.biHeight : 0;
}

BYTE* const* CImage::get_Data() const {
    // Null until a preview has been indexed. The rows lie in the preview buffer and end with the
    // next load, reload or clear.
    return data_->rows_.get();
}

bool CImage::draw(HDC dc, const RECT& rect) {
    return data_->draw(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

bool CImage::draw_Scaled(HDC dc, const RECT& rect) {
    return data_->ensure_Reader() &&
           data_->draw_Scaled(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}

bool CImage::draw_Thumbnail(HDC dc, const RECT& rect) {
    if (!data_->ensure_Preview()) return false;
    const BYTE* preview = data_->preview_.get();
    // The header is copied out to read its size, while the drawing call gets the header and pixels
    // where they lie in the buffer. The whole thumbnail is stretched to the rectangle, whatever
    // its proportions.
    const BITMAPINFOHEADER header = start_Of(preview).header;
    return DrawDibDraw(shared_DrawDib(), dc, rect.left, rect.top, rect.right - rect.left,
                       rect.bottom - rect.top,
                       reinterpret_cast<const BITMAPINFOHEADER*>(preview + HEADER_OFFSET),
                       preview + PIXELS_OFFSET, 0, 0, header.biWidth, header.biHeight, DDF_HALFTONE) != 0;
}

// Loads the full image if needed and leaves it loaded until release_Reader, a drawing call, reload
// or clear drops it. The pointer handed out is an IImage, although the parameter is typed as
// IUnknown.
HRESULT CImage::query_Image(IUnknown** image) {
    if (!image) return E_POINTER;
    *image = nullptr;
    if (!data_->ensure_Reader()) return E_FAIL;
    return data_->reader_->QueryInterface(com::iid_of<IImage>, reinterpret_cast<void**>(image));
}

// The size comes from the decoded image and not from the preview header. Either pointer may be
// null.
HRESULT CImage::get_ImageSize(LONG* width, LONG* height) {
    com::ComPtr<IImage> image;
    if (FAILED(query_Image(&image))) return E_FAIL;
    int w = 0, h = 0;
    const HRESULT hr = image->get_Size(&w, &h);
    if (width) *width = w;
    if (height) *height = h;
    return hr;
}

HRESULT CImage::get_ImageBits(BYTE*** rows) {
    if (!rows) return E_POINTER;
    *rows = nullptr;
    // This reference ends on return, but reader_ goes on holding the image that the rows came
    // from.
    com::ComPtr<IImage> image;
    if (FAILED(query_Image(&image))) return E_FAIL;
    void* bits = nullptr;
    const HRESULT hr = image->get_Bits(&bits);
    *rows = static_cast<BYTE**>(bits);
    return hr;
}

// Leaves the full image loaded, since the rows come from it. A null result covers an image that
// cannot be loaded, one without IImageBits and a failed request.
BYTE** CImage::get_ImageRows(bool deviceOrder) {
    if (!data_->ensure_Reader()) return nullptr;
    com::ComPtr<IImageBits> bits;
    if (FAILED(data_->reader_->QueryInterface(com::iid_of<IImageBits>, &bits))) return nullptr;
    void* rows = nullptr;
    return SUCCEEDED(bits->get_Rows(&rows, deviceOrder)) ? static_cast<BYTE**>(rows) : nullptr;
}

bool CImage::release_Reader() {
    // The path and preview stay, so the thumbnail can still be drawn and the full image is loaded
    // again when next asked for.
    data_->reader_ = nullptr;
    return true;
}

bool CImage::reload() {
    return data_->reload();
}

void CImage::clear() {
    data_->clear();
}
