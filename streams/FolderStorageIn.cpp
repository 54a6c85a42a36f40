// The read-only storage over a folder of the file system. Its base is the absolute folder path in the
// backslash form with a trailing backslash; the file system takes that text as it is.
#include <algorithm>

#include "platform/win/error.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "streams/BasicStorageIn.h"
#include "streams/Guard.h"
#include "streams/StreamLog.h"

namespace streams {

namespace {

class CFolderStorageIn final : public CBasicStorageIn {
public:
    CFolderStorageIn(std::u16string base, int readerBufferSize)
        : CBasicStorageIn(std::move(base), u'\\', readerBufferSize) {}

    HRESULT open_Stream(IStream** out, const char16_t* name) override {
        if (!out) return E_POINTER;
        std::u16string full;
        HRESULT hr = join_Entry(full, name);
        if (FAILED(hr)) {
            *out = nullptr;
            return hr;
        }
        return CreateStreamOnFileW(out, full.c_str(), GENERIC_READ);
    }

    // The folder is not checked: a missing one shows when its entries are opened.
    HRESULT open_Storage(IStorageIn** out, const char16_t* name) override {
        if (!out) return E_POINTER;
        std::u16string base;
        HRESULT hr = join_Storage(base, name);
        if (FAILED(hr)) {
            *out = nullptr;
            return hr;
        }
        return make_Export<CFolderStorageIn>(out, std::move(base), get_ReaderBufferSize());
    }
};

// The backslash form with a trailing backslash.
std::u16string folder_Base(std::u16string path) {
    std::replace(path.begin(), path.end(), u'/', u'\\');
    if (path.empty() || path.back() != u'\\') path += u'\\';
    return path;
}

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateStorageInOnFolderW(IStorageIn** out, const char16_t* path, int readerBufferSize) {
    char16_t folder[MAX_PATH];
    if (!path || !*path) {
        DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
        if (length == 0 || length >= MAX_PATH) {
            log_Error("Could not create a storage on current directory, reason: " +
                      CLogLastError().get_Text());
            return E_FAIL;
        }
    } else {
        DWORD length = GetFullPathNameW(path, MAX_PATH, folder, nullptr);
        if (length == 0 || length >= MAX_PATH) {
            if (length >= MAX_PATH) SetLastError(ERROR_FILENAME_EXCED_RANGE);
            log_Error("Could not create a storage on path: " + tavlog::to_Utf8(path) +
                      ", reason: " + CLogLastError().get_Text());
            return E_FAIL;
        }
        // A file (or a name that does not exist) stands for the folder that holds it.
        if (!PathIsDirectoryW(folder)) PathRemoveFileSpecW(folder);
    }
    return make_Export<CFolderStorageIn>(out, folder_Base(folder), readerBufferSize);
}
