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
#include "platform/gdi/wmf_translate.h"
#include "platform/text/text.h"
#include "platform/win/error.h"

namespace gdi::detail {
namespace {

// Keeps the whole metafile as one block of bytes, header first. SetMetaFileBitsEx is the one place
// that makes it, after check_Header has accepted the data, so code that finds one by handle does
// not check the header again.
struct WinMetafile : Object {
    WinMetafile() : Object(OBJ_METAFILE) {}
    std::vector<BYTE> data;
};

// Open Windows-metafile contexts and the file each one writes when it is closed (none for memory ones).
std::mutex& contexts_Mutex() {
    // Allocated once and not deleted, so the mutex and the map below stay usable while static
    // objects are destroyed at exit.
    static auto* m = new std::mutex();
    return *m;
}
std::map<HDC, std::optional<std::u16string>>& contexts() {
    static auto* c = new std::map<HDC, std::optional<std::u16string>>();
    return *c;
}

// A handle of another kind gives an empty vector, so callers need just one test, for empty.
std::vector<BYTE> to_WinMetafile(HENHMETAFILE emf) {
    const auto metafile = find<Metafile>(emf, OBJ_ENHMETAFILE);
    return metafile ? translate_ToWmf(metafile->data.data(), metafile->data.size()) : std::vector<BYTE>{};
}

}  // namespace
}  // namespace gdi::detail

using namespace gdi::detail;

HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* data) {
    // The length that check_Header reports, not size, decides how many bytes are kept; zero
    // refuses the data.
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
    // The typed lookup runs first, so a handle of another kind is left registered.
    return find<WinMetafile>(metafile, OBJ_METAFILE) && unregister_Object(metafile) ? TRUE : FALSE;
}

HMETAFILE CopyMetaFileW(HMETAFILE metafile, LPCWSTR fileName) {
    auto mf = find<WinMetafile>(metafile, OBJ_METAFILE);
    if (!mf) return nullptr;
    // Written before the copy is registered, so a failed write leaves no new handle behind.
    if (fileName && !write_Metafile(text::view(fileName), mf->data)) return nullptr;
    return SetMetaFileBitsEx(static_cast<UINT>(mf->data.size()), mf->data.data());
}

UINT GetWinMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* data, INT, HDC) {
    if (!find<Metafile>(emf, OBJ_ENHMETAFILE)) return 0;
    // The translation runs anew on each call, so asking for the size and then fetching the bytes
    // converts twice.
    const std::vector<BYTE> bits = to_WinMetafile(emf);
    if (bits.empty()) return 0;
    if (!data) return static_cast<UINT>(bits.size());
    if (size < bits.size()) return 0;
    std::memcpy(data, bits.data(), bits.size());
    return static_cast<UINT>(bits.size());
}

HDC CreateMetaFileW(LPCWSTR fileName) {
    // No file name is passed on, because the enhanced recording is temporary. CloseMetaFile writes
    // the converted bytes to the name kept in the map.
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
        // A context that CreateMetaFileW did not open is refused here, before CloseEnhMetaFile
        // could end its recording. Erasing the entry under the lock lets one of two competing
        // closes go on.
        if (it == contexts().end()) return nullptr;
        fileName = std::move(it->second);
        contexts().erase(it);
    }
    HENHMETAFILE emf = CloseEnhMetaFile(hdc);
    if (!emf) return nullptr;
    std::vector<BYTE> bits = to_WinMetafile(emf);
    // The bits are a separate copy by now, so the enhanced metafile can go before the checks that
    // may return early.
    DeleteEnhMetaFile(emf);
    if (bits.empty()) return nullptr;
    // A file keeps the memory type (1) that GetWinMetaFileBits gives: LibreOffice draws nothing of a file
    // marked as a disk metafile (2).
    if (fileName) {
        if (!write_Metafile(*fileName, bits)) {
            SetLastError(ERROR_WRITE_FAULT);
            return nullptr;
        }
    }
    return SetMetaFileBitsEx(static_cast<UINT>(bits.size()), bits.data());
}
