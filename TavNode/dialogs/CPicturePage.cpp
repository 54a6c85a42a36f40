#include "TavNode/dialogs/CPicturePage.h"

#include "TavNode/dialogs/DialogHelpers.h"
#include "TavNode/module/NodeModule.h"
#include "appcontext/CAppContext.h"
#include "model/IDisplayImageList.h"
#include "model/IEditDialog.h"
#include "model/IEnumDisplayImages.h"
#include "model/IObjectFactory.h"
#include "platform/gdi/IDisplayImage.h"

namespace node {

HRESULT CPicturePage::Owner::get_Folder(const char16_t** folder) {
    if (folder) *folder = nullptr;
    return S_OK;
}

void CPicturePage::open(HWND control, IUnknown* context, const std::u16string& path) {
    create_DialogControl(kPictureKind, control, context);
    tree_.Reset();
    CAppContext* app = get_AppContext();
    if (!app || FAILED(app->create_FamilyTree(&tree_)) || !tree_) return;
    ComPtr<IObjectFactory> factory;
    if (FAILED(tree_.As(&factory))) return;
    images_.Reset();
    ComPtr<IUnknown> made;
    if (FAILED(factory->create_Object(IID_IImageManager, &made)) || !made || FAILED(made.As(&images_)))
        return;
    // A picture the list cannot take leaves the page empty: take_Path then finds none and keeps the path.
    (void)images_->add_Image(path.c_str(), nullptr);
    ComPtr<IEditDialog> page;
    // A page that refuses the list shows no picture and hands none back, so the path stays as it was.
    if (SUCCEEDED(query_ControlInterface(control, page)) && page)
        (void)page->set_Objects(images_.Get(), static_cast<ITreeClass*>(&owner_));
}

void CPicturePage::take_Path(HWND control, std::u16string& path) const {
    ComPtr<IImageManager> shown;
    if (FAILED(query_ControlInterface(control, shown)) || !shown) return;
    ComPtr<IDisplayImageList> pictures;
    if (FAILED(shown->get_Images(&pictures)) || !pictures) return;
    ComPtr<IEnumDisplayImages> walk;
    if (FAILED(pictures->get_Enum(&walk)) || !walk) return;
    IDisplayImage* picture = nullptr;
    while (walk->Next(1, &picture, nullptr) == S_OK && picture) {
        BSTR name = nullptr;
        if (SUCCEEDED(picture->get_Path(&name)) && name) path = name;
        picture->Release();
        picture = nullptr;
    }
}

void CPicturePage::close() {
    images_.Reset();
    tree_.Reset();
}

}  // namespace node
