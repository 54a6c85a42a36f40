// Where Ghostscript lives: the settings file gsview32.ini of its viewer names the library, its include path
// and further options. Without the file the installed library is used with no options.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace TavGraph {

struct GsviewSettings {
    std::u16string library;  // "GhostscriptDLL"
    std::u16string include;  // "GhostscriptInclude"
    std::u16string other;    // "GhostscriptOther"
};

// The library loaded when no settings file names one.
inline constexpr const char16_t* kDefaultGhostscriptLibrary = u"libgs.so.10";

// Lines of up to 1024 characters; a key compared without regard to case at the start of a line; the value
// follows the first "=" after blanks, tabs and line ends; later lines replace earlier values.
GsviewSettings parse_GsviewIni(std::string_view text);
// The options cut at every "-" after the first character, the character before each cut removed (so
// blank-separated options become arguments); empty pieces are dropped.
std::vector<std::u16string> split_GsOptions(std::u16string_view other);
// "-I" with the include path (when there is one), the options, then "-dNOPAUSE".
std::vector<std::u16string> base_GsArguments(const GsviewSettings& settings);

// The settings file in the user's home folder, then on the search path; empty when there is none.
std::u16string find_GsviewIni();
// The settings of the file found; false (and empty settings) without one.
bool read_GsviewSettings(GsviewSettings& settings, std::u16string* iniPath = nullptr);

}  // namespace TavGraph
