// The standard URI encoder, which turns paths into link texts relative to a base, and the encoder that
// resolves before it encodes.
#include <algorithm>

#include "platform/com/ComObject.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "platform/win/url.h"
#include "streams/Guard.h"
#include "streams/UriBase.h"
#include "streams/storages.h"

namespace streams {

namespace {

// A path that starts with two separators names a share on another machine: no relative form leads there.
bool is_NetworkPath(std::u16string_view path) {
    return path.size() >= 2 && win::is_Separator(path[0]) && win::is_Separator(path[1]);
}

// The stored form of a link: network paths keep backslashes, everything else gets forward slashes, and a
// leading "./" goes.
std::u16string link_Form(std::u16string text) {
    if (is_NetworkPath(text) && text[0] == u'\\' && text[1] == u'\\') {
        std::replace(text.begin(), text.end(), u'/', u'\\');
        return text;
    }
    if (text.size() >= 2 && text[0] == u'.' && win::is_Separator(text[1])) text.erase(0, 2);
    std::replace(text.begin(), text.end(), u'\\', u'/');
    return text;
}

class CStdUriEncoder final : public com::ComObject<IUriEncoder>, private CUriBase {
public:
    explicit CStdUriEncoder(const char16_t* base) : CUriBase(base) {}

    HRESULT encode_Link(char16_t* buffer, int* length, const char16_t* path, const char16_t* base) override {
        if (!buffer || !length || !path) return E_POINTER;
        if (PathIsURLW(path)) return E_NOTIMPL;
        bool given = base && *base;
        std::u16string folder = given ? std::u16string(base) : get_Base();
        bool isUrl = given ? PathIsURLW(base) != FALSE : is_Url();

        std::u16string combined;
        HRESULT hr = isUrl ? combine_Url(combined, folder, path) : combine_Path(combined, folder, path);
        if (FAILED(hr)) return hr;

        std::u16string link = combined;
        char16_t relative[MAX_PATH];
        if (!isUrl && !is_NetworkPath(combined) &&
            PathRelativePathToW(relative, folder.c_str(), FILE_ATTRIBUTE_DIRECTORY, combined.c_str(),
                                FILE_ATTRIBUTE_NORMAL))
            link = relative;
        link = link_Form(std::move(link));
        // A cut link would name another file: refuse what does not fit.
        if (*length <= 0 || link.size() >= static_cast<std::size_t>(*length))
            return HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER);
        std::copy(link.begin(), link.end(), buffer);
        buffer[link.size()] = 0;
        return S_OK;
    }

private:
    // A relative path below a base URL.
    static HRESULT combine_Url(std::u16string& combined, const std::u16string& base, const char16_t* path) {
        if (!PathIsRelativeW(path)) return E_NOTIMPL;
        std::u16string relative(path);
        std::replace(relative.begin(), relative.end(), u'\\', u'/');
        char16_t url[MAX_PATH];
        DWORD size = MAX_PATH;
        HRESULT hr = UrlCombineW(base.c_str(), relative.c_str(), url, &size, 0);
        if (FAILED(hr)) return hr;
        combined = url;
        return S_OK;
    }

    static HRESULT combine_Path(std::u16string& combined, const std::u16string& base, const char16_t* path) {
        std::u16string file(path);
        std::replace(file.begin(), file.end(), u'/', u'\\');
        char16_t joined[MAX_PATH];
        if (PathCombineW(joined, base.c_str(), file.c_str())) {
            combined = joined;
        } else if (PathIsRelativeW(file.c_str())) {
            combined = base + u"\\" + file;
        } else {
            combined = file;
        }
        return S_OK;
    }
};

// Resolves the path with the resolver, then encodes what it resolved to; as a resolver it resolves the
// encoded link.
class CUriEncoderOnResolver final : public com::ComObject<IUriEncoder, IUriResolver> {
public:
    CUriEncoderOnResolver(IUriEncoder* encoder, IUriResolver* resolver)
        : encoder_(encoder), resolver_(resolver) {
        if (!encoder_ || !resolver_) throw E_INVALIDARG;
    }

    HRESULT encode_Link(char16_t* buffer, int* length, const char16_t* path, const char16_t* base) override {
        ComPtr<IInputSource> source;
        HRESULT hr = resolver_->resolve_Source(&source, path, base);
        if (FAILED(hr)) return hr;
        const char16_t* resolved = nullptr;
        hr = source->get_Path(&resolved);
        if (FAILED(hr)) return hr;
        return encoder_->encode_Link(buffer, length, resolved, base);
    }

    HRESULT resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) override {
        if (out) *out = nullptr;
        HRESULT hr = encode(path, base);
        return FAILED(hr) ? hr : resolver_->resolve_Sink(out, link_, base);
    }
    HRESULT resolve_Source(IInputSource** out, const char16_t* path, const char16_t* base) override {
        if (out) *out = nullptr;
        HRESULT hr = encode(path, base);
        return FAILED(hr) ? hr : resolver_->resolve_Source(out, link_, base);
    }

private:
    HRESULT encode(const char16_t* path, const char16_t* base) {
        int length = MAX_PATH;
        return encoder_->encode_Link(link_, &length, path, base);
    }

    ComPtr<IUriEncoder> encoder_;
    ComPtr<IUriResolver> resolver_;
    char16_t link_[MAX_PATH] = {};
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" {

HRESULT CreateStdUriEncoderW(IUriEncoder** out, const char16_t* base) {
    return make_Export<CStdUriEncoder>(out, base);
}

HRESULT CreateUriEncoderOnResolver(IUriEncoder** out, IUriEncoder* encoder, IUriResolver* resolver) {
    return make_Export<CUriEncoderOnResolver>(out, encoder, resolver);
}

}  // extern "C"
