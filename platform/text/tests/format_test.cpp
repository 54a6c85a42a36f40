/*
 * Checks printf-style formatting in wide and narrow forms, both into returned strings and into
 * buffers the caller supplies. In the table tests CASE runs the formatter while the table is being
 * built, and expect_All afterwards compares the finished strings. The buffer tests look at the
 * return value and the buffer together, because the forms differ once the text does not fit:
 * format_To leaves out the terminator, while format_ToTerminated and StringCchPrintfW cut the text
 * and terminate it. Malformed formats are expected to give an error from the buffer forms but
 * visible text from the string form.
 */
#include "platform/text/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdint>

#include "platform/text/text.h"

namespace {

// The text in got is already formatted when the case is stored; fmt is kept so that a failure can
// name the format behind it.
struct Case {
    const char16_t* fmt;
    std::u16string got;
    std::u16string want;
};

// Both sides are converted to UTF-8 so that a mismatch prints as readable text instead of char16_t
// units.
void expect_All(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(text::to_Utf8(c.got), text::to_Utf8(c.want))
            << "format \"" << text::to_Utf8(text::view(c.fmt)) << '"';
}

// String objects are refused at compile time; their c_str() is the argument.
template <class T>
concept Formattable = requires(T t) {
    // A requires expression is checked but not evaluated, so nothing is formatted here.
    text::format(u"%s", t);
};
static_assert(Formattable<const char16_t*> && Formattable<char16_t*> && Formattable<double>);
static_assert(!Formattable<std::u16string> && !Formattable<std::u16string_view> && !Formattable<std::string>);

// The argument list is pasted in after a comma, so every case needs at least one argument; the
// "100%%" row passes a 0 for that reason alone.
#define CASE(fmt, want, ...)                      \
    Case {                                        \
        fmt, text::format(fmt, __VA_ARGS__), want \
    }

TEST(TextFormat, Integers) {
    // The h sizes cut the argument before printing: 70000 - 65536 gives 4464 for %hu, and 128
    // gives -128 for %hhd. Precision sets the least number of digits and width pads the result, so
    // %8.3d makes 007 out of 7 and then adds five spaces. A negative width taken from an argument
    // means left alignment, as in the last %*d with -5. With #, zero gets no 0x prefix and no
    // second 0.
    expect_All({
        CASE(u"%d", u"42", 42),
        CASE(u"%i|%d", u"-7|0", -7, 0),
        CASE(u"%5d|%-5d|%05d", u"   42|42   |00042", 42, 42, 42),
        CASE(u"%05d", u"-0042", -42),
        CASE(u"%+d % d %+d", u"+5  5 -5", 5, 5, -5),
        CASE(u"%.3d|%8.3d|%-8.3d|", u"007|     007|007     |", 7, 7, 7),
        CASE(u"%08.3d", u"     005", 5),  // a precision turns the 0 flag off
        CASE(u"%.0d|%.0x|", u"||", 0, 0),
        CASE(u"%u", u"4294967295", -1),
        CASE(u"%x %X %o", u"ff FF 377", 255, 255, 255),
        CASE(u"%#x %#X %#o %#x %#o", u"0x1f 0X1F 017 0 0", 31, 31, 15, 0, 0),
        CASE(u"%#.0o", u"0", 0),
        CASE(u"%#08x", u"0x00001f", 31),
        CASE(u"%x", u"ffffffff", -1),
        CASE(u"%02x%02x", u"0a0b", 10, 11),
        CASE(u"%hd %hu %hhd", u"-1 4464 -128", 65535, 70000, 128),
        CASE(u"%ld %lu %lx", u"-2147483648 4294967295 deadbeef", LONG(INT32_MIN), ULONG(UINT32_MAX),
             DWORD(0xDEADBEEF)),
        CASE(u"%I64d %I64u", u"-9223372036854775808 18446744073709551615", INT64_MIN, UINT64_MAX),
        CASE(u"%I64x %I64X", u"123456789abcdef0 FEDCBA9876543210", 0x123456789abcdef0ULL,
             0xFEDCBA9876543210ULL),
        CASE(u"%lld %llu", u"-1 18446744073709551615", -1LL, ~0ULL),
        CASE(u"%I32d %Iu %zu", u"-3 12 13", -3, std::size_t(12), std::size_t(13)),
        CASE(u"%*d|%-*d|%*d|", u"   42|42   |42   |", 5, 42, 5, 42, -5, 42),
        CASE(u"%.*d", u"00042", 5, 42),
        CASE(u"100%%", u"100%", 0),
    });
}

TEST(TextFormat, TextsAndCharacters) {
    // The null pointers are typed because a bare nullptr does not say whether wide or narrow text
    // is meant.
    const char16_t* nullWide = nullptr;
    const char* nullNarrow = nullptr;
    // In a wide format %s takes UTF-16 and %S or %hs takes UTF-8. Precision counts units of the
    // output, not bytes of the argument: %.3S keeps "Jör", which is four bytes of UTF-8. The emoji
    // needs two UTF-16 units, so %.1S writes nothing.
    expect_All({
        CASE(u"%s", u"Jörg", u"Jörg"),
        CASE(u"%S|%hs", u"Jörg|Müller", "Jörg", "Müller"),
        CASE(u"%ls|%ws", u"ä|ö", u"ä", u"ö"),
        CASE(u"[%10s][%-6s][%.2s]", u"[     Maier][Maier ][Ma]", u"Maier", u"Maier", u"Maier"),
        CASE(u"[%.*s]", u"[abc]", 3, u"abcdef"),
        CASE(u"%.3S", u"Jör", "Jörg"),
        CASE(u"%s|%S", u"(null)|(null)", nullWide, nullNarrow),
        CASE(u"%c%c%C%hc", u"äBxy", u'ä', u'B', 'x', 'y'),
        CASE(u"[%3c][%-3c]", u"[  a][a  ]", u'a', u'a'),
        CASE(u"%s", u"\U0001F600", u"\U0001F600"),
        CASE(u"%.1S|", u"|", "\xF0\x9F\x98\x80"),  // a converted character is never cut in half
        CASE(u"%s\\shell\\%s\\command", u"Tav.Family\\shell\\open\\command", u"Tav.Family", u"open"),
    });
}

TEST(TextFormat, PrecisionReadsNoFurtherThanNeeded) {
    // Not terminated: a precision keeps the read inside the array.
    const char16_t wide[3] = {u'a', u'b', u'c'};
    const char narrow[3] = {'x', 'y', 'z'};
    EXPECT_EQ(text::format(u"%.3s%.2S", wide, narrow), u"abcxy");
    // The narrow format needs %ls for the wide array, since its plain %s reads narrow text.
    EXPECT_EQ(text::format("%.3ls%.2s", wide, narrow), "abcxy");
}

TEST(TextFormat, Doubles) {
    // %g changes to an exponent below 1e-4, so 0.0001 stays fixed while 0.00001 becomes 1e-05. Its
    // default of six significant digits turns 123456.7 into 123457, and # keeps the zeros it would
    // otherwise drop.
    expect_All({
        CASE(u"%f", u"3.141593", 3.14159265),
        CASE(u"%.2f|%8.3f|%-8.1f|%08.2f", u"3.14|   3.142|3.1     |-0003.14", 3.14159, 3.14159, 3.14159,
             -3.14159),
        CASE(u"%0.1f %.0f %#.0f", u"2.5 3 2.", 2.45, 2.75, 2.0),
        CASE(u"%e|%E|%.2e", u"1.234568e+04|1.234568E+04|-1.23e-05", 12345.678, 12345.678, -0.0000123),
        CASE(u"%e", u"0.000000e+00", 0.0),
        CASE(u"%g|%g|%g|%G", u"0.0001|1e-05|123457|1E+20", 0.0001, 0.00001, 123456.7, 1e20),
        CASE(u"%#g|%g", u"1.00000|1", 1.0, 1.0),
        CASE(u"%+.1f|% .1f", u"+1.5| 1.5", 1.5, 1.5),
        CASE(u"%*.*f", u"   1.50", 7, 2, 1.5),
        CASE(u"%lf", u"0.500000", 0.5),
    });
}

TEST(TextFormat, NumbersIgnoreTheProcessLocale) {
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // A later setlocale call may overwrite the string behind the returned pointer, so the name is
    // copied before the locale changes.
    std::string saved = previous ? previous : "C";
    // Any installed locale with a decimal comma shows the point; without one the test still checks "C".
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"})
        if (std::setlocale(LC_NUMERIC, name)) break;
    EXPECT_EQ(text::format(u"%.2f %e %d", 1.5, 1.5, 1000), u"1.50 1.500000e+00 1000");
    // The locale belongs to the whole process and would leak into later tests. The check above is
    // an EXPECT, so this line is reached even when it fails.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(TextFormat, PointerIsUpperCaseHexAtFullWidth) {
    const void* p = reinterpret_cast<const void*>(std::uintptr_t(0xABC123));
    // Two digits per byte, less the six of ABC123: ten zeros with 64-bit pointers, two with 32-bit
    // ones.
    std::u16string want(2 * sizeof(void*) - 6, u'0');
    want += u"ABC123";
    EXPECT_EQ(text::format(u"%p", p), want);
    EXPECT_EQ(text::format("n%p", p), "n" + text::to_Utf8(want));
    EXPECT_EQ(text::format(u"%p", nullptr), std::u16string(2 * sizeof(void*), u'0'));
}

TEST(TextFormat, NarrowFormatSwapsTheTextKinds) {
    EXPECT_EQ(text::format("%s|%S|%ls|%hs", "Jörg", u"Müller", u"ä", "ö"), "Jörg|Müller|ä|ö");
    EXPECT_EQ(text::format("%c%C%lc", 'a', u'ü', u'\u20AC'), "aü€");
    EXPECT_EQ(text::format("%d 255 div %02x %e", 7, 10, 0.5), "7 255 div 0a 5.000000e-01");
    EXPECT_EQ(text::format("%s", static_cast<const char*>(nullptr)), "(null)");
    // Half a surrogate pair has no UTF-8 form, so a question mark takes its place.
    EXPECT_EQ(text::format("%C", char16_t(0xD800)), "?");
}

TEST(TextFormat, BadFormats) {
    int target = 0;
    // %n would write through an argument: refused, and nothing is written.
    char16_t buffer[16] = u"untouched";
    // The "ab" in front of the bad directive is dropped too: the buffer has to read as empty.
    EXPECT_EQ(text::format_To(buffer, 16, u"ab%n", &target), -1);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(target, 0);
    EXPECT_EQ(text::format_To(buffer, 16, u"%y", 1), -1);
    EXPECT_EQ(text::format_To(buffer, 16, u"50%", 1), -1);
    EXPECT_EQ(text::format_To(buffer, 16, nullptr), -1);
    EXPECT_EQ(text::format_To(buffer, 16, u"%\u00e4", 1), -1);
    // The unbounded form keeps the bad directive visible.
    EXPECT_EQ(text::format(u"%d and %y%d", 1, 2), u"1 and %y%d");
    EXPECT_EQ(text::format(static_cast<const char16_t*>(nullptr)), u"");
    // A width that no int can count is refused rather than allocated.
    EXPECT_EQ(text::format_To(buffer, 16, u"%99999999999d", 1), -1);
}

TEST(TextFormat, BufferWithTheTruncatingRule) {
    char16_t buffer[8];
    // Refilling with '#' shows which units a call left alone, and so whether it wrote a
    // terminator.
    auto reset = [&] { std::fill(std::begin(buffer), std::end(buffer), u'#'); };
    reset();
    EXPECT_EQ(text::format_To(buffer, 8, u"%s", u"abc"), 3);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    reset();  // exactly full: the length, no terminator
    EXPECT_EQ(text::format_To(buffer, 6, u"%s", u"abcdef"), 6);
    EXPECT_EQ(std::u16string(buffer, 7), u"abcdef#");
    reset();  // cut: -1, no terminator
    EXPECT_EQ(text::format_To(buffer, 4, u"%d", 123456), -1);
    EXPECT_EQ(std::u16string(buffer, 5), u"1234#");
    reset();
    EXPECT_EQ(text::format_To(buffer, 0, u"x"), -1);
    EXPECT_EQ(buffer[0], u'#');
    // An empty result fits even into no space at all, so this is a success and not a cut.
    EXPECT_EQ(text::format_To(buffer, 0, u""), 0);

    char narrow[4];
    EXPECT_EQ(text::format_To(narrow, 4, "%s", "ab"), 2);
    EXPECT_STREQ(narrow, "ab");
    // Cut text has no terminator under this rule, so narrow must not be read as a C string after
    // this call.
    EXPECT_EQ(text::format_To(narrow, 4, "%s", "abcdef"), -1);
}

TEST(TextFormat, BufferAlwaysTerminated) {
    char16_t buffer[6];
    EXPECT_EQ(text::format_ToTerminated(buffer, 6, u"%s", u"abcde"), 5);
    EXPECT_EQ(std::u16string(buffer), u"abcde");
    // One letter more leaves the same five in the buffer; the return value alone tells a cut from
    // a fit.
    EXPECT_EQ(text::format_ToTerminated(buffer, 6, u"%s", u"abcdef"), -1);
    EXPECT_EQ(std::u16string(buffer), u"abcde");
    EXPECT_EQ(text::format_ToTerminated(buffer, 0, u"x"), -1);

    char narrow[3];
    EXPECT_EQ(text::format_ToTerminated(narrow, 3, "%d", 12345), -1);
    EXPECT_STREQ(narrow, "12");
}

TEST(TextFormat, StringCchPrintf) {
    char16_t buffer[6];
    EXPECT_EQ(StringCchPrintfW(buffer, 6, u"%d-%s", 12, u"ab"), S_OK);
    EXPECT_EQ(std::u16string(buffer), u"12-ab");
    EXPECT_EQ(StringCchPrintfW(buffer, 6, u"%d-%s", 12, u"abc"), STRSAFE_E_INSUFFICIENT_BUFFER);
    EXPECT_EQ(STRSAFE_E_INSUFFICIENT_BUFFER, static_cast<HRESULT>(0x8007007A));
    EXPECT_EQ(std::u16string(buffer), u"12-ab");
    EXPECT_EQ(StringCchPrintfW(buffer, 0, u"x"), STRSAFE_E_INVALID_PARAMETER);
    // The buffer holds six units, far fewer than the size passed, so the size has to be refused
    // before anything is written by it.
    EXPECT_EQ(StringCchPrintfW(buffer, STRSAFE_MAX_CCH + 1, u"x"), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(StringCchPrintfW(buffer, 6, u"%q"), STRSAFE_E_INVALID_PARAMETER);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(StringCchPrintfW(buffer, 6, nullptr), STRSAFE_E_INVALID_PARAMETER);
}

TEST(TextFormat, LongOutputGrows) {
    std::u16string big(10000, u'x');
    // The brackets and 10000 letters make 10002 units; the width then adds 4999 spaces and the
    // digit 1.
    std::u16string out = text::format(u"<%s>%5000d", big.c_str(), 1);
    EXPECT_EQ(out.size(), 10002u + 5000u);
    EXPECT_EQ(out.substr(0, 3), u"<xx");
    EXPECT_EQ(out.back(), u'1');
}

}  // namespace
