#include "TavCore/html/HtmlEscape.h"

#include <string>

namespace core::html {

namespace {

struct Entity {
    char16_t character;
    const char16_t* text;
};

// The characters written as entities in page text, in code order. A hyphen stays itself: "&#150;" would
// reference a control character, which browsers show as an en dash, so a name with a hyphen changed.
constexpr Entity kEntities[] = {
    {u'\n', u"<br/>\n"},      {u'"', u"&quot;"},        {u'&', u"&amp;"},         {u'<', u"&lt;"},
    {u'>', u"&gt;"},          {u'\u00A9', u"&copy;"},   {u'\u00C0', u"&Agrave;"}, {u'\u00C1', u"&Aacute;"},
    {u'\u00C2', u"&Acirc;"},  {u'\u00C4', u"&Auml;"},   {u'\u00C5', u"&Aring;"},  {u'\u00C6', u"&AElig;"},
    {u'\u00C7', u"&Ccedil;"}, {u'\u00C8', u"&Egrave;"}, {u'\u00C9', u"&Eacute;"}, {u'\u00CA', u"&Ecirc;"},
    {u'\u00CB', u"&Euml;"},   {u'\u00CC', u"&Igrave;"}, {u'\u00CD', u"&Iacute;"}, {u'\u00CE', u"&Icirc;"},
    {u'\u00CF', u"&Iuml;"},   {u'\u00D2', u"&Ograve;"}, {u'\u00D3', u"&Oacute;"}, {u'\u00D4', u"&Ocirc;"},
    {u'\u00D6', u"&Ouml;"},   {u'\u00D8', u"&Oslash;"}, {u'\u00D9', u"&Ugrave;"}, {u'\u00DA', u"&Uacute;"},
    {u'\u00DB', u"&Ucirc;"},  {u'\u00DC', u"&Uuml;"},   {u'\u00E0', u"&agrave;"}, {u'\u00E1', u"&aacute;"},
    {u'\u00E2', u"&acirc;"},  {u'\u00E4', u"&auml;"},   {u'\u00E5', u"&aring;"},  {u'\u00E6', u"&aelig;"},
    {u'\u00E7', u"&ccedil;"}, {u'\u00E8', u"&egrave;"}, {u'\u00E9', u"&eacute;"}, {u'\u00EA', u"&ecirc;"},
    {u'\u00EB', u"&euml;"},   {u'\u00EC', u"&igrave;"}, {u'\u00ED', u"&iacute;"}, {u'\u00EE', u"&icirc;"},
    {u'\u00EF', u"&iuml;"},   {u'\u00F2', u"&ograve;"}, {u'\u00F3', u"&oacute;"}, {u'\u00F4', u"&ocirc;"},
    {u'\u00F6', u"&ouml;"},   {u'\u00F8', u"&oslash;"}, {u'\u00F9', u"&ugrave;"}, {u'\u00FA', u"&uacute;"},
    {u'\u00FB', u"&ucirc;"},  {u'\u00FC', u"&uuml;"},   {u'\u0152', u"&OElig;"},  {u'\u0153', u"&oelig;"},
};

// The characters Windows-1252 places at 80 to 9F.
constexpr char16_t kHighControls[] =
    u"\u20AC\u201A\u0192\u201E\u2026\u2020\u2021\u02C6\u2030\u0160\u2039\u0152"
    u"\u017D\u2018\u2019\u201C\u201D\u2022\u2013\u2014\u02DC\u2122\u0161\u203A"
    u"\u0153\u017E\u0178";

bool is_HighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool is_LowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The entity of every character up to the last one in the table, looked up for each character of a page.
class EntityTable {
public:
    static constexpr char16_t kEnd = u'\u0154';
    EntityTable() {
        for (const Entity& entity : kEntities)
            texts_[entity.character] = entity.text;
    }
    const char16_t* operator[](char16_t c) const { return c < kEnd ? texts_[c] : nullptr; }

private:
    const char16_t* texts_[kEnd] = {};
};

const EntityTable& entity_Table() {
    static const EntityTable table;
    return table;
}

}  // namespace

const char16_t* text_Entity(char16_t c) {
    return entity_Table()[c];
}

bool in_Windows1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    return std::u16string_view(kHighControls).find(c) != std::u16string_view::npos;
}

void append_Text(std::u16string& out, std::u16string_view text) {
    const EntityTable& table = entity_Table();
    std::size_t plain = 0;  // start of the characters not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const char16_t* entity = table[text[i]]) {
            out.append(text, plain, i - plain);
            out += entity;
            plain = i + 1;
        }
    }
    out.append(text, plain, text.size() - plain);
}

void append_Attribute(std::u16string& out, std::u16string_view value) {
    for (char16_t c : value) {
        switch (c) {
            case u'&':
                out += u"&amp;";
                break;
            case u'<':
                out += u"&lt;";
                break;
            case u'>':
                out += u"&gt;";
                break;
            case u'"':
                out += u"&quot;";
                break;
            default:
                out += c;
        }
    }
}

void append_Encoded(std::u16string& out, std::u16string_view text) {
    std::size_t plain = 0;  // start of the characters not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if ((c >= u' ' && c < 0x7F) || (c >= 0xA0 && c <= 0xFF)) continue;
        out.append(text, plain, i - plain);
        if (c == u'\n') {
            out += u"\r\n";
        } else if (in_Windows1252(c)) {
            out += c;
        } else {
            char32_t code = c;
            if (is_HighSurrogate(c) && i + 1 < text.size() && is_LowSurrogate(text[i + 1]))
                code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00);
            else if (is_HighSurrogate(c) || is_LowSurrogate(c))
                code = 0xFFFD;
            out += u"&#";
            for (char d : std::to_string(static_cast<unsigned long>(code)))
                out += static_cast<char16_t>(d);
            out += u';';
        }
        plain = i + 1;
    }
    out.append(text, plain, text.size() - plain);
}

}  // namespace core::html
