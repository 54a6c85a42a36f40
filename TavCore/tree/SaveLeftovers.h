// Temporary files that a save leaves behind when its process dies before it could remove them.
#pragma once

namespace core {

// Removes what an earlier save of path left: the file a write stands in with until it replaces the target
// (".family.ged.saving-XXXXXX" beside the file a symbolic link names) and the copy that was to become the
// newest backup (".family.000.ged.XXXXXX"). Only regular files of exactly these names go, never other
// files; a save of this path runs only after it.
void remove_SaveLeftovers(const char16_t* path);

}  // namespace core
