// A file as the file manager hands it to its extensions: a local path, its type, and the string attributes
// the extensions add to it.
#pragma once

#include <nautilus-extension.h>

#include <map>
#include <string>

namespace sippin::nautilus::fakes {

// A new file object (one reference, the caller's) of the path and type.
NautilusFileInfo* new_FakeFileInfo(const std::string& path, GFileType type = G_FILE_TYPE_REGULAR);
// The attributes added to a file made by new_FakeFileInfo.
const std::map<std::string, std::string>& added_Attributes(NautilusFileInfo* file);

}  // namespace sippin::nautilus::fakes
