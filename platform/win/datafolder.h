// Where the program's data files lie (tips, the symbols font). An installed program keeps its programs and
// libraries in one private folder (<prefix>/lib/ostrelle), so that a module's sibling libraries are still
// found beside it, and its data files in <prefix>/share/ostrelle; cmake/Install.cmake installs them there.
#pragma once

#include <string>
#include <string_view>

namespace win {

// The data folder as seen from the program's folder, in an installed program.
inline constexpr std::u16string_view kInstalledDataFolder = u"../../share/ostrelle";

// The folder of the program's data files, with a trailing '/': the installed one when it exists, else the
// program's own folder (a build folder keeps everything beside the programs).
std::u16string get_DataFolder();

}  // namespace win
