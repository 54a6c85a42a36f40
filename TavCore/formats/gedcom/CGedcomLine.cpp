#include "TavCore/formats/gedcom/CGedcomLine.h"

#include <algorithm>
#include <string>

#include "TavCore/formats/text/CTextBuffer.h"
#include "platform/text/text.h"

namespace {

// What empty parts point at; nothing is ever written into it.
char16_t kEmptyPart[1] = {0};

template <class Unit>
bool is_Blank(Unit c) {
    return c == Unit(' ') || c == Unit('\t');
}

template <class Unit>
bool is_Digit(Unit c) {
    return c >= Unit('0') && c <= Unit('9');
}

template <class Unit>
bool is_Space(Unit c) {
    return is_Blank(c) || c == Unit('\r') || c == Unit('\n');
}

template <class Unit>
Unit* find_Any(Unit* text, char a, char b) {
    for (; *text; ++text)
        if (*text == Unit(a) || *text == Unit(b)) return text;
    return nullptr;
}

// The first four characters of a tag, fewer when it is shorter.
std::u16string_view tag_Head(const char16_t* tag) {
    std::size_t n = 0;
    while (n < 4 && tag[n])
        ++n;
    return {tag, n};
}

}  // namespace

// Whether the tag from tag to end is CONT or CONC.
template <class Unit>
bool is_Continuation(const Unit* tag, const Unit* end) {
    return end - tag == 4 && tag[0] == Unit('C') && tag[1] == Unit('O') && tag[2] == Unit('N') &&
           (tag[3] == Unit('T') || tag[3] == Unit('C'));
}

template <class Unit>
bool split_GedcomLine(Unit* line, GedcomLineParts<Unit>& parts) {
    Unit* p = line;
    while (is_Space(*p))
        ++p;
    if (!is_Digit(*p)) return false;
    constexpr unsigned long long kCeiling = 0xFFFFFFFFull;
    unsigned long long level = 0;
    bool overflow = false;
    for (; is_Digit(*p); ++p) {
        level = level * 10 + static_cast<unsigned>(*p - Unit('0'));
        if (level > kCeiling) {
            level = kCeiling;
            overflow = true;
        }
    }
    // "0 1 HEAD" has level 0: digits after the level's blank are skipped.
    while (is_Digit(*p) || is_Blank(*p))
        ++p;
    Unit* xref = nullptr;
    Unit* xrefEnd = nullptr;
    if (*p == Unit('@')) {
        xref = p;
        Unit* q = p + 1;
        while (*q && *q != Unit('@') && !is_Blank(*q))
            ++q;
        // A closing "@" belongs to the xref unless the tag follows it directly ("@I1@INDI" gives "@I1"); one
        // that ends the line does too.
        xrefEnd = *q == Unit('@') && (is_Blank(q[1]) || !q[1]) ? q + 1 : q;
        p = q;
        while (*p == Unit('@') || is_Blank(*p))
            ++p;
    }
    Unit* tag = p;
    while (*p && !is_Blank(*p))
        ++p;
    // The zero that ends the tag: the empty xref of a line without one, found without walking the value.
    Unit* tagEnd = p;
    if (*p) {
        *p++ = 0;
        // The text of a continuation line begins right after its one blank: its own blanks are the text's.
        if (!is_Continuation(tag, tagEnd))
            while (is_Blank(*p))
                ++p;
    }
    if (xrefEnd) *xrefEnd = 0;
    parts.level = static_cast<ULONG>(level);
    parts.levelOverflow = overflow;
    parts.xref = xref ? xref : tagEnd;
    parts.tag = tag;
    parts.value = p;
    return true;
}

template bool split_GedcomLine<char16_t>(char16_t*, GedcomLineParts<char16_t>&);
template bool split_GedcomLine<char>(char*, GedcomLineParts<char>&);

bool is_GedcomTag(const char16_t* tag, std::u16string_view fixed) {
    // tag_Head(tag) == fixed.substr(0, 4), in one pass: the reader asks this of every line several times.
    if (!tag) return false;
    const std::size_t n = std::min<std::size_t>(fixed.size(), 4);
    for (std::size_t i = 0; i < n; ++i)
        if (!tag[i] || tag[i] != fixed[i]) return false;
    return n == 4 || !tag[n];
}

bool is_GedcomTagNoCase(const char16_t* tag, std::u16string_view fixed) {
    return tag && text::compare_NoCase(tag_Head(tag), fixed.substr(0, 4)) == 0;
}

bool CGedcomLine::split(CTextBuffer* text, GedcomDamageList* damage) {
    if (!text) return false;
    auto report = [&](GedcomDamageKind kind) {
        if (damage) damage->push_back({ULONG(text->get_LineCount()), kind});
    };
    while (char16_t* raw = text->read_TextLine()) {
        if (text->get_LineEnd() == LineEnd::zero_Unit) report(GedcomDamageKind::zero_Character);
        if (text->get_LineEnd() == LineEnd::text_End) report(GedcomDamageKind::cut_Line);
        GedcomLineParts<char16_t> parts;
        if (!split_GedcomLine(raw, parts)) {
            if (*raw) report(GedcomDamageKind::no_Level);
            continue;
        }
        if (parts.levelOverflow || parts.level > kGedcomMaxLevel) report(GedcomDamageKind::huge_Level);
        level_ = parts.level;
        xref_ = parts.xref;
        tag_ = parts.tag;
        value_ = parts.value;
        return true;
    }
    return false;
}

void CGedcomLine::split_Name(const char16_t** given, const char16_t** nickname, const char16_t** surname) {
    char16_t* name = value_ ? value_ : kEmptyPart;
    while (is_Space(*name))
        ++name;
    char16_t* last = kEmptyPart;
    char16_t* nick = kEmptyPart;
    // The surname and the nickname lose their leading blanks: they are written as values of their own lines
    // as well ("2 SURN"), which cannot keep them.
    const auto skip_Blanks = [](char16_t* part) {
        while (is_Space(*part))
            ++part;
        return part;
    };
    if (char16_t* open = find_Any(name, '/', '\\')) {
        *open = 0;
        last = skip_Blanks(open + 1);
        if (char16_t* close = find_Any(last, '/', '\\')) *close = 0;
    }
    if (char16_t* open = find_Any(name, '"', '"')) {
        *open = 0;
        nick = skip_Blanks(open + 1);
        if (char16_t* close = find_Any(nick, '"', '"')) *close = 0;
    }
    for (std::size_t n = text::length(name); n > 0 && is_Space(name[n - 1]); --n)
        name[n - 1] = 0;
    if (given) *given = name;
    if (nickname) *nickname = nick;
    if (surname) *surname = last;
}
