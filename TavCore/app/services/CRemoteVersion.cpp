/*
 * Keeps its own copies of a path and a version text and lends them out as pointers, which stay
 * valid only as long as the object lives.
 */
#include "TavCore/app/services/CRemoteVersion.h"

#include "platform/text/text.h"
#include "platform/win/file.h"
#include "streams/streams.h"

CRemoteVersion::CRemoteVersion(const char16_t* path, const char16_t* version, bool beta)
    : path_(text::view(path)), version_(text::view(version)), beta_(beta) {}

HRESULT CRemoteVersion::get_Path(const char16_t** path) {
    if (!path) return E_POINTER;
    *path = path_.c_str();
    return S_OK;
}

HRESULT CRemoteVersion::get_Version(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = version_.c_str();
    return S_OK;
}

HRESULT CRemoteVersion::get_Folder(const char16_t**) {
    return E_NOTIMPL;
}

// The path is not checked before this call, so a file that is missing or cannot be read shows up
// here as the failure of the open.
HRESULT CRemoteVersion::get_Stream(IStream** stream) {
    return CreateStreamOnFileW(stream, path_.c_str(), GENERIC_READ);
}

HRESULT CRemoteVersion::is_Present() {
    return beta_ ? S_FALSE : S_OK;
}

HRESULT create_RemoteVersion(IVersionInfo** out, const char16_t* path, const char16_t* version, bool beta) {
    return com::create_object<CRemoteVersion, com::FailureAs<E_INVALIDARG>>(out, path, version, beta);
}
