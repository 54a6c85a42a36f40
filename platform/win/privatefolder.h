// A folder of the user's own inside a shared one (the temporary folder): made with access for the user only,
// and used only while it still is a real folder of the user that nobody else can write to, so that no name in
// it can be planted or linked by another user.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/export.h"

namespace win {

// Makes the folder when it is missing; true when it exists as such a private folder.
TAV_EXPORT bool ensure_PrivateFolder(std::u16string_view folder);
// The name of the user's own folder for a purpose inside a parent folder that ends with a separator:
// parent, prefix, '-', the user's number and a separator.
TAV_EXPORT std::u16string user_FolderIn(std::u16string_view parent, std::u16string_view prefix);

}  // namespace win
