/*
 * Records drawing calls into a metafile, Windows or enhanced, in memory or in a file, while a
 * screen context supplies the resolution and, for the Windows kind, the text measuring. Drawing
 * goes to recording_ until close_Recording turns it into a handle. The handle then goes one of
 * three ways, depending on the class: CMetaCanvas frees it in finish, CClipCanvas puts it on the
 * clipboard and CMetaHandleCanvas writes it to the caller's pointer. Deliver answers true when the
 * handle has found a new owner; otherwise the destructor frees it.
 */
#include "TavCore/canvas/CMetaCanvas.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "TavCore/canvas/ClipboardData.h"
#include "TavCore/canvas/GraphicsLog.h"
#include "TavCore/record/images/CImage.h"
#include "platform/com/ComPtr.h"
#include "platform/com/clipboard.h"
#include "platform/com/memory.h"
#include "platform/gdi/IDisplayImage.h"
#include "platform/gdi/drawtext.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/wmf.h"
#include "platform/text/text.h"

namespace TavGraph {

namespace {

// The creator text the enhanced metafile's description carries; a description ends with two zeros.
constexpr char16_t kCreator[] = u"Ostrelle\0";

// Writes the low byte first: 0xCDD7 becomes D7 CD.
void put_Word(std::string& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::filesystem::path path_Of(const std::u16string& name) {
    return std::filesystem::path(text::to_Utf8(name));
}

// Gives a Windows metafile file its placeable header: the header and the old bytes go to a temporary file
// that then takes the file's name, so a failure leaves the file as it was.
bool add_PlaceableHeader(const std::u16string& fileName, const CanvasRect& extent, int rx, int ry) {
    const auto path = path_Of(fileName);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Closed before the rename below, as Windows can refuse to replace a file that is open.
    in.close();
    auto temporary = path;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << placeable_Header(extent, rx, ry) << bytes;
        if (!out.flush()) {
            std::filesystem::remove(temporary, error);
            log_Error("Could not write the metafile header.");
            return false;
        }
    }
    std::filesystem::rename(temporary, path, error);
    if (error) log_Error("Could not write the metafile header.");
    return !error;
}

}  // namespace

// Ten words and their XOR as checksum, 22 bytes in all. Only the horizontal resolution is stored,
// so vertical values are converted to it: with rx 96 and ry 72, a bottom edge of 150 becomes 200.
// An ry of 0 or less sets both to 96, which leaves the values unscaled. Negative coordinates wrap
// into 16 bits, -1 as 0xFFFF.
std::string placeable_Header(const CanvasRect& extent, int rx, int ry) {
    if (ry <= 0) ry = rx = 96;
    auto vertical = [&](long long v) {
        return static_cast<std::uint32_t>(static_cast<std::uint16_t>(v * rx / ry));
    };
    const std::uint16_t words[10] = {
        0xCDD7,
        0x9AC6,
        0,
        static_cast<std::uint16_t>(extent.x),
        static_cast<std::uint16_t>(vertical(extent.y)),
        static_cast<std::uint16_t>(extent.x + extent.width),
        static_cast<std::uint16_t>(vertical(static_cast<long long>(extent.y) + extent.height)),
        static_cast<std::uint16_t>(rx),
        0,
        0};
    std::uint16_t checksum = 0;
    for (std::uint16_t w : words)
        checksum ^= w;
    std::string out;
    for (std::uint16_t w : words)
        put_Word(out, w, 2);
    put_Word(out, checksum, 2);
    return out;
}

// For a Windows metafile the handle is a METAFILEPICT from CoTaskMemAlloc that holds the metafile,
// so both are freed. The kind must be the one the handle was made with.
void free_MetafileHandle(int kind, void* handle) {
    if (!handle) return;
    if (kind == kEnhancedMetafile) {
        DeleteEnhMetaFile(static_cast<HENHMETAFILE>(handle));
        return;
    }
    auto* picture = static_cast<METAFILEPICT*>(handle);
    DeleteMetaFile(picture->hMF);
    CoTaskMemFree(picture);
}

CMetaCanvas::CMetaCanvas(const CanvasRect& extent, int kind, const char16_t* fileName)
    : extent_(extent), kind_(kind), fileName_(fileName ? fileName : u"") {
    screen_ = ::GetDC(nullptr);
    resolutionX_ = GetDeviceCaps(screen_, LOGPIXELSX);
    resolutionY_ = GetDeviceCaps(screen_, LOGPIXELSY);
    const char16_t* name = fileName_.empty() ? nullptr : fileName_.c_str();
    if (kind_ == kEnhancedMetafile) {
        recording_ = CreateEnhMetaFileW(screen_, name, nullptr, kCreator);
    } else if (kind_ == kWindowsMetafile) {
        recording_ = CreateMetaFileW(name);
        use_PolylineCurves();
    }
    // After a failure recording_ stays null, so close_Recording gives null and finish answers
    // false.
    if (!recording_) {
        log_LastError("TavGraph::CMetaCanvas::CMetaCanvas");
        return;
    }
    if (!Attach(recording_, nullptr)) log_Error("Failed to set the DC");
    // Both contexts get one unit per pixel and left alignment, because DrawText measures on the
    // screen and uses the result as coordinates in the recording.
    SetMapMode(recording_, MM_TEXT);
    SetTextAlign(recording_, TA_LEFT);
    SetMapMode(screen_, MM_TEXT);
    SetTextAlign(screen_, TA_LEFT);
}

CMetaCanvas::~CMetaCanvas() {
    finish();
    if (screen_) ReleaseDC(nullptr, screen_);
}

bool CMetaCanvas::finish() {
    // The work is done once; later calls repeat the first result.
    if (finished_) return written_;
    finished_ = true;
    void* handle = close_Recording();
    written_ = handle != nullptr;
    // Deleting the handle leaves a metafile on disk in place, while one in memory is lost. The
    // header is added only after this, when the file is no longer in use.
    free_MetafileHandle(kind_, handle);
    // A file that could not be written gets no header.
    if (written_ && kind_ == kWindowsMetafile && !fileName_.empty())
        written_ = add_PlaceableHeader(fileName_, extent_, resolutionX_, resolutionY_);
    return written_;
}

// Windows metafile records hold 16-bit coordinates, so their limit has to stay below 32767.
SIZE CMetaCanvas::MaximumExtent(int kind) {
    return kind == kEnhancedMetafile ? CWinCanvas::MaximumExtent() : SIZE{16333, 16333};
}

void* CMetaCanvas::close_Recording() {
    if (!recording_) return nullptr;
    Detach();
    clear_Tables();
    ReleaseContext();
    HDC recording = recording_;
    // Closing ends the device context, so the member is cleared first and a second call answers
    // null.
    recording_ = nullptr;
    if (kind_ == kEnhancedMetafile) {
        HENHMETAFILE emf = CloseEnhMetaFile(recording);
        if (!emf) log_LastError("TavGraph::CClipCanvas::GetHandle");
        return emf;
    }
    HMETAFILE wmf = CloseMetaFile(recording);
    if (!wmf) return nullptr;
    // Allocated with CoTaskMemAlloc to match free_MetafileHandle, which the receiver of the handle
    // uses. An extent of 100 by 50 is stored as 101 by 51.
    auto* picture = static_cast<METAFILEPICT*>(CoTaskMemAlloc(sizeof(METAFILEPICT)));
    if (!picture) {
        DeleteMetaFile(wmf);
        return nullptr;
    }
    *picture = METAFILEPICT{MM_TEXT, extent_.width + 1, extent_.height + 1, wmf};
    return picture;
}

bool CMetaCanvas::DrawPicture(IUnknown* object, const CanvasRect* rect) {
    if (!object || !rect || !GetDC()) return false;
    com::ComPtr<IDisplayImage> image;
    if (FAILED(object->QueryInterface(IID_IDisplayImage, &image))) return false;
    const RECT r{rect->x, rect->y, rect->x + rect->width, rect->y + rect->height};
    return SUCCEEDED(image->draw(GetDC(), &r));
}

// A null object answers true with nothing drawn, but an object without IDisplayImage reaches
// DrawPicture as null and answers false.
bool CMetaCanvas::DrawImage(IUnknown* object, const CanvasRect* rect) {
    if (!object) return true;
    com::ComPtr<IDisplayImage> image;
    object->QueryInterface(IID_IDisplayImage, &image);
    return DrawPicture(image.Get(), rect);
}

bool CMetaCanvas::DrawImageData(CImage* image, const CanvasRect* rect) {
    if (!image) return true;
    com::ComPtr<IUnknown> picture;
    if (FAILED(image->query_Image(&picture)) || !picture) {
        log_Error("Could not render bitmap.");
        return false;
    }
    return DrawImage(picture.Get(), rect);
}

// A Windows metafile context cannot measure text, so the screen does it with the same font;
// DT_CALCRECT draws nothing. A box from 0 to 40 gives width 41; a failure gives 0 by 0, still with
// the answer true.
bool CMetaCanvas::CalcTextSize(int* width, int* height, const char16_t* text, int count) {
    if (kind_ != kWindowsMetafile) return CWinCanvas::CalcTextSize(width, height, text, count);
    HFONT font = current_FontHandle();
    HGDIOBJ old = font ? SelectObject(screen_, font) : nullptr;
    RECT r{0, 0, 0, 0};
    const bool ok = text && DrawTextW(screen_, text, count, &r, text_Format() | DT_CALCRECT) != 0;
    if (old) SelectObject(screen_, old);
    if (width) *width = ok ? r.right - r.left + 1 : 0;
    if (height) *height = ok ? r.bottom - r.top + 1 : 0;
    return true;
}

bool CMetaCanvas::DrawText(const char16_t* text, int count, const CanvasRect* rect) {
    if (kind_ != kWindowsMetafile) return CWinCanvas::DrawText(text, count, rect);
    if (!text || !rect || !GetDC()) return false;
    // Old-style metafiles keep no text formatting: each line is measured here and placed centred.
    HFONT font = current_FontHandle();
    HGDIOBJ old = font ? SelectObject(screen_, font) : nullptr;
    const std::u16string_view all(
        text, count < 0 ? std::char_traits<char16_t>::length(text) : static_cast<std::size_t>(count));
    LONG y = rect->y;
    bool ok = true;
    std::size_t start = 0;
    // Reaching the end exactly still counts, so an empty text or a trailing newline runs one last
    // empty line; the break below ends the loop.
    while (start <= all.size()) {
        std::size_t end = all.find(u'\n', start);
        if (end == std::u16string_view::npos) end = all.size();
        const std::u16string_view line = all.substr(start, end - start);
        SIZE size{};
        if (!GetTextExtentPoint32W(screen_, line.data(), static_cast<int>(line.size()), &size)) {
            ok = false;
            break;
        }
        const LONG x =
            static_cast<LONG>((static_cast<long long>(rect->x) + rect->x + rect->width - size.cx) >> 1);
        TextOutW(GetDC(), x, y, line.data(), static_cast<int>(line.size()));
        y += size.cy;
        if (end == all.size()) break;
        start = end + 1;
    }
    if (old) SelectObject(screen_, old);
    return ok;
}

CClipCanvas::CClipCanvas(const CanvasRect& extent, int kind) : CMetaCanvas(extent, kind, nullptr) {}

// Delivery sits in the destructor of each class because a virtual call from a base destructor no
// longer reaches the derived Deliver.
CClipCanvas::~CClipCanvas() {
    if (void* handle = GetHandle())
        if (!Deliver(handle)) free_MetafileHandle(kind(), handle);
}

// OleSetClipboard needs OLE initialised on this thread and keeps its own reference to the data
// object. If no data object can be made, the handle stays with the caller.
bool CClipCanvas::Deliver(void* handle) {
    if (!handle) return false;
    com::ComPtr<IUnknown> data;
    if (FAILED(new_MetafileData(kind(), handle, &data))) return false;
    // The data object owns the metafile now, whether the clipboard takes it or not.
    if (FAILED(OleSetClipboard(data.Get()))) log_Error("Could not put the metafile on the clipboard.");
    return true;
}

CMetaHandleCanvas::CMetaHandleCanvas(const CanvasRect& extent, int kind, void** target)
    : CClipCanvas(extent, kind), target_(target) {}

CMetaHandleCanvas::~CMetaHandleCanvas() {
    if (void* handle = GetHandle())
        if (!Deliver(handle)) free_MetafileHandle(kind(), handle);
}

// The target is written while the surface is being destroyed, so it must still be valid then.
// Whoever reads it owns the handle.
bool CMetaHandleCanvas::Deliver(void* handle) {
    if (!target_) return false;
    *target_ = handle;
    return handle != nullptr;
}

}  // namespace TavGraph
