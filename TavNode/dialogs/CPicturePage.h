// The dialog library's picture page inside a dialog control, as the picture dialogs use it: the page gets a
// new image list of an empty family tree holding the dialog's picture, and an owner without a base folder,
// so the picture's path stays as it is; afterwards the last picture of the page's list names the picture.
#pragma once

#include <string>

#include "model/IFamilyTree.h"
#include "model/IImageManager.h"
#include "model/ITreeClass.h"
#include "platform/com/ComPtr.h"
#include "platform/com/StaticObject.h"

namespace node {

class CPicturePage {
public:
    static constexpr int kPictureKind = 2;

    // Creates the page in the control for the context object and gives it the path's picture.
    void open(HWND control, IUnknown* context, const std::u16string& path);
    // The path of the last picture on the page; the path stays when the page has no list or no picture.
    void take_Path(HWND control, std::u16string& path) const;
    // Drops the tree and the image list.
    void close();

private:
    // The page's owner: answers the tree's class interface without a folder; not counted.
    struct Owner final : com::UncountedFace<ITreeClass> {
        HRESULT get_Folder(const char16_t** folder) override;
        HRESULT get_PersonCollection(IPersonLinkCollection**) override { return E_NOTIMPL; }
        HRESULT Export(const char16_t*, IPersonManager*, LONG_PTR, HWND) override { return E_NOTIMPL; }
        HRESULT reserved(LONG_PTR, LONG_PTR, LONG_PTR) override { return E_NOTIMPL; }
        HRESULT create_Exporter(const char16_t*, IUnknown**) override { return E_NOTIMPL; }
        HRESULT notify_PersonSet() override { return E_NOTIMPL; }
        HRESULT create_GraphTree(IUnknown**) override { return E_NOTIMPL; }
    };

    ComPtr<IFamilyTree> tree_;
    ComPtr<IImageManager> images_;
    Owner owner_;
};

}  // namespace node
