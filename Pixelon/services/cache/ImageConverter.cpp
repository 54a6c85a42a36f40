// The converter over the library's own codecs, and the one that prefers ImageMagick.
#include <string>

#include "Pixelon/base/CacheNames.h"
#include "Pixelon/base/PixelonGuard.h"
#include "Pixelon/services/FilterManagers.h"
#include "Pixelon/services/cache/ConverterBase.h"
#include "Pixelon/services/cache/StreamCodecs.h"
#include "platform/text/text.h"

namespace pixelon {

namespace {

constexpr int kDefaultChunk = 16;

// Throws the failure of making a manager.
ComPtr<IImageFilterManager> manager_Or_New(IImageFilterManager* given,
                                           HRESULT (*make)(IImageFilterManager**, int)) {
    // A manager that was passed in is shared as it is; make runs only for null. The failure is
    // thrown because the constructor's initialisers, where this is called, have no result to
    // return.
    ComPtr<IImageFilterManager> manager(given);
    if (manager) return manager;
    const HRESULT hr = make(manager.GetAddressOf(), 0);
    if (FAILED(hr)) throw hr;
    return manager;
}

class CImageConverter final : public CConverterBase {
public:
    // A chunk of 0 or less becomes 16 before the cast to unsigned, where -1 would otherwise turn
    // into a huge row count.
    CImageConverter(IStorageFactory* storage, IImageFilterManager* imports, IImageFilterManager* exports,
                    int chunk)
        : CConverterBase(storage),
          imports_(manager_Or_New(imports, &CreateImportFiltersW)),
          exports_(manager_Or_New(exports, &CreateExportFiltersW)),
          chunk_(chunk > 0 ? unsigned(chunk) : kDefaultChunk) {}

    HRESULT convert(const char16_t* targetName, IStream* target, const char16_t* sourceName,
                    IStream* source) override {
        if (!targetName || !target || !sourceName || !source) return E_INVALIDARG;
        const std::u16string_view targetExtension = extension_Of(text::view(targetName));
        const std::u16string_view sourceExtension = extension_Of(text::view(sourceName));
        // With equal extensions the bytes are copied without decoding, so a JPEG loses no quality.
        // The test is on the text alone: jpg and jpeg name one format but differ here, and go
        // through the codecs.
        if (same_NoCase(targetExtension, sourceExtension)) return get_Storage()->copy_Stream(target, source);
        return pixelon::guard_Logged(
            [&] { return codecs_.convert(target, targetExtension, source, sourceExtension, chunk_); });
    }

private:
    ComPtr<IImageFilterManager> imports_, exports_;
    unsigned chunk_;
    CStreamCodecs codecs_;
};

}  // namespace

}  // namespace pixelon

HRESULT CreateImageConverter(IImageConverter** out, IStorageFactory* storage, IImageFilterManager* imports,
                             IImageFilterManager* exports, int chunk) {
    return com::create_object<pixelon::CImageConverter, com::FailureAs<E_INVALIDARG>>(out, storage, imports,
                                                                                      exports, chunk);
}

HRESULT CreateAdaptiveImageConverter(IImageConverter** out, IStorageFactory* storage) {
    // Every failure leads to the fallback, not only a missing ImageMagick, so the caller sees just
    // the error of the second attempt. The null managers there make the constructor create its
    // own.
    const HRESULT hr = CreateImageMagickConverter(out, storage, 1024);
    return SUCCEEDED(hr) ? hr : CreateImageConverter(out, storage, nullptr, nullptr, 16);
}
