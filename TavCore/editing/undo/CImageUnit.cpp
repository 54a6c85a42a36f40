#include "TavCore/editing/undo/CImageUnit.h"

#include "model/IAttachment.h"
#include "model/IImageManager.h"
#include "platform/gdi/IDisplayImage.h"

HRESULT CImageUnit::get_String(const char16_t** text) {
    // The image's caption, else the default text.
    std::u16string caption;
    if (auto image = ask<IDisplayImage>(object_.Get())) {
        BSTR path = nullptr;
        if (SUCCEEDED(image->get_Path(&path)) && path) caption = path;
    }
    return describe(text, 4404, 4403, caption.empty() ? text_Of(nullptr, 4161) : caption.c_str());
}

HRESULT CImageUnit::reverse_Action() {
    auto images = ask<IImageManager>(other_.Get());
    return images ? images->remove_Image(object_.Get()) : E_NOINTERFACE;
}

HRESULT CImageUnit::forward_Action() {
    auto images = ask<IImageManager>(other_.Get());
    if (!images) return E_NOINTERFACE;
    com::ComPtr<IAttachment> entry;
    HRESULT hr = images->add_Link(object_.Get(), &entry);
    if (FAILED(hr)) return hr;
    // The new entry stands for the image from now on: a later undo removes it, not the first one.
    if (auto image = ask<IDisplayImage>(entry.Get())) object_ = image.Get();
    return hr;
}
