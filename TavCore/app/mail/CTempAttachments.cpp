/*
 * Ties the life of a temporary file to a reference-counted set. The set is filled once in the
 * constructor and never changed, lists made by get_Attachments read its vector directly, and the
 * destructor deletes the files.
 */
#include "TavCore/app/mail/CTempAttachments.h"

#include "TavCore/foundation/collections/CCollection.h"
#include "TavCore/foundation/collections/ItemSources.h"
#include "TavCore/foundation/module/CoreModule.h"
#include "general/IGeneral.h"
#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IEnumAttachments.h"

namespace {

struct HeldAttachment {
    static HRESULT deliver(const ComPtr<IAttachment>& entry, void** out) {
        // The query gives the receiver a reference of its own; an empty entry is reported as a
        // failure.
        return entry ? entry->QueryInterface(IID_IAttachment, out) : E_FAIL;
    }
};

}  // namespace

CTempAttachments::CTempAttachments(IAttachment* attachment, const char16_t* title)
    : title_(title ? title : u"") {
    // A null attachment makes an empty set, not an error.
    if (attachment) attachments_.emplace_back(attachment);
}

CTempAttachments::~CTempAttachments() {
    // The members are still alive while this body runs, so each attachment can be asked for its
    // path before it is released.
    for (const ComPtr<IAttachment>& attachment : attachments_) {
        const char16_t* path = nullptr;
        if (attachment && SUCCEEDED(attachment->get_Path(&path)) && path && *path)
            core::general().delete_File(path);
    }
}

HRESULT CTempAttachments::get_Attachments(IUnknown** out) {
    if (!out) return E_POINTER;
    using Items = core::NodeItems<std::vector<ComPtr<IAttachment>>, HeldAttachment>;
    // The list works on a pointer to attachments_, so it is also given this object as its owner.
    return core::make_Collection(reinterpret_cast<IAttachmentList**>(out), get_Unknown(),
                                 Items{&attachments_});
}

HRESULT CTempAttachments::get_String(const char16_t** text) {
    if (!text) return E_POINTER;
    *text = title_.c_str();
    return S_OK;
}

HRESULT create_TempAttachments(IAttachments** out, IAttachment* attachment, const char16_t* title) {
    return com::create_object<CTempAttachments, com::FailureAs<E_INVALIDARG>>(out, attachment, title);
}
