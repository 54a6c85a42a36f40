// Names to stable 16-byte keys: the URL hash of the name, computed once per name.
#include <map>
#include <string>

#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/services/cache/ImageCacheFaces.h"
#include "platform/com/ComObject.h"
#include "platform/text/text.h"
#include "platform/win/url.h"

namespace pixelon {

namespace {

// A name is hashed on its first request and answered from the map afterwards. Entries are not
// replaced or dropped, so a name keeps its key for the object's life, and the map grows with each
// distinct name.
class CImageFileMapping final : public com::ComObject<IImageFileMapping> {
public:
    HRESULT get_Key(GUID* key, const char16_t* name) override {
        if (!key || !name) return E_INVALIDARG;
        return pixelon::guard_Logged([&] {
            std::u16string text(text::view(name));
            auto found = keys_.find(text);
            if (found == keys_.end()) {
                GUID hash{};
                // The sixteen bytes of the GUID serve as the hash's buffer. A failure leaves
                // before the insertion, so nothing is stored and the next call hashes again.
                const HRESULT hr = UrlHashW(name, reinterpret_cast<BYTE*>(&hash), sizeof hash);
                if (FAILED(hr)) return hr;
                found = keys_.emplace(std::move(text), hash).first;
            }
            *key = found->second;
            return S_OK;
        });
    }

private:
    std::map<std::u16string, GUID> keys_;
};

}  // namespace

}  // namespace pixelon

HRESULT CreateImageFileMapping(IImageFileMapping** out) {
    return com::create_object<pixelon::CImageFileMapping, com::FailureAs<E_INVALIDARG>>(out);
}
