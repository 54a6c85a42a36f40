// A person as an icon: its first picture. The picture is the person's own picture face; it is no icon
// handle, so views that show icons (a family's pair icon) take it through get_PersonIcon.
#pragma once

#include "platform/gdi/IDisplayImage.h"

struct IPerson;

namespace core {

// The person's picture face when the person has a usable picture; null and E_FAIL otherwise.
HRESULT get_PersonIcon(IPerson* person, IDisplayImage** out);
// The icon number of the person's first picture, as its image manager numbers it; E_FAIL without one.
HRESULT get_PersonIconId(IPerson* person, LONG* id);

}  // namespace core
