// The glyph names of the embedded fonts: a table from character code to PostScript glyph name, read from the
// glyph lists in the library's resource archive 20002 (the Adobe Glyph List by Unicode code, the standard
// encoding's names by byte code).
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace TavGraph {

class CGlyphNameTable {
public:
    // Lines "code;name" (any of ";\t\r\n " separate), "#" lines skipped; a code of four characters is
    // hexadecimal, any other decimal; the first name of a code stands (the list names some twice). Codes of
    // several characters (sequences) name no single character and are skipped.
    void parse(std::string_view text);
    // Empty when the code has no name.
    std::string find(unsigned code) const;
    // The table's name, or "uni0x" and four hexadecimal digits, then kept in the table.
    const std::string& name_Of(unsigned code);
    std::size_t size() const { return names_.size(); }

private:
    std::map<unsigned, std::string> names_;
};

// The process-wide tables, loaded on first use.
std::string get_GlyphName(char16_t code);
std::string get_AsciiGlyphName(unsigned char code);

}  // namespace TavGraph
