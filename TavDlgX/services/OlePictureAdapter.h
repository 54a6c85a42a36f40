// An embedded object (a chart control, say) as an OLE picture: its extent is the picture's size and
// rendering draws the object's content through its view.
#pragma once

#include "platform/com/picture.h"
#include "platform/com/unknown.h"

// The adapter over the object with one reference. An object without a view or an extent still gives an
// adapter, whose size and rendering answer E_POINTER; E_INVALIDARG when there is no out pointer.
HRESULT create_PictureAdapter(IUnknown* object, IPicture** out);
