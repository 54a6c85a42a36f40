// The picture of a family for information views: its partners' icons side by side.
#pragma once

#include "platform/gdi/IDisplayImage.h"

namespace core {

class CFamily;

// A new pair picture (mode 1) over the partners' icons; a partner without an icon leaves its half empty.
HRESULT new_FamilyIcon(CFamily* family, IDisplayImage** out);

}  // namespace core
