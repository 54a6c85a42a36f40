// A map that feeds several maps at once: each map_File goes to every appended map and then to the primary,
// whose answer counts.
#include <algorithm>
#include <vector>

#include "Pixelon/services/cache/ImageCacheFaces.h"
#include "platform/com/ComObject.h"

namespace pixelon {

namespace {

ComPtr<IUnknown> identity_Of(IUnknown* object) {
    ComPtr<IUnknown> identity;
    object->QueryInterface(IID_PPV_ARGS(identity.GetAddressOf()));
    return identity;
}

class CDemuxImageFileMap final : public com::ComObject<IImageFileMap, IObjMgr> {
public:
    explicit CDemuxImageFileMap(IImageFileMap* primary) : primary_(primary) {
        if (!primary_) throw E_INVALIDARG;
    }

    HRESULT map_File(char16_t* buffer, int* length, const char16_t* name) override {
        if (!length) return E_POINTER;
        // Every map gets the caller's capacity, whatever length the one before wrote.
        const int capacity = *length;
        const auto maps = maps_;
        for (const auto& map : maps) {
            *length = capacity;
            map->map_File(buffer, length, name);
        }
        *length = capacity;
        return primary_->map_File(buffer, length, name);
    }

    HRESULT open_Stream(IStream** out, const char16_t* name, DWORD mode) override {
        return primary_->open_Stream(out, name, mode);
    }

    HRESULT Append(IUnknown* object) override {
        if (!object) return E_INVALIDARG;
        ComPtr<IImageFileMap> map;
        const HRESULT hr = object->QueryInterface(IID_PPV_ARGS(map.GetAddressOf()));
        if (FAILED(hr)) return hr;
        // The list itself would pass every call to itself for ever.
        if (identity_Of(map.Get()) == identity_Of(static_cast<IImageFileMap*>(this))) return E_INVALIDARG;
        maps_.push_back(map);
        return hr;
    }

    HRESULT Remove(IUnknown* object) override {
        if (!object) return E_INVALIDARG;
        ComPtr<IImageFileMap> map;
        const HRESULT hr = object->QueryInterface(IID_PPV_ARGS(map.GetAddressOf()));
        if (FAILED(hr)) return hr;
        const ComPtr<IUnknown> identity = identity_Of(map.Get());
        std::erase_if(
            maps_, [&](const ComPtr<IImageFileMap>& entry) { return identity_Of(entry.Get()) == identity; });
        return hr;
    }

private:
    ComPtr<IImageFileMap> primary_;
    std::vector<ComPtr<IImageFileMap>> maps_;
};

}  // namespace

}  // namespace pixelon

HRESULT CreateDemuxImageFileMap(IImageFileMap** out, IImageFileMap* primary) {
    return com::create_object<pixelon::CDemuxImageFileMap, com::FailureAs<E_INVALIDARG>>(out, primary);
}
