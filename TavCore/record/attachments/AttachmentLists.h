// Attachment lists as the collector and the small sources hand them out: a source's list, and a list over a
// private copy of attachments. Shared with the dialog library.
#pragma once

#include <vector>

#include "model/IAttachment.h"
#include "model/IAttachmentList.h"
#include "model/IAttachments.h"
#include "platform/com/ComPtr.h"

// The attachment list of a source; null when it gives none.
com::ComPtr<IAttachmentList> attachment_List(IAttachments* source);
// A list over a private copy of the attachments.
HRESULT create_AttachmentList(const std::vector<com::ComPtr<IAttachment>>& items, IAttachmentList** out);
