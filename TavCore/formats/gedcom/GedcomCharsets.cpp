/*
 * Translates between decoder names and CHAR values in both directions by walking one constant
 * table, passing names without a row through unchanged.
 */
#include "TavCore/formats/gedcom/GedcomCharsets.h"

#include <iterator>

#include "platform/text/text.h"

namespace {

constexpr char16_t kUtf16Le[] = u"UTF-16LE";

// Row order decides shared values: ANSI reads as WINDOWS-1252, not LATIN1, and UNICODE as
// UTF-16LE, since those rows come first.
constexpr GedcomCharsetEntry kRows[] = {
    {u"ANSI_Z39.47", u"ANSEL"}, {u"WINDOWS-1252", u"ANSI"}, {u"ANSI-1252", u"ANSI"}, {u"LATIN1", u"ANSI"},
    {kUtf16Le, u"UNICODE"},     {u"UTF-16BE", u"UNICODE"},  {u"IBM437", u"IBMPC"},
};

constexpr GedcomCharsetTable kTable = {ULONG(std::size(kRows)), kRows};

}  // namespace

const GedcomCharsetTable* get_GedcomCharsetTable() {
    return &kTable;
}

const char16_t* get_Utf16LeEncodingName() {
    return kUtf16Le;
}

std::u16string find_EncodingOfCharValue(std::u16string_view value) {
    std::u16string_view text = value;
    while (!text.empty() && (text.front() == u' ' || text.front() == u'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == u' ' || text.back() == u'\t'))
        text.remove_suffix(1);
    for (const auto& row : kRows)
        if (!text.empty() && text::equals_NoCase(text, row.charValue)) return row.encoding;
    return std::u16string(text);
}

const char16_t* find_CharValueOfEncoding(const char16_t* encoding) {
    // A null encoding matches no row and comes back as null; an unmatched name comes back as the
    // caller's own pointer, valid only as long as the argument.
    for (const auto& row : kRows)
        if (encoding && text::equals_NoCase(encoding, row.encoding)) return row.charValue;
    return encoding;
}
