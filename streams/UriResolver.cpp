// The standard URI resolver and the resolved streams it hands out.
#include "platform/com/MemberFace.h"
#include "platform/win/file.h"
#include "platform/win/path.h"
#include "streams/Guard.h"
#include "streams/UriBase.h"
#include "streams/storages.h"

namespace streams {

namespace {

// One class for both forms. The first face answers IResolvedStream (and IInputSource for the input form) and
// opens for reading; the output form's IOutputSink face opens for writing. Both share one cached stream.
class CResolvedStream final : public com::ComObject<IInputSource> {
public:
    CResolvedStream(std::u16string path, bool output) : path_(std::move(path)), output_(output) {}

    HRESULT get_Path(const char16_t** out) override {
        if (!out) return E_POINTER;
        *out = path_.empty() ? nullptr : path_.c_str();
        return path_.empty() ? E_POINTER : S_OK;
    }
    // No second text is ever set here.
    HRESULT get_Text(const char16_t** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        return S_FALSE;
    }
    HRESULT get_Stream(IStream** out) override { return get_Cached(out, false); }

protected:
    // The output form answers IResolvedStream but not IInputSource.
    void* walk_Faces(REFIID iid) override {
        return output_ && iid == com::iid_of<IInputSource> ? nullptr : ComObject::walk_Faces(iid);
    }
    void* query_Face(REFIID iid) override {
        return output_ && iid == com::iid_of<IOutputSink> ? static_cast<IOutputSink*>(&sink_) : nullptr;
    }

private:
    // The IOutputSink face: shares the object's identity and count.
    struct COutputFace final : com::MemberFace<IOutputSink> {
        explicit COutputFace(CResolvedStream* owner) : MemberFace(owner->get_Unknown()), owner_(owner) {}
        HRESULT get_Path(const char16_t** out) override { return owner_->get_Path(out); }
        HRESULT get_Text(const char16_t** out) override { return owner_->get_Text(out); }
        HRESULT get_Stream(IStream** out) override { return owner_->get_Cached(out, true); }

    private:
        CResolvedStream* owner_;
    };

    // The first stream opened is the one handed out for the rest of the object's life.
    HRESULT get_Cached(IStream** out, bool forWriting) {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!stream_) {
            HRESULT hr = forWriting ? open_Writing(&stream_) : open_Reading(&stream_);
            if (FAILED(hr)) return hr;
        }
        return stream_.CopyTo(out);
    }

    HRESULT open_Reading(IStream** out) const {
        if (PathIsURLW(path_.c_str())) return CreateStreamOnURLW(out, path_.c_str(), nullptr);
        return CreateStreamOnFileW(out, path_.c_str(), GENERIC_READ);
    }
    HRESULT open_Writing(IStream** out) const {
        if (PathIsURLW(path_.c_str())) return E_FAIL;
        return CreateStreamOnFileW(out, path_.c_str(), GENERIC_WRITE);
    }

    std::u16string path_;
    bool output_;
    ComPtr<IStream> stream_;
    COutputFace sink_{this};
};

class CStdUriResolver final : public com::ComObject<IUriResolver>, private CUriBase {
public:
    explicit CStdUriResolver(const char16_t* base) : CUriBase(base) {}

    HRESULT resolve_Sink(IOutputSink** out, const char16_t* path, const char16_t* base) override {
        return resolve(com::iid_of<IOutputSink>, reinterpret_cast<void**>(out), path, base);
    }
    HRESULT resolve_Source(IInputSource** out, const char16_t* path, const char16_t* base) override {
        return resolve(com::iid_of<IInputSource>, reinterpret_cast<void**>(out), path, base);
    }

private:
    HRESULT resolve(REFIID iid, void** out, const char16_t* path, const char16_t* base) {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!path) return E_INVALIDARG;
        std::u16string resolved;
        HRESULT hr = resolve_Path(resolved, path, base);
        if (FAILED(hr)) return hr;
        return guard([&] {
            auto stream =
                com::make_object<CResolvedStream>(std::move(resolved), iid == com::iid_of<IOutputSink>);
            return stream->QueryInterface(iid, out);
        });
    }

    // URLs and absolute paths stay; a relative path is joined to the given base, else the stored one, else
    // searched on the default search path.
    HRESULT resolve_Path(std::u16string& resolved, const char16_t* path, const char16_t* base) const {
        if (PathIsURLW(path) || !PathIsRelativeW(path)) {
            resolved = path;
            return S_OK;
        }
        char16_t buffer[MAX_PATH];
        const char16_t* folder = base ? base : get_Base().empty() ? nullptr : get_Base().c_str();
        if (folder) {
            if (!PathCombineW(buffer, folder, path)) return E_INVALIDARG;  // too long for MAX_PATH
            resolved = buffer;
            return S_OK;
        }
        DWORD length = SearchPathW(nullptr, path, nullptr, MAX_PATH, buffer, nullptr);
        resolved = length > 0 && length < MAX_PATH ? buffer : path;
        return S_OK;
    }
};

}  // namespace

}  // namespace streams

using namespace streams;

extern "C" HRESULT CreateStdUriResolverW(IUriResolver** out, const char16_t* base) {
    return make_Export<CStdUriResolver>(out, base);
}
