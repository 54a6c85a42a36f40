/*
 * Ties a temporary file to the lifetime of an object: the constructor gets its name from the
 * general library, and the destructor deletes it. An empty path_ means that no name was obtained;
 * both copy methods then give E_FAIL and nothing is deleted.
 */
#include "Pixelon/filters/temp/TempFile.h"

#include "platform/com/ComPtr.h"
#include "platform/win/file.h"
#include "streams/streams.h"

namespace pixelon {

CTempFile::CTempFile(const char16_t* extension) {
    if (!general_ || !extension) return;
    const std::u16string suffix = u"." + std::u16string(extension);
    if (const char16_t* name = general_->create_TempFile(suffix.c_str())) path_ = name;
}

CTempFile::~CTempFile() {
    if (!path_.empty()) general_->delete_File(path_.c_str());
}

HRESULT CTempFile::fill_From(IStream* source) const {
    if (!source) return E_INVALIDARG;
    if (path_.empty()) return E_FAIL;
    ComPtr<IStream> file;
    // The stream on the file is released on return, before a codec opens the file by its path.
    const HRESULT hr = CreateStreamOnFileW(file.GetAddressOf(), path_.c_str(), GENERIC_WRITE);
    return FAILED(hr) ? hr : CopyStreamToStream(file.Get(), source, 0);
}

HRESULT CTempFile::copy_To(IStream* target) const {
    if (!target) return E_INVALIDARG;
    if (path_.empty()) return E_FAIL;
    ComPtr<IStream> file;
    const HRESULT hr = CreateStreamOnFileW(file.GetAddressOf(), path_.c_str(), GENERIC_READ);
    return FAILED(hr) ? hr : CopyStreamToStream(target, file.Get(), 0);
}

}  // namespace pixelon
