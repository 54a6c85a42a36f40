// wstring.h comes first on purpose: it must not disturb the standard library's own wide functions.
#include "platform/text/wstring.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/text/text.h"

namespace {

// Only the direction of a comparison counts in the checks that use this, so the result is cut to
// -1, 0 or 1: -5 gives 0 - 1 = -1.
int sign(int v) {
    return (v > 0) - (v < 0);
}

TEST(TextCase, CompareIgnoresCaseAcrossTheBmp) {
    const struct {
        const char16_t* a;
        const char16_t* b;
        int order;
    } rows[] = {
        {u"Müller", u"MÜLLER", 0},
        {u"ärger", u"ÄRGER", 0},
        {u"Øre", u"øRE", 0},
        {u"Σοφία", u"ΣΟΦΊΑ", 0},
        {u"Жуков", u"жУКОВ", 0},
        {u"Łódź", u"łÓDŹ", 0},
        {u"straße", u"STRASSE", 1},  // ß has no one-character capital
        {u"a", u"B", -1},
        {u"Zebra", u"apfel", 1},
        {u"_x", u"Ax", -1},  // folded to lower case: '_' sorts before letters
        {u"ab", u"ABC", -1},
        {u"", u"", 0},
        {u"Maier", u"Meier", -1},
        {u"\U00010400", u"\U00010428", -1},  // outside the BMP: compared unit by unit, not folded
    };
    for (const auto& row : rows) {
        EXPECT_EQ(sign(text::compare_NoCase(row.a, row.b)), row.order) << text::to_Utf8(row.a);
        EXPECT_EQ(sign(text::compare_NoCase(row.b, row.a)), -row.order) << text::to_Utf8(row.a);
        EXPECT_EQ(sign(_wcsicmp(row.a, row.b)), row.order) << text::to_Utf8(row.a);
        EXPECT_EQ(text::equals_NoCase(row.a, row.b), row.order == 0) << text::to_Utf8(row.a);
    }
    // Both sides are folded first, so the result is 0x62 - 0x61 = 1, where the raw units would
    // give 0x62 - 0x41 = 33.
    EXPECT_EQ(_wcsicmp(u"b", u"A"), 'b' - 'a');  // the difference of the folded units
    // A null text ranks as an empty one: equal to u"" and before u"a".
    EXPECT_EQ(_wcsicmp(nullptr, u""), 0);
    EXPECT_LT(_wcsicmp(nullptr, u"a"), 0);
    // The view is two units long, its second a zero, so the length decides here and a zero must
    // not end the comparison.
    EXPECT_NE(text::compare_NoCase(std::u16string_view(u"a\0", 2), u"a"), 0);
}

// Comparing folds ASCII without the case tables: the tables must fold it alike, and a character beyond ASCII
// whose lower case is an ASCII letter still equals that letter.
TEST(TextCase, AsciiFoldsAsTheTablesDo) {
    for (char16_t c = 0; c < 0x80; ++c) {
        const char16_t folded = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c;
        EXPECT_EQ(text::to_Lower(c), folded) << int(c);
        EXPECT_TRUE(text::equals_NoCase(std::u16string(1, c), std::u16string(1, folded))) << int(c);
    }
    // The expected value comes from the table itself: with k as the lower case of U+212A it is
    // 0x6B - 0x6B = 0.
    EXPECT_EQ(text::compare_NoCase(u"\u212A", u"K"), text::to_Lower(u'\u212A') - u'k');  // KELVIN SIGN
    EXPECT_EQ(sign(text::compare_NoCase(u"_ABJUR", u"_abjur")), 0);
    // Shows the direction of folding: b (0x62) sorts after '_' (0x5F), while an unfolded B (0x42)
    // would sort before it.
    EXPECT_EQ(sign(text::compare_NoCase(u"BIRT", u"_ABJUR")), 1);
}

TEST(TextCase, Mapping) {
    EXPECT_EQ(text::to_Upper(u"straße jörg ÿ"), u"STRAßE JÖRG \u0178");
    EXPECT_EQ(text::to_Lower(u"ÄÖÜ ΣΟΦΊΑ Ж"), u"äöü σοφία ж");
    EXPECT_EQ(text::to_Upper(u'é'), u'É');
    EXPECT_EQ(text::to_Lower(char16_t(0xD801)), char16_t(0xD801));
    EXPECT_EQ(text::to_Upper(u"1-_!"), u"1-_!");
}

TEST(TextWideString, Comparison) {
    EXPECT_EQ(wcslen(u"Jörg"), 4u);
    EXPECT_EQ(wcslen(static_cast<const char16_t*>(nullptr)), 0u);
    EXPECT_EQ(wcscmp(u"abc", u"abc"), 0);
    EXPECT_LT(wcscmp(u"Z", u"a"), 0);       // case-sensitive, by unit value
    EXPECT_GT(wcscmp(u"\uFFFF", u"a"), 0);  // units are unsigned
    EXPECT_LT(wcscmp(u"ab", u"abc"), 0);
    EXPECT_EQ(wcsncmp(u"abcX", u"abcY", 3), 0);
    EXPECT_NE(wcsncmp(u"abcX", u"abcY", 4), 0);
    EXPECT_EQ(_wcsnicmp(u"Müllerin", u"MÜLLER", 6), 0);
    // The seventh unit sets i against the terminator of the shorter text, so the limit of 6 above
    // is what made them equal.
    EXPECT_NE(_wcsnicmp(u"Müllerin", u"MÜLLER", 7), 0);
    EXPECT_EQ(_wcsnicmp(u"van", u"VON", 1), 0);
}

TEST(TextWideString, Search) {
    const char16_t* s = u"a\\b\\c.ged";
    EXPECT_EQ(wcschr(s, u'\\'), s + 1);
    EXPECT_EQ(wcsrchr(s, u'\\'), s + 3);
    EXPECT_EQ(wcschr(s, u'x'), nullptr);
    EXPECT_EQ(wcschr(s, u'\0'), s + 9);  // the terminator is part of the text
    EXPECT_EQ(wcsstr(s, u".ged"), s + 5);
    EXPECT_EQ(wcsstr(s, u""), s);
    EXPECT_EQ(wcsstr(s, u".gedx"), nullptr);
    EXPECT_EQ(wcscspn(u"line\r\nnext", u"\r\n"), 4u);
    EXPECT_EQ(wcscspn(u"line", u"\r\n"), 4u);
    // An array, since the unit found is written through the returned pointer, and a literal must
    // not be changed.
    char16_t mutableText[] = u"x.y";
    *wcschr(mutableText, u'.') = u'_';
    EXPECT_EQ(std::u16string(mutableText), u"x_y");
}

TEST(TextWideString, Copies) {
    char16_t buffer[6];
    // The filler shows which units a call writes: the # at index 4 must outlive a copy of four.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    wcsncpy(buffer, u"ab", 4);  // shorter: padded with zeros
    EXPECT_EQ(std::u16string(buffer, 5), std::u16string(u"ab\0\0#", 5));
    wcsncpy(buffer, u"abcdef", 3);  // longer: no terminator
    // The zero at index 3 is left from the padding of the call before, not written by this one.
    EXPECT_EQ(std::u16string(buffer, 4), std::u16string(u"abc\0", 4));

    EXPECT_EQ(wcscpy_s(buffer, 6, u"abcde"), 0);
    EXPECT_EQ(std::u16string(buffer), u"abcde");
    // Six units and a terminator need 7 places of 6: nothing is cut short, the call fails and
    // empties the buffer.
    EXPECT_EQ(wcscpy_s(buffer, 6, u"abcdef"), ERANGE);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(wcscpy_s(nullptr, 6, u"a"), EINVAL);
    EXPECT_EQ(wcscpy_s(buffer, 6, nullptr), EINVAL);
    EXPECT_EQ(wcsncpy_s(buffer, 6, u"abcdefgh", 3), 0);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    // _TRUNCATE permits cutting: 5 units and the terminator fill the 6 places, and STRUNCATE
    // reports the loss.
    EXPECT_EQ(wcsncpy_s(buffer, 6, u"abcdefgh", _TRUNCATE), STRUNCATE);
    EXPECT_EQ(std::u16string(buffer), u"abcde");
    EXPECT_EQ(wcsncpy_s(buffer, 6, u"abcdefgh", 7), ERANGE);

    EXPECT_EQ(wcscpy_s(buffer, 6, u"ab"), 0);
    EXPECT_EQ(wcscat_s(buffer, 6, u"cde"), 0);
    EXPECT_EQ(std::u16string(buffer), u"abcde");
    EXPECT_EQ(wcscat_s(buffer, 6, u"f"), ERANGE);
    EXPECT_EQ(buffer[0], 0);

    char16_t* copy = _wcsdup(u"Jörg");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string(copy), u"Jörg");
    std::free(copy);
    EXPECT_EQ(_wcsdup(nullptr), nullptr);
}

