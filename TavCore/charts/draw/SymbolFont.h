// The chart's symbol font, shipped beside the library and added to the fonts of the process when the library
// loads.
#pragma once

#include <string>

namespace TavGraph {

inline constexpr const char* kSymbolFontFile = "TarvolinSymbols.ttf";

// Adds the font file of that folder; false when it is missing or the font system refuses it.
bool add_SymbolFont(const std::u16string& folder);

}  // namespace TavGraph
