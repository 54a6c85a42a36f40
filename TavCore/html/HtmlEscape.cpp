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

// The characters Windows-1252 places at 80 to 9F (0 where it has none).
constexpr char16_t kHighControls[32] = {
    u'\u20AC', 0,         u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', 0,         u'\u017D', 0,
    0,         u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', 0,         u'\u017E', u'\u0178'};

// The position of a character in kHighControls, or -1.
int high_Control(char16_t c) {
    if (c == 0) return -1;
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == c) return i;
    return -1;
}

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

// The replacements of attribute values.
const char16_t* attribute_Escape(char16_t c) {
    switch (c) {
        case u'&':
            return u"&amp;";
        case u'<':
            return u"&lt;";
        case u'>':
            return u"&gt;";
        case u'"':
            return u"&quot;";
        default:
            return nullptr;
    }
}

}  // namespace

const char16_t* text_Entity(char16_t c) {
    return entity_Table()[c];
}

bool in_Windows1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return true;
    return high_Control(c) >= 0;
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
        if (const char16_t* escaped = attribute_Escape(c))
            out += escaped;
        else
            out += c;
    }
}

namespace {

// Text as UTF-16 units or as the Windows-1252 bytes of the file.
void put_Plain(std::u16string& out, std::u16string_view text) {
    out.append(text);
}

void put_Plain(std::string& out, std::u16string_view text) {
    const std::size_t start = out.size();
    out.resize(start + text.size());
    char* bytes = out.data() + start;
    for (char16_t c : text)
        *bytes++ = static_cast<char>(c);
}

void put_Ansi(std::u16string& out, char16_t c) {
    out += c;
}

// A character Windows-1252 has, as its byte.
void put_Ansi(std::string& out, char16_t c) {
    out += static_cast<char>(c <= 0xFF ? c : 0x80 + high_Control(c));
}

// Escapes nothing.
struct NoEscape {
    const char16_t* operator()(char16_t) const { return nullptr; }
};

// Writes text encoded for the file: a character that escape answers with a text is written as that text
// (encoded in turn), other characters as append_Encoded writes them.
template <class Out, class Escape>
void encode(Out& out, std::u16string_view text, Escape escape) {
    if (text.empty()) return;
    std::size_t plain = 0;  // start of the characters not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const char16_t* escaped = escape(c);
        if (!escaped && ((c >= u' ' && c < 0x7F) || (c >= 0xA0 && c <= 0xFF))) continue;
        put_Plain(out, text.substr(plain, i - plain));
        if (escaped) {
            encode(out, escaped, NoEscape{});
        } else if (c == u'\n') {
            put_Plain(out, u"\r\n");
        } else if (in_Windows1252(c)) {
            put_Ansi(out, c);
        } else {
            char32_t code = c;
            if (is_HighSurrogate(c) && i + 1 < text.size() && is_LowSurrogate(text[i + 1]))
                code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00);
            else if (is_HighSurrogate(c) || is_LowSurrogate(c))
                code = 0xFFFD;
            char16_t reference[16] = u"&#";
            std::size_t length = 2;
            for (char d : std::to_string(static_cast<unsigned long>(code)))
                reference[length++] = static_cast<char16_t>(d);
            reference[length++] = u';';
            put_Plain(out, std::u16string_view(reference, length));
        }
        plain = i + 1;
    }
    put_Plain(out, text.substr(plain));
}

void put_Utf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Writes text as UTF-8: a character that escape answers with a text is written as that text, a line feed as
// CR LF; runs of plain ASCII are copied whole.
template <class Escape>
void encode_Utf8(std::string& out, std::u16string_view text, Escape escape) {
    std::size_t plain = 0;  // start of the ASCII characters not yet copied
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const char16_t* escaped = escape(c);
        if (!escaped && c != u'\n' && c < 0x80) continue;
        put_Plain(out, text.substr(plain, i - plain));
        if (escaped) {
            encode_Utf8(out, escaped, NoEscape{});
        } else if (c == u'\n') {
            out += "\r\n";
        } else {
            char32_t code = c;
            if (is_HighSurrogate(c) && i + 1 < text.size() && is_LowSurrogate(text[i + 1]))
                code = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(text[++i]) - 0xDC00);
            else if (is_HighSurrogate(c) || is_LowSurrogate(c))
                code = 0xFFFD;
            put_Utf8(out, code);
        }
        plain = i + 1;
    }
    put_Plain(out, text.substr(plain));
}

}  // namespace

void append_Utf8(std::string& out, std::u16string_view text) {
    encode_Utf8(out, text, NoEscape{});
}

void append_Utf8Text(std::string& out, std::u16string_view text) {
    const EntityTable& table = entity_Table();
    encode_Utf8(out, text, [&table](char16_t c) { return table[c]; });
}

void append_Utf8Attribute(std::string& out, std::u16string_view value) {
    encode_Utf8(out, value, [](char16_t c) { return attribute_Escape(c); });
}

void append_Encoded(std::u16string& out, std::u16string_view text) {
    encode(out, text, NoEscape{});
}

void append_Encoded(std::string& out, std::u16string_view text) {
    encode(out, text, NoEscape{});
}

void append_EncodedText(std::string& out, std::u16string_view text) {
    const EntityTable& table = entity_Table();
    encode(out, text, [&table](char16_t c) { return table[c]; });
}

void append_EncodedAttribute(std::string& out, std::u16string_view value) {
    encode(out, value, [](char16_t c) { return attribute_Escape(c); });
}

}  // namespace core::html
