// The first-run wizard: screen layout, assistant, the user's data, file types, the Explorer integration and,
// when background downloads can be made, the update settings.
#pragma once

#include "platform/com/unknown.h"
#include "platform/win/types.h"

namespace opt {

// The wizard over the main program's frame object (its IObjectFactory makes the assistant manager, its
// IDlgBarHost lists the screen parts); the user page works on the owner. S_OK when finished, E_FAIL when
// cancelled or when the frame gives no assistant manager (then nothing is shown).
HRESULT run_FirstRunWizard(HWND parent, IUnknown* frame, IUnknown* owner);

}  // namespace opt
