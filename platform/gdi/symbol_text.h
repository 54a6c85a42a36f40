// Symbol fonts whose letters stand for other characters, as the chart's event-symbol font draws a star for
// "g". Outputs that cannot carry such a font (metafiles read by other programs, SVG, a PDF's text layer)
// write the characters the letters stand for, in a face that has them.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gdi/gdi_types.h"
#include "platform/win/export.h"

namespace gdi {

struct SymbolFontMap {
    std::u16string face;                                    // the symbol font's face
    std::u16string fallbackFace;                            // a face that has the characters
    std::vector<std::pair<char16_t, char16_t>> characters;  // letter of the font, character it stands for
};

// Registers a symbol font's map; a later map of the same face replaces it.
TAV_EXPORT void add_SymbolFontMap(SymbolFontMap map);
// The map of the face (compared ignoring case); null when the face's letters are what they are.
TAV_EXPORT const SymbolFontMap* find_SymbolFontMap(std::u16string_view face);
// The map of the logical font's face.
TAV_EXPORT const SymbolFontMap* find_SymbolFontMap(const LOGFONTW& lf);
// The logical font as a reader without the symbol font finds the characters: the fallback face, in the
// default character set.
TAV_EXPORT LOGFONTW fallback_Font(const SymbolFontMap& map, const LOGFONTW& lf);
// The character the letter stands for; the letter itself when the map has none.
TAV_EXPORT char16_t unicode_Of(const SymbolFontMap& map, char16_t letter);
// The text with each letter replaced by the character it stands for.
TAV_EXPORT std::u16string unicode_Text(const SymbolFontMap& map, std::u16string_view text);

}  // namespace gdi
