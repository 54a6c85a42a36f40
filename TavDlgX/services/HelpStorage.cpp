#include "TavDlgX/services/HelpStorage.h"

#include <algorithm>

#include "platform/com/classes.h"

namespace {

constexpr ULONG kPiece = 64;

}  // namespace

HRESULT CHelpStorage::open(const char16_t* path) {
    close();
    if (!path) return E_INVALIDARG;
    HRESULT hr =
        CoCreateInstance(CLSID_ITStorage, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&storageSystem_));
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
    if (!stream_ && FAILED(owner_.open_Stream(u"#STRINGS", &stream_))) return false;
    if (FAILED(stream_->Seek(make_LargeInteger(static_cast<LONGLONG>(offset)), STREAM_SEEK_SET, nullptr)))
        return false;
    if (capacity <= kPiece) return false;
    std::size_t length = 0;
    char16_t piece[kPiece / sizeof(char16_t)];
    for (;;) {
        ULONG got = 0;
        if (FAILED(stream_->Read(piece, kPiece, &got)) || got < sizeof(char16_t)) break;
        const std::size_t count = got / sizeof(char16_t);
        const char16_t* end = std::find(piece, piece + count, u'\0');
        const std::size_t take =
            std::min<std::size_t>(static_cast<std::size_t>(end - piece), capacity - 1 - length);
        std::copy_n(piece, take, buffer + length);
        length += take;
        buffer[length] = 0;
        if (end != piece + count && take == static_cast<std::size_t>(end - piece)) return true;
        if (length == capacity - 1) break;
    }
    buffer[length] = 0;
    return false;
}
