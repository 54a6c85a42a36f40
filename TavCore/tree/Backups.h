// Numbered backups of a family file: "name.000.ext" is the newest, "name.005.ext" the oldest.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace core {

// Keeps the file's current contents as generation 000, the older generations moved up by one and 005
// dropped. False, with nothing changed, when the path has no extension or its folder cannot be made.
bool make_Backups(const char16_t* path);

// When the path names a numbered backup ("name.002.ged") and an owner window is given, asks whether the
// backup shall replace the main file; on Yes the two files change places and path becomes the main file.
// False when the user declines; otherwise whether the resulting path exists.
bool check_BackupOpen(std::u16string& path, HWND owner);

}  // namespace core
