// Decoding embedded PNG resources with wx.
#pragma once

#include <wx/image.h>

#include "platform/resources/resources.h"

namespace ui::detail {

// The image of a resource entry; !IsOk() when it is no PNG.
wxImage decode_Png(const res::ResourceEntry& entry);

}  // namespace ui::detail
