// The operations on files: a file link gets a new path, an image list gets a new image; and the operation
// kind that is not built.
#pragma once

#include <string>

#include "TavCore/editing/CEditCommandKind.h"
#include "TavCore/editing/CEditOperation.h"
#include "model/IAttachment.h"
#include "model/IFileLink.h"
#include "model/IImageManager.h"
#include "model/INullCommand.h"
#include "model/ITextObjectCommand.h"
#include "model/ITextObjectPairCommand.h"

namespace edit {

// (object): not built; running it answers E_NOTIMPL.
class CUnbuiltOperation : public CEditCommandOf<INullCommand> {
public:
    HRESULT run(IEditCommandImpl** undo) override { return E_NOTIMPL; }
};
using CUnbuiltKind = CEditCommandKind<CUnbuiltOperation, INullCommand>;

// (file link, path): the link stores the path encoded relative to the tree. The undo operation puts the
// link's previous path back as it was stored. The link is the result.
class CSetFileLink : public CEditCommandOf<ITextObjectCommand> {
public:
    CSetFileLink() : CEditCommandOf(true) {}
    HRESULT set_ObjectText(IUnknown* link, const char16_t* path) override;
    HRESULT run(IEditCommandImpl** undo) override;

private:
    ComPtr<IFileLink> link_;
    std::u16string path_;
    // The path is a stored path already (an undo), not one to encode.
    bool stored_ = false;
};
using CSetFileLinkKind = CEditCommandKind<CSetFileLink, ITextObjectCommand>;

// (image list, path): the list adds the image of the encoded path. The new item is the result, asked first;
// then the list. There is no undo operation: asked for one, it adds nothing and answers E_NOTIMPL.
class CAddImage : public CEditCommandOf<ITextObjectPairCommand> {
public:
    CAddImage() : CEditCommandOf(true) {}
    HRESULT set_ObjectText(IUnknown* images, const char16_t* path) override;
    HRESULT run(IEditCommandImpl** undo) override;

protected:
    HRESULT give_Result(REFIID iid, void** out) override;

private:
    ComPtr<IImageManager> images_;
    ComPtr<IAttachment> item_;
    std::u16string path_;
};
using CAddImageKind = CEditCommandKind<CAddImage, ITextObjectPairCommand>;

// The path encoded relative to the tree's folder by the tree's link encoder.
HRESULT encode_TreePath(IFamilyTree* tree, const std::u16string& path, std::u16string& encoded);

}  // namespace edit
