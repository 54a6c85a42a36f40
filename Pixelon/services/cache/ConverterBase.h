// What every image converter shares: the storage factory, and convert_File, which opens the source and
// creates the target through it and calls convert.
#pragma once

#include "Pixelon/services/cache/ImageCacheFaces.h"
#include "platform/com/ComObject.h"
#include "streams/storages.h"

namespace pixelon {

// The given storage factory, or a new one when none is given; throws the failure of making it.
ComPtr<IStorageFactory> storage_Or_New(IStorageFactory* given);
// The storage a context stands for, or null.
ComPtr<IStorage> storage_Of(IUnknown* context);

class CConverterBase : public com::ComObject<IImageConverter> {
public:
    HRESULT convert_File(const char16_t* targetName, IUnknown* targetContext, const char16_t* sourceName,
                         IUnknown* sourceContext) override;

protected:
    explicit CConverterBase(IStorageFactory* storage) : storage_(storage_Or_New(storage)) {}
    IStorageFactory* get_Storage() const { return storage_.Get(); }

private:
    ComPtr<IStorageFactory> storage_;
};

}  // namespace pixelon
