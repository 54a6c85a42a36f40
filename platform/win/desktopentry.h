// Desktop entry files (freedesktop.org), the shortcuts of this desktop: the keys of the group
// "[Desktop Entry]" in their order, values in UTF-8 with the format's escapes (\s \n \t \r \\) taken off
// when read and put on when written. Other groups and comment lines of a file read are dropped.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace win {

struct DesktopEntry {
    std::vector<std::pair<std::string, std::string>> keys;

    // The value of a key, null when the entry has none.
    const std::string* find(std::string_view key) const;
    // Replaces the key's value, or adds the key at the end.
    void set(std::string_view key, std::string value);
};

// False when the file could not be written; a file written half is not left behind.
bool write_DesktopEntry(const std::u16string& path, const DesktopEntry& entry);
// Nullopt when the file cannot be read or has no "[Desktop Entry]" group.
std::optional<DesktopEntry> read_DesktopEntry(const std::u16string& path);

// The program and its arguments as the "Exec" key holds them: the program quoted, '%' doubled (the format's
// field codes start with it), the arguments after one blank as given.
std::string make_ExecLine(std::string_view program, std::string_view arguments);
// The program and the arguments back from an "Exec" value made so (an unquoted program ends at a blank).
std::pair<std::string, std::string> split_ExecLine(std::string_view exec);

}  // namespace win