TEST(TextWideString, Tokens) {
    char16_t line[] = u"  ged  GED gedcom ";
    std::vector<std::u16string> tokens;
    char16_t* context = nullptr;
    // context carries the position from call to call, so the later calls pass null; runs of blanks
    // give no empty tokens.
    for (char16_t* t = wcstok(line, u" ", &context); t; t = wcstok(nullptr, u" ", &context))
        tokens.emplace_back(t);
    EXPECT_EQ(tokens, (std::vector<std::u16string>{u"ged", u"GED", u"gedcom"}));
    char16_t blanks[] = u"   ";
    EXPECT_EQ(wcstok(blanks, u" ", &context), nullptr);
}

TEST(TextWideString, Wcstol) {
    const char16_t* s = u" 0x1fz";
    char16_t* end = nullptr;
    EXPECT_EQ(wcstol(s, &end, 0), 31);
    // Base 0 takes the prefix into account: 0x1f is 31, and parsing stops at the z, which is index
    // 5 as the blank counts.
    EXPECT_EQ(end, s + 5);
    EXPECT_EQ(wcstol(u"017", nullptr, 0), 15);
    EXPECT_EQ(wcstol(u"x", &end, 10), 0);
    // Without a digit nothing is consumed and end points back to the start.
    EXPECT_EQ(*end, u'x');
    // The standard library's own wide conversions still work next to these.
    EXPECT_EQ(std::stol(std::wstring(L"12")), 12);
}

}  // namespace
