// The desktop's default application for a MIME type, as `xdg-mime query default TYPE` names it: its desktop
// entry, and the program that the entry's "Exec" key starts.
#pragma once

#include <string>
#include <string_view>

namespace win {

// The desktop entry's file name ("org.gnome.Evince.desktop"); empty when the desktop names none, xdg-mime is
// missing or does not answer within a few seconds.
std::u16string mime_DefaultEntry(std::u16string_view type);

// The full path of the program that the entry starts: the first word of its "Exec" key, looked up on PATH
// when it has no folder. Empty when the entry is not found in the desktop's application folders, has no
// program, or the program is not there.
std::u16string entry_Program(std::u16string_view entry);

// Both in one: the program of the desktop's default application for the type.
std::u16string mime_DefaultProgram(std::u16string_view type);

}  // namespace win
