// Numbered backups of a family file: "name.000.ext" is the newest, "name.005.ext" the oldest.
#pragma once

#include <functional>
#include <string>

#include "platform/win/types.h"

namespace core {

// Keeps the file's current contents as generation 000, the older generations moved up by one and 005
// dropped. True when the copy to 000 was made; false, with nothing changed, when the path has no extension
// or its folder cannot be made, and false when the file does not exist yet.
bool rotate_Backups(const char16_t* path);

// The path of generation 000 of the file; empty when the path has no extension.
std::u16string newest_Backup(const char16_t* path);

// Asks the question with the caption; true for Yes.
using BackupQuestion = std::function<bool(const std::u16string& question, const std::u16string& caption)>;

// When the path names a numbered backup ("name.002.ged": exactly three digits) and an owner window is
// given, asks whether the backup shall replace the main file (a Yes/No/Cancel question through the GUI when
// no question is given; only Yes restores).
// On Yes the two files change places by renames inside the folder; a failed step undoes the steps before
// it, so neither file is lost. pathToOpen is the path, or the main file after a swap. False when the user
// declines or the swap fails; otherwise whether pathToOpen exists.
bool restore_Backup(const char16_t* path, std::u16string* pathToOpen, HWND owner,
                    const BackupQuestion& ask = {});

}  // namespace core
