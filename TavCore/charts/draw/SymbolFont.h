// The chart's symbol font, shipped beside the library and added to the fonts of the process before the
// library first draws text.
#pragma once

#include <string>
#include <utility>

namespace TavGraph {

inline constexpr const char* kSymbolFontFile = "TarvolinSymbols.ttf";
// Where a file cannot carry the font, its text is written in this face, which has the characters below.
inline constexpr const char16_t* kSymbolFallbackFace = u"DejaVu Sans";

// The letters of the font (make_symbol_font.py draws them) and the characters they stand for.
inline constexpr std::pair<char16_t, char16_t> kSymbolCharacters[] = {
    {u'g', u'\u2605'},  // star: birth
    {u't', u'\u2248'},  // drop: christening
    {u's', u'\u2020'},  // cross: death
    {u'b', u'\u26B0'},  // grave stone: burial
    {u'H', u'\u26AD'},  // linked rings: marriage
    {u'V', u'\u26AC'},  // one ring: engagement
    {u'G', u'\u26AE'},  // rings apart: divorce
    {u'U', u'\u25CB'},  // open ring: engagement in the symbol table
};

// Adds the font file of that folder; false when it is missing or the font system refuses it. Registers
// the font's characters with the drawing layer either way, for the files written with it.
bool add_SymbolFont(const std::u16string& folder);

}  // namespace TavGraph
