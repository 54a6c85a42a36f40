// The options sheet: the pages of the program's settings in one property sheet.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

namespace opt {

// The options sheet on the owner; S_OK when closed with OK, else E_FAIL.
HRESULT show_OptionsSheet(HWND parent, IUnknown* owner);

}  // namespace opt
