// The file types of an installed program on the Linux desktop: the install's own MIME types and desktop
// entries (share/mime/packages/ostrelle.xml, share/applications/*.desktop), made the user's default
// applications; and the file manager's thumbnailer of family files, the desktop's form of the shell
// integration.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace opt::desktop {

// The install's data beside a program: the share folder of an installed one (bin/ and lib/ostrelle/ lie
// beside it), the desktop/ folder of a build folder. Nullopt when neither holds the program's forms.
std::optional<std::string> find_InstalledForms(const std::string& program);

// The MIME types of the install's package by the globs of their file names ("*.ged" ->
// "application/x-gedcom"); empty when the package cannot be read.
std::map<std::string, std::string> read_InstalledTypes(const std::string& forms);

// Whether the desktop finds the entry: in the user's data folder or in one of the system's.
bool is_EntryKnown(const std::string& entry);

// Makes the entry the default application of the type with the desktop's own tool (xdg-mime, bounded in
// time); false when the tool is missing or fails.
bool set_DefaultEntry(const std::string& type, const std::string& entry);

// Writes the user's thumbnailer of the install (its Exec at the thumbnail program beside the main program)
// or removes the user's copy. False when it cannot be written or removed.
bool set_Thumbnails(const std::string& forms, const std::string& program, bool on);

}  // namespace opt::desktop
