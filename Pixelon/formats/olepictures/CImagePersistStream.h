// Stream persistence for an image object: saves the image into a stream in the format of its class id and
// loads it back through a temporary file.
#pragma once

#include "Pixelon/pixels/IImage.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "platform/com/persist.h"

namespace pixelon {

class CImagePersistStream : public com::ComObject<IPersistStream> {
public:
    HRESULT GetClassID(CLSID* clsid) override;
    // Always dirty.
    HRESULT IsDirty() override;
    // Copies the stream's bytes into a temporary file and lets the image load it; the failure when it
    // cannot.
    HRESULT Load(IStream* stream) override;
    // JPEG or PNG by the class id; E_NOTIMPL for a format without a stream writer.
    HRESULT Save(IStream* stream, BOOL clearDirty) override;
    // Four bytes a pixel.
    HRESULT GetSizeMax(ULARGE_INTEGER* size) override;

    // The image (an object with IImage) and the format it is saved in; the old image is released.
    HRESULT set_Image(const CLSID& clsid, IUnknown* image);

protected:
    ~CImagePersistStream() override = default;

private:
    CLSID clsid_{};
    ComPtr<IImage> image_;
};

}  // namespace pixelon
