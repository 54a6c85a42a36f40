/*
 * Translates between a religion's index and its two-letter code; both directions read the same
 * table, so an entry's position is its index.
 */
#include "TavCore/record/values/ReligionTable.h"

#include <array>
#include <string_view>

namespace {

constexpr std::array<const char16_t*, 35> kCodes = {
    u"?",  u"AK", u"AN", u"AR", u"BA", u"BD", u"BU", u"CA", u"EV", u"FR", u"GO", u"HT",
    u"IS", u"JD", u"KA", u"LT", u"LU", u"ME", u"MH", u"MT", u"MU", u"MW", u"NA", u"OB",
    u"OX", u"PR", u"RF", u"RK", u"RO", u"SO", u"UN", u"WR", u"WT", u"ZJ", u"?"};

struct Alias {
    const char16_t* code;
    LONG index;
};
constexpr Alias kAliases[] = {{u"GK", 10}, {u"JU", 13}, {u"OR", 24}};

char16_t upper_Ascii(char16_t c) {
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

const char16_t* get_ReligionCode(LONG index) {
    return index >= 0 && index < static_cast<LONG>(kCodes.size()) ? kCodes[index] : kCodes[0];
}

LONG find_ReligionIndex(const char16_t* text) {
    if (!text || !*text) return 0;
    const std::u16string_view given(text);
    if (given == u"?") return 0;
    // Only two characters are compared: "orthodox" becomes "OR", misses the main table and reaches
    // 24, the place of "OX", through the aliases. A single letter matches nothing and gives 0.
    const char16_t key[] = {upper_Ascii(given[0]), given.size() > 1 ? upper_Ascii(given[1]) : u'\0', 0};
    // Starts at 1 and stops before 34, leaving out both "?" entries.
    for (LONG i = 1; i < static_cast<LONG>(kCodes.size()) - 1; ++i)
        if (std::u16string_view(kCodes[i]) == key) return i;
    for (const auto& alias : kAliases)
        if (std::u16string_view(alias.code) == key) return alias.index;
    return 0;
}
