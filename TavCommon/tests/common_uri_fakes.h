// Resolvers, encoders, resolved streams and links that record how they are used.
#pragma once

#include <string>
#include <vector>

#include "TavCommon/settings/Url.h"
#include "platform/com/ComObject.h"
#include "platform/com/persist.h"
#include "platform/text/text.h"

namespace common_test {

// A resolved stream with a path; as the dialog resolver's results do, it names a format through IPersist.
class CFakeStream final : public com::ComObject<IInputSource, IOutputSink, IPersist> {
public:
    explicit CFakeStream(std::u16string path, CLSID format = {}) : path_(std::move(path)), format_(format) {}
    HRESULT get_Path(const char16_t** out) override {
        *out = path_.empty() ? nullptr : path_.c_str();
        return path_.empty() ? E_POINTER : S_OK;
    }
    HRESULT get_Text(const char16_t** out) override {
        *out = nullptr;
        return S_FALSE;
    }
    HRESULT get_Stream(IStream** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    // The one resolved-stream face (both forms derive from it).
    IResolvedStream* resolved() { return static_cast<IInputSource*>(this); }
    HRESULT GetClassID(CLSID* id) override {
        *id = format_;
        return S_OK;
    }

private:
    std::u16string path_;
    CLSID format_;
};

// Resolves every path to a stream of "<base>|<path>" and records the calls.
class CFakeResolver final : public com::ComObject<IUriResolver> {
public:
    HRESULT resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) override {
        calls.push_back("sink " + text(path));
        return make(out, path, base);
    }
    HRESULT resolve_Source(IInputSource** out, const char16_t* path, const char16_t* base) override {
        calls.push_back("source " + text(path));
        return make(out, path, base);
    }
    std::vector<std::string> calls;
    HRESULT result = S_OK;

private:
    static std::string text(const char16_t* t) { return t ? text::to_Utf8(t) : "<null>"; }
    template <class I>
    HRESULT make(I** out, const char16_t* path, const char16_t* base) {
        *out = nullptr;
        if (FAILED(result)) return result;
        std::u16string joined = std::u16string(text::view(base)) + u"|" + std::u16string(text::view(path));
        return com::create_object<CFakeStream>(out, joined);
    }
};

// Encodes a path as "link:<path>", or fails with a set result.
class CFakeEncoder final : public com::ComObject<IUriEncoder> {
public:
    HRESULT encode_Link(char16_t* buffer, int* length, const char16_t* path, const char16_t* base) override {
        ++calls;
        if (FAILED(result)) return result;
        std::u16string link = u"link:" + std::u16string(text::view(path));
        link.copy(buffer, static_cast<std::size_t>(*length) - 1);
        buffer[std::min<std::size_t>(link.size(), static_cast<std::size_t>(*length) - 1)] = 0;
        return S_OK;
    }
    int calls = 0;
    HRESULT result = S_OK;
};

class CFakeLink final : public com::ComObject<ILink> {
public:
    HRESULT set_Link(const char16_t* text) override {
        link = text ? text : u"<null>";
        return S_OK;
    }
    std::u16string link = u"<unset>";
};

}  // namespace common_test
