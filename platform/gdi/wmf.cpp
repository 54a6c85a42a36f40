// Windows metafile handles, Windows-metafile contexts and the conversion of enhanced metafiles into them.
#include "platform/gdi/wmf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/gdi/internal.h"
#include "platform/gdi/metafile_bytes.h"
#include "platform/gdi/wmf_records.h"
#include "platform/text/text.h"
#include "platform/win/error.h"

namespace gdi::detail {
namespace {

struct WinMetafile : Object {
    WinMetafile() : Object(OBJ_METAFILE) {}
    std::vector<BYTE> data;
};

// The longer side of the bitmap an enhanced metafile is drawn into on conversion.
constexpr int MAX_RASTER_SIDE = 2048;
constexpr LONG MAX_LOGICAL = 0x7FFF;

// Open Windows-metafile contexts and the file each one writes when it is closed (none for memory ones).
std::mutex& contexts_Mutex() {
    static auto* m = new std::mutex();
    return *m;
}
std::map<HDC, std::optional<std::u16string>>& contexts() {
    static auto* c = new std::map<HDC, std::optional<std::u16string>>();
    return *c;
}

class WmfBuilder {
public:
    WmfBuilder() { data_.resize(sizeof(METAHEADER)); }

    void add(WORD function, const std::vector<WORD>& params, const BYTE* extra = nullptr,
             size_t extraSize = 0) {
        const size_t extraWords = (extraSize + 1) / 2;
        const DWORD words = static_cast<DWORD>(3 + params.size() + extraWords);
        maxRecord_ = std::max(maxRecord_, words);
        const size_t at = data_.size();
        data_.resize(at + size_t(words) * 2, 0);
        std::memcpy(data_.data() + at, &words, 4);
        std::memcpy(data_.data() + at + 4, &function, 2);
        if (!params.empty()) std::memcpy(data_.data() + at + 6, params.data(), params.size() * 2);
        if (extraSize) std::memcpy(data_.data() + at + 6 + params.size() * 2, extra, extraSize);
    }

    std::vector<BYTE> finish() {
        add(wmf::META_EOF, {});
        METAHEADER h{1, 9, 0x300, static_cast<DWORD>(data_.size() / 2), 0, maxRecord_, 0};
        std::memcpy(data_.data(), &h, sizeof(h));
        return std::move(data_);
    }

private:
    std::vector<BYTE> data_;
    DWORD maxRecord_ = 0;
};

WORD word(LONG v) {
    return static_cast<WORD>(static_cast<SHORT>(v));
}

// The drawing of an enhanced metafile as a bottom-up 24-bit packed DIB of the given size, on white.
std::vector<BYTE> render_Dib(HENHMETAFILE emf, int width, int height) {
    BITMAPINFOHEADER h{sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    const DWORD stride = dib_Stride(width, 24);
    h.biSizeImage = stride * static_cast<DWORD>(height);
    BITMAPINFO info{};
    info.bmiHeader = h;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    std::vector<BYTE> dib;
    if (bitmap && dc && bits) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        const RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        PlayEnhMetaFile(dc, emf, &all);
        GdiFlush();
        SelectObject(dc, old);
        dib.resize(sizeof(h) + h.biSizeImage);
        std::memcpy(dib.data(), &h, sizeof(h));
        std::memcpy(dib.data() + sizeof(h), bits, h.biSizeImage);
    }
    if (dc) DeleteDC(dc);
    if (bitmap) DeleteObject(bitmap);
    return dib;
}

std::vector<BYTE> to_WinMetafile(HENHMETAFILE emf) {
    ENHMETAHEADER header{};
    if (!GetEnhMetaFileHeader(emf, sizeof(header), &header)) return {};
    // The bounds are inclusive.
    const LONG width = header.rclBounds.right - header.rclBounds.left + 1;
    const LONG height = header.rclBounds.bottom - header.rclBounds.top + 1;
    WmfBuilder out;
    out.add(wmf::META_SETMAPMODE, {MM_ANISOTROPIC});
    out.add(wmf::META_SETWINDOWORG, {0, 0});
    if (width > 0 && height > 0) {
        const LONG logicalWidth = std::min(width, MAX_LOGICAL), logicalHeight = std::min(height, MAX_LOGICAL);
        out.add(wmf::META_SETWINDOWEXT, {word(logicalHeight), word(logicalWidth)});
        const double scale = std::min(1.0, double(MAX_RASTER_SIDE) / std::max(width, height));
        const int rasterWidth = std::max(1, int(std::lround(width * scale)));
        const int rasterHeight = std::max(1, int(std::lround(height * scale)));
        const std::vector<BYTE> dib = render_Dib(emf, rasterWidth, rasterHeight);
        if (dib.empty()) return {};
        out.add(wmf::META_STRETCHDIB,
                {LOWORD(SRCCOPY), HIWORD(SRCCOPY), DIB_RGB_COLORS, word(rasterHeight), word(rasterWidth), 0,
                 0, word(logicalHeight), word(logicalWidth), 0, 0},
                dib.data(), dib.size());
    }
    return out.finish();
}

}  // namespace
}  // namespace gdi::detail

