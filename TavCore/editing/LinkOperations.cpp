/*
 * Stores file paths in the tree's objects, as the new path of a link or as a new image in a list.
 * Both operations first turn the path into its encoded form with encode_TreePath, which needs a
 * bound tree. Only the link operation can build an undo, a command of its own kind that carries
 * the old stored path.
 */
#include "TavCore/editing/LinkOperations.h"

#include <algorithm>

#include "model/IAttachment.h"
#include "streams/storages.h"

namespace edit {

namespace {
// The link encoder's buffer, in characters.
constexpr int kPathCapacity = 260;
}  // namespace

HRESULT encode_TreePath(IFamilyTree* tree, const std::u16string& path, std::u16string& encoded) {
    ComPtr<IUriEncoder> encoder = as<IUriEncoder>(tree);
    if (!encoder) return E_FAIL;
    char16_t buffer[kPathCapacity] = {};
    // Goes in as the buffer's capacity and is read back as the length of the text.
    int length = kPathCapacity;
    HRESULT hr = encoder->encode_Link(buffer, &length, path.c_str(), nullptr);
    if (FAILED(hr)) return hr;
    // The reported length is held within the buffer: -1 gives 0 and 300 gives 260. The text is
    // then cut at the first null, so it does not matter whether the length counts the terminator.
    encoded.assign(buffer, static_cast<size_t>(std::clamp(length, 0, kPathCapacity)));
    if (auto end = encoded.find(u'\0'); end != std::u16string::npos) encoded.resize(end);
    return S_OK;
}

HRESULT CSetFileLink::set_ObjectText(IUnknown* link, const char16_t* path) {
    link_ = as<IFileLink>(link);
    path_ = path ? path : u"";
    stored_ = false;
    set_Result(link_.Get());
    return link && !link_ ? E_NOINTERFACE : S_OK;
}

HRESULT CSetFileLink::run(IEditCommandImpl** undo) {
    if (!link_) return E_INVALIDARG;
    std::u16string encoded = path_;
    if (!stored_) {
        HRESULT hr = encode_TreePath(tree(), path_, encoded);
        if (FAILED(hr)) return hr;
    }
    ComPtr<CSetFileLinkKind> reverse;
    // The undo is prepared before put_Path, while the old path can still be read; if that fails,
    // the link stays unchanged. Run with an undo slot, the reverse command gives a redo in the
    // same way.
    if (undo) {
        const char16_t* old = nullptr;
        HRESULT hr = link_->get_Path(&old);
        if (SUCCEEDED(hr)) hr = new_BoundCommand(tree(), reverse);
        if (FAILED(hr)) return hr;
        reverse->link_ = link_;
        reverse->path_ = old ? old : u"";
        reverse->stored_ = true;
        reverse->set_Result(link_.Get());
    }
    HRESULT hr = link_->put_Path(encoded.c_str());
    if (FAILED(hr)) return hr;
    if (undo) *undo = ComPtr<IEditCommandImpl>(reverse.Get()).Detach();
    return hr;
}

HRESULT CAddImage::set_ObjectText(IUnknown* images, const char16_t* path) {
    images_ = as<IImageManager>(images);
    path_ = path ? path : u"";
    item_ = nullptr;
    return images && !images_ ? E_NOINTERFACE : S_OK;
}

HRESULT CAddImage::run(IEditCommandImpl** undo) {
    if (!images_) return E_INVALIDARG;
    if (undo) return E_NOTIMPL;
    std::u16string encoded;
    HRESULT hr = encode_TreePath(tree(), path_, encoded);
    if (FAILED(hr)) return hr;
    // Cleared so that a failed run does not offer the image of an earlier one as its result.
    item_ = nullptr;
    return images_->add_Image(encoded.c_str(), &item_);
}

HRESULT CAddImage::give_Result(REFIID iid, void** out) {
    if (item_ && SUCCEEDED(item_->QueryInterface(iid, out))) return S_OK;
    return images_ ? images_->QueryInterface(iid, out) : E_FAIL;
}

}  // namespace edit
