// The predefined entities that stand for markup characters in XML text. Header only, so that code outside
// the XML layer can escape without linking it.
#pragma once

#include <string>
#include <string_view>

namespace xml {

// Which quotes are escaped besides & < >: none (element content), the double quote (an attribute value in
// double quotes) or both.
enum class Quotes { none, double_Quote, both };

struct Entity {
    std::string_view narrow;
    std::u16string_view wide;
    explicit operator bool() const { return !narrow.empty(); }
};

// The entity of a character, or an empty one when the character stands for itself.
constexpr Entity entity_Of(char32_t c, Quotes quotes) {
    switch (c) {
        case U'&':
            return {"&amp;", u"&amp;"};
        case U'<':
            return {"&lt;", u"&lt;"};
        case U'>':
            return {"&gt;", u"&gt;"};
        case U'"':
            return quotes == Quotes::none ? Entity{} : Entity{"&quot;", u"&quot;"};
        case U'\'':
            return quotes == Quotes::both ? Entity{"&apos;", u"&apos;"} : Entity{};
        default:
            return {};
    }
}

// UTF-8 text with its markup characters replaced by their entities.
inline std::string escape_Text(std::string_view text, Quotes quotes) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (const Entity entity = entity_Of(static_cast<unsigned char>(c), quotes))
            out += entity.narrow;
        else
            out += c;
    }
    return out;
}

}  // namespace xml
