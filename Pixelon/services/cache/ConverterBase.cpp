/*
 * Turns a conversion between two names into one between two open streams, so that a concrete
 * converter has to supply only convert.
 */
#include "Pixelon/services/cache/ConverterBase.h"

namespace pixelon {

ComPtr<IStorageFactory> storage_Or_New(IStorageFactory* given) {
    ComPtr<IStorageFactory> storage(given);
    if (storage) return storage;
    const HRESULT hr = CreateStorageFactory(storage.GetAddressOf());
    if (FAILED(hr)) throw hr;
    return storage;
}

// A failed QueryInterface leaves the pointer null, so a context that is no storage counts the same
// as none.
ComPtr<IStorage> storage_Of(IUnknown* context) {
    ComPtr<IStorage> storage;
    if (context) context->QueryInterface(IID_PPV_ARGS(storage.GetAddressOf()));
    return storage;
}

HRESULT CConverterBase::convert_File(const char16_t* targetName, IUnknown* targetContext,
                                     const char16_t* sourceName, IUnknown* sourceContext) {
    ComPtr<IStream> source, target;
    HRESULT hr = storage_->open_StreamPath(source.GetAddressOf(), sourceName, STGM_READ,
                                           storage_Of(sourceContext).Get());
    // The target is created only once the source is open, so a missing source leaves no empty
    // target behind.
    if (SUCCEEDED(hr))
        hr = storage_->create_StreamPath(target.GetAddressOf(), targetName, STGM_WRITE,
                                         storage_Of(targetContext).Get());
    if (FAILED(hr)) return hr;
    return convert(targetName, target.Get(), sourceName, source.Get());
}

}  // namespace pixelon
