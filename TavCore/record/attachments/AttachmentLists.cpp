/*
 * Asks a source for its list and narrows the answer to IAttachmentList, or builds a new list whose
 * items are kept in a holder object that the collection gets as its owner.
 */
#include "TavCore/record/attachments/AttachmentLists.h"

#include <utility>

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "model/IEnumAttachments.h"

namespace {

using AttachmentHolder = core::CVectorHolder<ComPtr<IUnknown>>;

}  // namespace

ComPtr<IAttachmentList> attachment_List(IAttachments* source) {
    ComPtr<IUnknown> list;
    ComPtr<IAttachmentList> attachments;
    if (source && SUCCEEDED(source->get_Attachments(&list)) && list)
        list->QueryInterface(IID_PPV_ARGS(&attachments));
    return attachments;
}

HRESULT create_AttachmentList(const std::vector<ComPtr<IAttachment>>& items, IAttachmentList** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    // Copying the pointers takes a reference on each item, so later changes to the caller's vector
    // do not reach the list.
    std::vector<ComPtr<IUnknown>> held(items.begin(), items.end());
    auto holder = com::make_object<AttachmentHolder>(std::move(held));
    return core::make_Collection(out, holder.Get(), core::HeldItems<IAttachment>{holder.Get()});
}
