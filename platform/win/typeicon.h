// The icon of a file's type as the desktop shows it: the MIME type that shared-mime-info's globs give the
// file's name, and that type's icon in the icon themes (the type's own icon, else its generic one).
#pragma once

#include <string>
#include <string_view>

namespace win {

// The MIME type of the file's name by its extension (the glob of the highest weight); empty when none.
std::string mime_TypeOfName(std::u16string_view path);

// A PNG file of the type's icon, size × size pixels, from the hicolor or Adwaita theme of the desktop's data
// folders; empty when there is none.
std::u16string type_IconFile(std::u16string_view path, int size);

}  // namespace win
