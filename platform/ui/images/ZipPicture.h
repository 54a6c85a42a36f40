// Pictures kept in ZIP archives among a module's resources (type "ZIP").
#pragma once

#include <wx/image.h>

#include <string_view>

#include "platform/win/types.h"

namespace ui {

// The first entry of the archive `resource` whose name matches the pattern ("*.jpg"; '*' and '?', letter
// case ignored), decoded; !IsOk() when the archive, a matching entry or a readable picture is missing.
wxImage load_ZipPicture(HMODULE module, int resource, std::u16string_view pattern);

}  // namespace ui
