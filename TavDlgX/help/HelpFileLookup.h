// Finds a compiled help file in the places the help viewer looks: the name itself, then its bare file name
// next to the program, in the folder the registry names for it, in the shared help folder, in the list of
// "hh.ini", and last in the current folder.
#pragma once

#include <functional>
#include <string>

namespace tavdlgx {

// Shows the message of an "hh.ini" entry whose file is missing; true while the user chooses OK (look again).
using AskForHelpFile = std::function<bool(const std::u16string& message)>;

// The full path of the help file; "" when it is found nowhere.
std::u16string resolve_HelpFile(const std::u16string& name, const AskForHelpFile& ask);

}  // namespace tavdlgx
