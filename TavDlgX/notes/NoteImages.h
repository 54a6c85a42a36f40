// The pictures of a note's attachments: a read-only list that hands out each attachment as a picture.
#pragma once

#include "model/IAttachmentList.h"
#include "model/IDisplayImageList.h"
#include "platform/gdi/IDisplayImage.h"

// Turns one attachment into its picture.
using ImageOfObject = HRESULT (*)(IDisplayImage** out, IUnknown* object);

// A list over the attachments (null: an empty list) whose items and enumerators convert each attachment with
// `convert`; an attachment that cannot be converted fails the call that reaches it. The list and its
// enumerators share one holder of the attachment list.
HRESULT make_AttachmentImages(IAttachmentList* attachments, ImageOfObject convert, IDisplayImageList** out);
