// Files the Linux desktop reads: desktop entries, shared MIME-info packages and the default applications.
#pragma once

#include <string>
#include <string_view>

namespace general {

// The user's data and config folders ($XDG_DATA_HOME or ~/.local/share, $XDG_CONFIG_HOME or ~/.config); empty
// when neither the variable nor HOME is set.
std::string get_DataHome();
std::string get_ConfigHome();

// A desktop-entry string value on one line (new lines and backslashes escaped).
std::string escape_DesktopValue(std::string_view value);
// One argument of an Exec line: quoted, with the characters the quoting reserves escaped and "%" doubled.
std::string quote_ExecArgument(std::string_view argument);

// Writes the file whole through a temporary file beside it; creates missing folders.
bool write_FileAtomically(const std::string& path, std::string_view content, unsigned mode = 0644);

// Sets key=value in [Default Applications] of the user's mimeapps.list, keeping everything else.
bool set_DefaultApplication(const std::string& mimeType, const std::string& desktopFile);

}  // namespace general
