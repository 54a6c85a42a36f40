/*
 * Presents an attachment list as a read-only list of pictures made on demand. The factory puts the
 * attachments into one holder, which reads their count once, and gives the collection an item
 * source that fetches an attachment and runs the callback on it at each request.
 */
#include "TavDlgX/notes/NoteImages.h"

#include "TavCore/foundation/collections/CCollection.h"
#include "model/IAttachment.h"
#include "model/IEnumDisplayImages.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

namespace {

// Owns the attachment list for the list of pictures and its enumerators.
class CAttachmentHolder final : public com::ComObject<IUnknown> {
public:
    explicit CAttachmentHolder(IAttachmentList* attachments) : attachments_(attachments) {
        // A count that cannot be read leaves an empty list instead of an error.
        if (attachments_ && FAILED(attachments_->get_Count(&count_))) count_ = 0;
    }
    LONG count() const { return count_; }
    // Indexes start at 0 here but at 1 in the attachment list, so index 0 asks for item 1.
    HRESULT item(LONG index, IAttachment** out) const {
        return attachments_ ? attachments_->get_Item(index + 1, out) : E_FAIL;
    }

private:
    ComPtr<IAttachmentList> attachments_;
    LONG count_ = 0;
};

// The holder pointer is not counted, so the factory also passes the holder itself to the
// collection.
struct ConvertedAttachments {
    const CAttachmentHolder* holder;
    ImageOfObject convert;
    LONG count() const { return holder->count(); }
    HRESULT get(LONG index, void** out) const {
        ComPtr<IAttachment> attachment;
        const HRESULT hr = holder->item(index, &attachment);
        if (FAILED(hr)) return hr;
        return convert(reinterpret_cast<IDisplayImage**>(out), attachment.Get());
    }
};

}  // namespace

HRESULT make_AttachmentImages(IAttachmentList* attachments, ImageOfObject convert, IDisplayImageList** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!convert) return E_INVALIDARG;
    auto holder = com::make_object<CAttachmentHolder>(attachments);
    return core::make_Collection(out, holder.Get(), ConvertedAttachments{holder.Get(), convert});
}
