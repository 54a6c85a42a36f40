// Escaping of the seven control and quote characters with a backslash.
#include <string>

#include "general/General.h"
#include "general/TextRing.h"
#include "platform/text/text.h"

namespace general {

namespace {

// The escape set: the character and the letter that follows the backslash.
constexpr struct {
    char16_t character;
    char16_t letter;
} kEscapes[] = {{u'\n', u'n'},  {u'\r', u'r'}, {u'"', u'"'}, {u'\'', u'\''},
                {u'\\', u'\\'}, {u'\t', u't'}, {u'\b', u'b'}};

}  // namespace

LPCWSTR CGeneral::escape_Text(LPCWSTR textIn) {
    if (!textIn || !ring_Attached()) return nullptr;
    std::u16string out;
    constexpr std::size_t room = CTextRing::ENTRY - 1;
    for (const char16_t* c = textIn; *c; ++c) {
        char16_t letter = 0;
        for (const auto& escape : kEscapes) {
            if (escape.character == *c) letter = escape.letter;
        }
        // A pair that no longer fits in one ring entry is left out whole.
        if (out.size() + (letter ? 2 : 1) > room) break;
        if (letter) {
            out += u'\\';
            out += letter;
        } else {
            out += *c;
        }
    }
    return ring_Put(out);
}

LPCWSTR CGeneral::unescape_Text(LPCWSTR textIn) {
    if (!textIn || !ring_Attached()) return nullptr;
    std::u16string out;
    for (const char16_t* c = textIn; *c; ++c) {
        if (*c == u'\\' && c[1]) {
            char16_t character = 0;
            for (const auto& escape : kEscapes) {
                if (escape.letter == c[1]) character = escape.character;
            }
            if (character) {
                out += character;
                ++c;
                continue;
            }
        }
        out += *c;
    }
    return ring_Put(out);
}

}  // namespace general