using namespace gdi::detail;

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data) {
    const size_t length = wmf::check_Header(data, size);
    if (!length) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto mf = std::make_shared<WinMetafile>();
    mf->data.assign(data, data + length);
    return static_cast<HMETAFILE>(register_Object(mf));
}

HMETAFILE GetMetaFileW(LPCWSTR fileName) {
    if (!fileName) return nullptr;
    const auto data = read_Metafile(text::view(fileName));
    return data ? SetMetaFileBitsEx(clamp_Size(data->size()), data->data()) : nullptr;
}

UINT GetMetaFileBitsEx(HMETAFILE metafile, UINT size, void* data) {
    auto mf = find<WinMetafile>(metafile, OBJ_METAFILE);
    return mf ? copy_Bits(mf->data, size, data) : 0;
}

BOOL DeleteMetaFile(HMETAFILE metafile) {
    return find<WinMetafile>(metafile, OBJ_METAFILE) && unregister_Object(metafile) ? TRUE : FALSE;
}

HMETAFILE CopyMetaFileW(HMETAFILE metafile, LPCWSTR fileName) {
    auto mf = find<WinMetafile>(metafile, OBJ_METAFILE);
    if (!mf) return nullptr;
    if (fileName && !write_Metafile(text::view(fileName), mf->data)) return nullptr;
    return SetMetaFileBitsEx(static_cast<UINT>(mf->data.size()), mf->data.data());
}

UINT GetWinMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data, INT, HDC) {
    if (!find<Metafile>(emf, OBJ_ENHMETAFILE)) return 0;
    const std::vector<BYTE> bits = to_WinMetafile(emf);
    if (bits.empty()) return 0;
    if (!data) return static_cast<UINT>(bits.size());
    if (size < bits.size()) return 0;
    std::memcpy(data, bits.data(), bits.size());
    return static_cast<UINT>(bits.size());
}

HDC CreateMetaFileW(LPCWSTR fileName) {
    HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    if (!dc) return nullptr;
    std::lock_guard lock(contexts_Mutex());
    contexts()[dc] = fileName ? std::optional<std::u16string>(text::view(fileName)) : std::nullopt;
    return dc;
}

HMETAFILE CloseMetaFile(HDC hdc) {
    std::optional<std::u16string> fileName;
    {
        std::lock_guard lock(contexts_Mutex());
        auto it = contexts().find(hdc);
        if (it == contexts().end()) return nullptr;
        fileName = std::move(it->second);
        contexts().erase(it);
    }
    HENHMETAFILE emf = CloseEnhMetaFile(hdc);
    if (!emf) return nullptr;
    std::vector<BYTE> bits = to_WinMetafile(emf);
    DeleteEnhMetaFile(emf);
    if (bits.empty()) return nullptr;
    if (fileName) {
        bits[0] = 2;  // a disk metafile
        if (!write_Metafile(*fileName, bits)) {
            SetLastError(ERROR_WRITE_FAULT);
            return nullptr;
        }
    }
    return SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
}
