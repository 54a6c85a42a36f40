// Case mapping and case-insensitive comparison over the whole BMP.
#include <locale.h>
#include <wctype.h>

#include <array>
#include <memory>

#include "platform/text/text.h"

namespace text {

namespace {

struct CaseTables {
    std::array<char16_t, 0x10000> upper;
    std::array<char16_t, 0x10000> lower;
};

bool is_Surrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Without a UTF-8 locale only ASCII and Latin-1 letters map; that still covers German texts.
void fill_Latin1(CaseTables& t) {
    for (char32_t c = 0; c < 0x10000; ++c)
        t.upper[c] = t.lower[c] = static_cast<char16_t>(c);
    for (char32_t c = 0; c < 0x100; ++c) {
        bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
        if (upper) {
            t.lower[c] = static_cast<char16_t>(c + 0x20);
            t.upper[c + 0x20] = static_cast<char16_t>(c);
        }
    }
    t.upper[0xFF] = 0x178;
    t.lower[0x178] = 0xFF;
}

// One table for each direction, built once from the C library's mapping in a UTF-8 locale, whatever
// locale the process runs in. A character whose partner lies outside the BMP maps to itself.
const CaseTables& tables() {
    static const std::unique_ptr<CaseTables> built = [] {
        auto t = std::make_unique<CaseTables>();
        locale_t loc = nullptr;
        for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
            loc = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
            if (loc) break;
        }
        if (!loc) {
            fill_Latin1(*t);
            return t;
        }
        for (char32_t c = 0; c < 0x10000; ++c) {
            char32_t u = c, l = c;
            if (!is_Surrogate(c)) {
                u = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc));
                l = static_cast<char32_t>(towlower_l(static_cast<wint_t>(c), loc));
            }
            t->upper[c] = static_cast<char16_t>(u < 0x10000 ? u : c);
            t->lower[c] = static_cast<char16_t>(l < 0x10000 ? l : c);
        }
        freelocale(loc);
        return t;
    }();
    return *built;
}

}  // namespace

char16_t to_Upper(char16_t c) {
    return tables().upper[c];
}
char16_t to_Lower(char16_t c) {
    return tables().lower[c];
}

std::u16string to_Upper(std::u16string_view text) {
    const auto& t = tables();
    std::u16string out(text);
    for (auto& c : out)
        c = t.upper[c];
    return out;
}

std::u16string to_Lower(std::u16string_view text) {
    const auto& t = tables();
    std::u16string out(text);
    for (auto& c : out)
        c = t.lower[c];
    return out;
}

// Folds to lower case as _wcsicmp does, so '_' sorts before letters; the result is the difference of the
// first differing folded units (a missing unit counts as 0).
int compare_NoCase(std::u16string_view a, std::u16string_view b) {
    const auto& lower = tables().lower;
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        int ca = lower[a[i]];
        int cb = lower[b[i]];
        if (ca != cb) return ca - cb;
    }
    if (a.size() == b.size()) return 0;
    // An embedded zero unit still makes the longer text the greater one.
    if (a.size() < b.size()) return lower[b[n]] ? -static_cast<int>(lower[b[n]]) : -1;
    return lower[a[n]] ? static_cast<int>(lower[a[n]]) : 1;
}

bool equals_NoCase(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && compare_NoCase(a, b) == 0;
}

}  // namespace text
