/*
 * Builds URI managers and turns a stream's path into a link text. The standard manager is made
 * from a resolver and an encoder on the same base, then goes through the general creation
 * function. A link is set by encoding the path into a local buffer and handing that to the link
 * object.
 */
#include "TavCommon/settings/Url.h"

#include "TavCommon/CommonLog.h"
#include "TavCommon/settings/CUriManager.h"
#include "platform/win/path.h"

namespace {

constexpr const char* URL_LOG_SOURCE = "Url";

}  // namespace

HRESULT CreateUriManager(IUriManager** out, IUriResolver* resolver, IUriEncoder* encoder) {
    return com::create_object<common::CUriManager, com::FailureAs<E_INVALIDARG>>(out, resolver, encoder);
}

HRESULT CreateStdUriManager(IUriManager** out, const char16_t* base) {
    ComPtr<IUriResolver> resolver;
    HRESULT hr = CreateStdUriResolverW(&resolver, base);
    if (FAILED(hr)) return common::log_Failure(URL_LOG_SOURCE, hr);
    ComPtr<IUriEncoder> encoder;
    hr = CreateStdUriEncoderW(&encoder, base);
    if (FAILED(hr)) return common::log_Failure(URL_LOG_SOURCE, hr);
    return CreateUriManager(out, resolver.Get(), encoder.Get());
}

HRESULT SetLink(ILink* link, IResolvedStream* stream, IUriEncoder* encoder, const char16_t* base) {
    if (!link || !stream || !encoder) return common::log_Failure(URL_LOG_SOURCE, E_POINTER);
    const char16_t* path = nullptr;
    HRESULT hr = stream->get_Path(&path);
    if (FAILED(hr)) return common::log_Failure(URL_LOG_SOURCE, hr);
    char16_t buffer[MAX_PATH] = {};
    // Goes in as the buffer's capacity in characters, not bytes.
    int length = MAX_PATH;
    hr = encoder->encode_Link(buffer, &length, path, base);
    if (FAILED(hr)) return common::log_Failure(URL_LOG_SOURCE, hr);
    // The buffer ends with this call, so a link that keeps the text has to copy it.
    return link->set_Link(buffer);
}
