// The file manager's extension for family files: the columns of a family file's title and counts, and its
// page in the file's properties. The values come from the picture server (`Sippin --info`), run once per
// file and version of it, and kept while the file manager runs.
#pragma once

#include <gio/gio.h>
#include <glib-object.h>

#include <optional>
#include <string>

namespace sippin::nautilus {

// Registers the extension's type in the file manager's module; the type then answers the column, info and
// properties-model providers.
void register_FamilyFileExtension(GTypeModule* module);
GType family_FileExtensionType();

// The names under which a file's values are stored ("ostrelle_persons", ...), and the columns' names.
std::string attribute_Name(const char* key);
std::string column_Name(const char* key);

// The local path of a family file (".ged" or ".gdf", in any case) that is not a folder; nullopt otherwise.
std::optional<std::string> family_FilePath(GFile* location, GFileType type);

}  // namespace sippin::nautilus
