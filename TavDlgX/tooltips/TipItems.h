// The objects a tip window shows: persons (name; birth and death), families (name; marriage) and objects
// with only a text, each answering IObjectInfo, IIconSource and IStringable.
#pragma once

#include "platform/com/IObjectInfo.h"

namespace tavdlgx {

// The information for an object's tip: a person or family item, the object's own IObjectInfo, or a text
// item; the QueryInterface failure when the object has none of these.
HRESULT make_TipItem(IUnknown* object, IObjectInfo** out);

}  // namespace tavdlgx
