// A folder of a ZIP archive as a read-only IStorageIn. Its base is the folder's path from the archive's root
// with forward slashes and a trailing slash ("" for the root); it holds the archive storage of that folder.
#include <string>

#include "platform/text/text.h"
#include "platform/win/file.h"
#include "streams/BasicStorageIn.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"
#include "streams/archives.h"

namespace streams {

namespace {

constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;

// The storage of a relative folder path below `from`, one segment at a time.
HRESULT walk_Folders(IStorage* from, std::u16string_view path, ComPtr<IStorage>* out) {
    ComPtr<IStorage> storage = from;
    std::size_t start = 0;
    while (start < path.size()) {
        std::size_t end = path.find_first_of(u"/\\", start);
        if (end == path.npos) end = path.size();
        if (end > start) {
            std::u16string segment(path.substr(start, end - start));
            ComPtr<IStorage> next;
            HRESULT hr = storage->OpenStorage(segment.c_str(), nullptr, kReadMode, nullptr, 0, &next);
            if (FAILED(hr)) return hr;
            storage = std::move(next);
        }
        start = end + 1;
    }
    *out = std::move(storage);
    return S_OK;
}

class CZipStorageIn final : public CBasicStorageIn {
public:
    CZipStorageIn(IStorage* folder, std::u16string base, int readerBufferSize)
        : CBasicStorageIn(std::move(base), u'/', readerBufferSize), folder_(folder) {}

    // A name without a separator is a file of this folder; otherwise its folder is opened first.
    HRESULT open_Stream(IStream** out, const char16_t* name) override {
        if (!out || !name) return E_POINTER;
        *out = nullptr;
        std::u16string_view text(name);
        std::size_t slash = text.find_last_of(u"/\\");
        if (slash == text.npos) return folder_->OpenStream(name, nullptr, kReadMode, 0, out);
        std::u16string folderName(text.substr(0, slash));
        ComPtr<IStorageIn> folder;
        HRESULT hr = open_Storage(&folder, folderName.c_str());
        if (FAILED(hr)) return hr;
        return folder->open_Stream(out, name + slash + 1);
    }

    // A name that leaves this storage's base fails with E_FAIL.
    HRESULT open_Storage(IStorageIn** out, const char16_t* name) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        std::u16string joined;
        HRESULT hr = join_Storage(joined, name);
        if (hr == STG_E_INVALIDNAME) return E_FAIL;
        if (FAILED(hr)) return hr;
        // join_Storage keeps the base as the prefix of every name it accepts.
        ComPtr<IStorage> folder;
        hr = walk_Folders(folder_.Get(), std::u16string_view(joined).substr(get_Base().size()), &folder);
        if (FAILED(hr)) return hr;
        return make_Export<CZipStorageIn>(out, folder.Get(), std::move(joined), get_ReaderBufferSize());
    }

private:
    ComPtr<IStorage> folder_;
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateStorageInOnZipStreamW(IStorageIn** out, IStream* source, const char16_t* path,
                                    int readerBufferSize) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::u16string_view folderPath = text::view(path);
    if (!is_NameInside(folderPath)) {
        log_Error("Refused a ZIP folder path that leaves the archive: " + text::to_Utf8(folderPath));
        return STG_E_INVALIDNAME;
    }
    ComPtr<IStorage> root;
    HRESULT hr = CreateStorageOnZipStreamW(&root, source);
    if (FAILED(hr)) return hr;
    std::u16string base = join_StorageName(u"", folderPath, u'/');
    if (!fits_Path(base)) return E_INVALIDARG;
    ComPtr<IStorage> folder;
    hr = walk_Folders(root.Get(), base, &folder);
    if (FAILED(hr)) return hr;
    return make_Export<CZipStorageIn>(out, folder.Get(), std::move(base), readerBufferSize);
}

HRESULT CreateStorageInOnZipFileW(IStorageIn** out, const char16_t* file, const char16_t* path,
                                  int readerBufferSize) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    ComPtr<IStream> stream;
    HRESULT hr = CreateStreamOnFileW(&stream, file, GENERIC_READ);
    if (FAILED(hr)) return hr;
    return CreateStorageInOnZipStreamW(out, stream.Get(), path, readerBufferSize);
}

}  // extern "C"
