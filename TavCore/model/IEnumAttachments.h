// Walks a list of attachments.
#pragma once

#include "TavCore/model/ModelCollections.h"

struct IAttachment;

// The interface passes itself to its own base, so ModelEnumerator can name the concrete enumerator
// type.
struct IEnumAttachments : ModelEnumerator<IAttachment, IEnumAttachments> {
    TAV_INTERFACE(IEnumAttachments, IUnknown, "E4595929-D5C1-47C4-9F87-8C0A0612740B")
};

inline constexpr const IID& IID_IEnumAttachments = IEnumAttachments::tav_iid;
