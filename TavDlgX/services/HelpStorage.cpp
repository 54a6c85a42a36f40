/*
 * Opens compiled help files through a COM component and reads single strings out of them. The
 * storage has to be open before a stream or string is asked for. The string reader borrows the
 * storage object by reference, so that object must outlive it.
 */
#include "TavDlgX/services/HelpStorage.h"

#include <algorithm>
#include <string>

#include "platform/com/ChmStorage.h"
#include "platform/com/ComObject.h"
#include "platform/com/classes.h"
#include "platform/text/text.h"

namespace {

constexpr std::size_t kPiece = 64;

// The storage component of compiled help files over the layer's reader.
class CChmStorageSystem final : public com::ComObject<ITStorage> {
public:
    HRESULT open_Storage(const char16_t* path, IStorage*, DWORD mode, SNB, DWORD, IStorage** out) override {
        return chm::open_Storage(path, mode, out);
    }
};

}  // namespace

HRESULT CHelpStorage::open(const char16_t* path) {
    // Drops the former file first, so a failed open never leaves it in use.
    close();
    if (!path) return E_INVALIDARG;
    HRESULT hr =
        CoCreateInstance(CLSID_ITStorage, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&storageSystem_));
    // Only a missing registration leads to the built-in reader; other failures go back to the
    // caller.
    if (hr == REGDB_E_CLASSNOTREG) {
        storageSystem_ = com::make_object<CChmStorageSystem>();
        hr = S_OK;
    }
    if (FAILED(hr)) return hr;
    hr =
        storageSystem_->open_Storage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &storage_);
    if (FAILED(hr)) storage_ = nullptr;
    return hr;
}

HRESULT CHelpStorage::open_Stream(const char16_t* name, IStream** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!storage_) return E_UNEXPECTED;
    return storage_->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, out);
}

void CHelpStorage::close() {
    storage_ = nullptr;
    storageSystem_ = nullptr;
}

bool CHelpStrings::read(unsigned long offset, char16_t* buffer, std::size_t capacity) {
    if (!buffer || capacity == 0) return false;
    buffer[0] = 0;
    // Opened at the first read and kept for the later ones.
    if (!stream_ && FAILED(owner_.open_Stream(u"#STRINGS", &stream_))) return false;
    if (capacity <= kPiece || offset > 0xFFFFFFFFul) return false;
    std::string bytes;
    const bool ended = chm::read_String(stream_.Get(), static_cast<std::uint32_t>(offset), bytes);
    const std::u16string text = text::from_Utf8(bytes);
    // One place stays for the zero: with a capacity of 100, a text of 150 characters is cut to 99
    // and the result is false.
    const std::size_t take = std::min(text.size(), capacity - 1);
    std::copy_n(text.data(), take, buffer);
    buffer[take] = 0;
    return ended && take == text.size();
}
