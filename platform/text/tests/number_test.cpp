/*
 * Checks text-to-number parsing, the rounding of MulDiv, and two small writers, DecimalText and
 * BoundedText. The parse_ functions read a number at the start of a text, report where they
 * stopped and signal trouble through errno, so errno has to be cleared before a call whose error
 * is tested. to_Integer and to_Double instead accept or refuse the text as a whole and give no
 * value on refusal. The writers are compared with fixed texts or with what the formatter produces
 * for the same pieces.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>

#include "platform/text/bounded.h"
#include "platform/text/decimal.h"
#include "platform/text/format.h"
#include "platform/text/text.h"

namespace {

// The end field counts every unit consumed, with leading white space, sign and prefix: "  42" ends
// at 4. It is 0 when no number was found.
struct Parse {
    const char16_t* text;
    int base;
    long long value;
    std::size_t end;
    int error;  // errno afterwards (0: untouched)
};

// The parser is passed in as a callable, so one loop serves parsers of different result types;
// long long holds the values of each of them, UINT32_MAX included.
template <class F>
void check(const std::vector<Parse>& rows, F parse) {
    for (const Parse& row : rows) {
        // No row expects 99, so a parser that fails to set the end is noticed.
        std::size_t end = 99;
        // A successful parse leaves errno alone, so an error from an earlier row would otherwise
        // count against this one.
        errno = 0;
        long long value = parse(row.text, &end, row.base);
        std::string label = text::to_Utf8(row.text) + " base " + std::to_string(row.base);
        EXPECT_EQ(value, row.value) << label;
        EXPECT_EQ(end, row.end) << label;
        EXPECT_EQ(errno, row.error) << label;
    }
}

TEST(TextNumber, ParseLong) {
    // Out-of-range input clamps the value but is still consumed to its last digit: the row of 23
    // nines ends at 23, in front of the x. In base 0 a leading 0 selects octal, so "09" yields 0
    // and stops at the 9. In base 36 letters of either case are digits, and "zZ" is 35 * 36 + 35 =
    // 1295.
    check({{u"  42", 10, 42, 4, 0},
           {u"\t-17xyz", 10, -17, 4, 0},
           {u"\n+8", 10, 8, 3, 0},
           {u"+0x1A", 16, 26, 5, 0},
           {u"1A", 16, 26, 2, 0},
           {u"0x1A", 0, 26, 4, 0},
           {u"0x", 16, 0, 1, 0},  // "0x" without a hex digit: just the 0
           {u"0xg", 0, 0, 1, 0},
           {u"017", 0, 15, 3, 0},
           {u"09", 0, 0, 1, 0},
           {u"019", 10, 19, 3, 0},
           {u"zZ", 36, 35 * 36 + 35, 2, 0},
           {u"2147483647", 10, INT32_MAX, 10, 0},
           {u"2147483648", 10, INT32_MAX, 10, ERANGE},
           {u"-2147483648", 10, INT32_MIN, 11, 0},
           {u"-2147483649", 10, INT32_MIN, 11, ERANGE},
           {u"99999999999999999999999x", 10, INT32_MAX, 23, ERANGE},
           {u"", 10, 0, 0, 0},
           {u"   ", 10, 0, 0, 0},
           {u"-", 10, 0, 0, 0},
           {u"- 5", 10, 0, 0, 0},
           {u"abc", 10, 0, 0, 0},
           {u"\uFF11\uFF12", 10, 0, 0, 0},  // full-width digits are no digits here
           {u"\u00A05", 10, 0, 0, 0},       // nor is a no-break space white space
           {u"5", 1, 0, 0, EINVAL},
           {u"5", 37, 0, 0, EINVAL}},
          [](std::u16string_view t, std::size_t* end, int base) { return text::parse_Long(t, end, base); });
}

TEST(TextNumber, ParseULongAndLongLong) {
    // A minus sign negates modulo 2^32, so "-1" is the maximum without an error. The range check
    // applies to the digits before that: 4294967296 is too large with or without the sign.
    check({{u"4294967295", 10, UINT32_MAX, 10, 0},
           {u"4294967296", 10, UINT32_MAX, 10, ERANGE},
           {u"-1", 10, UINT32_MAX, 2, 0},  // negated within ULONG, as wcstoul does
           {u"-4294967296", 10, UINT32_MAX, 11, ERANGE},
           {u"ffffffff", 16, UINT32_MAX, 8, 0},
           {u"18446744073709551616", 10, UINT32_MAX, 20, ERANGE}},
          [](std::u16string_view t, std::size_t* end, int base) { return text::parse_ULong(t, end, base); });
    // Thirteen z digits in base 36 stand for 36^13 - 1, about 1.7e20, which is beyond 2^64
    // although the text is short.
    check(
        {{u"9223372036854775807", 10, INT64_MAX, 19, 0},
         {u"9223372036854775808", 10, INT64_MAX, 19, ERANGE},
         {u"-9223372036854775808", 10, INT64_MIN, 20, 0},
         {u"-99999999999999999999999", 10, INT64_MIN, 24, ERANGE},
         {u"0x7fffffffffffffff", 0, INT64_MAX, 18, 0},
         // At the edge of 64 bits: 2^64 - 1 fits the scan, 2^64 and beyond must not wrap around to small
         // numbers.
         {u"18446744073709551615", 10, INT64_MAX, 20, ERANGE},
         {u"18446744073709551616", 10, INT64_MAX, 20, ERANGE},
         {u"-18446744073709551617", 10, INT64_MIN, 21, ERANGE},
         {u"10000000000000000", 16, INT64_MAX, 17, ERANGE},
         {u"zzzzzzzzzzzzz", 36, INT64_MAX, 13, ERANGE}},
        [](std::u16string_view t, std::size_t* end, int base) { return text::parse_LongLong(t, end, base); });
}

TEST(TextNumber, ParseDouble) {
    // An exponent counts only if digits follow the e, so "1e" is 1 and ends before the e. The
    // comma is no decimal separator: "1,5" ends after the 1.
    const struct {
        const char16_t* text;
        double value;
        std::size_t end;
    } rows[] = {
        {u" 1.5e3x", 1500.0, 6}, {u"1,5", 1.0, 1},    {u"-.5", -0.5, 3}, {u"3.5ü", 3.5, 3}, {u"abc", 0.0, 0},
        {u"", 0.0, 0},           {u"+2E-2", 0.02, 5}, {u"7.", 7.0, 2},   {u"1e", 1.0, 1},   {u".", 0.0, 0},
    };
    for (const auto& row : rows) {
        std::size_t end = 99;
        EXPECT_DOUBLE_EQ(text::parse_Double(row.text, &end), row.value) << text::to_Utf8(row.text);
        EXPECT_EQ(end, row.end) << text::to_Utf8(row.text);
    }
    errno = 0;
    // Overflow yields infinity along with ERANGE, not the largest finite double.
    EXPECT_TRUE(std::isinf(text::parse_Double(u"1e999")));
    EXPECT_EQ(errno, ERANGE);
}

TEST(TextNumber, WholeTextConversions) {
    // White space is accepted on both sides of the number, though not inside it, as "4 2" below
    // shows.
    EXPECT_EQ(text::to_Integer(u" 42 "), 42);
    EXPECT_EQ(text::to_Integer(u"-5"), -5);
    EXPECT_EQ(text::to_Integer(u"1f", 16), 31);
    EXPECT_EQ(text::to_Integer(u"9223372036854775807"), INT64_MAX);
    // "42x" and "4 2" start with a good number and are refused for what follows it; the row of
    // nines is refused for its range, the others for lacking a complete number.
    for (const char16_t* bad : {u"", u"  ", u"42x", u"4 2", u"0x", u"99999999999999999999", u"+"})
        EXPECT_FALSE(text::to_Integer(bad)) << text::to_Utf8(bad);

    EXPECT_EQ(text::to_Double(u" 2.5 "), 2.5);
    EXPECT_EQ(text::to_Double(u"1e-999"), 0.0);  // underflow is still a number
    // Overflow is refused here, unlike the underflow above.
    for (const char16_t* bad : {u"", u"2.5.1", u"1e999", u"2,5", u"x"})
        EXPECT_FALSE(text::to_Double(bad)) << text::to_Utf8(bad);

    errno = 1234;
    text::to_Integer(u"99999999999999999999");
    EXPECT_EQ(errno, 1234);  // the caller's errno is kept
}

TEST(TextMulDiv, RoundsHalfAwayFromZero) {
    // Halves move away from zero: 5 * 1 / 2 is 2.5 and gives 3, and -2.5 gives -3. The product
    // needs more than 32 bits, as INT_MAX * INT_MAX / INT_MAX must return INT_MAX. The result is
    // -1 for a zero divisor or a quotient outside int: 2^30 * 4 / 2 is 2^31, one too many, while
    // its negative is just INT_MIN.
    const struct {
        int a, b, c, want;
    } rows[] = {
        {10, 20, 3, 67},
        {10, 96, 72, 13},
        {9, 96, 72, 12},
        {1, 1, 2, 1},
        {3, 1, 2, 2},
        {5, 1, 2, 3},
        {-5, 1, 2, -3},
        {5, -1, 2, -3},
        {5, 1, -2, -3},
        {-5, -1, 2, 3},
        {-5, 1, -2, 3},
        {7, 1, 3, 2},
        {-7, 1, 3, -2},
        {8, 1, 3, 3},
        {0, 5, 3, 0},
        {1, 1, 3, 0},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
        {INT_MIN, 1, 1, INT_MIN},
        {INT_MAX, 2, 2, INT_MAX},
        {1, 2, 0, -1},
        {0, 0, 0, -1},
        {INT_MAX, 2, 1, -1},
        {INT_MIN, -1, 1, -1},
        {1 << 30, 4, 2, -1},
        {INT_MIN, 1, -1, -1},
        {-(1 << 30), 4, 2, INT_MIN},
    };
    for (const auto& r : rows)
        EXPECT_EQ(MulDiv(r.a, r.b, r.c), r.want) << r.a << " * " << r.b << " / " << r.c;
}

// Decimal text reads back as the number it was made of, at the ends of the range too.
TEST(DecimalText, WritesTheDigitsAndSign) {
    // LLONG_MIN has no positive counterpart in long long, so its digits cannot be had by simply
    // negating the value.
    const struct {
        long long value;
        std::u16string_view text;
    } rows[] = {
        {0, u"0"},
        {7, u"7"},
        {-42, u"-42"},
        {1903, u"1903"},
        {LLONG_MAX, u"9223372036854775807"},
        {LLONG_MIN, u"-9223372036854775808"},
    };
    for (const auto& row : rows) {
        const text::DecimalText text(row.value);
        // The view depends on the stored length and c_str() on the terminator, so each is compared
        // by itself.
        EXPECT_EQ(text.view(), row.text) << row.value;
        EXPECT_EQ(std::u16string_view(text.c_str()), row.text) << row.value;
    }
}

// Pieces written into a bounded buffer give the formatter's text for every buffer size: whole, cut inside a
// piece, cut at a piece's end, and an empty piece at the very end; the length is what was written.
TEST(BoundedText, WritesAsTheFormatterDoes) {
    const std::u16string_view pieces[] = {u"< ", u"12", u". ", u"März", u" ", u"", u"1903"};
    // The pieces add up to 15 units, so 16 is the first size that holds them with the terminator.
    // At size 1 there is room for the terminator only; at size 8 the text is "< 12. M", cut inside
    // a piece.
    for (std::size_t count = 1; count <= 20; ++count) {
        char16_t formatted[20] = {};
        // The return value is ignored because a cut gives -1; the text left in the buffer is the
        // reference.
        text::format_ToTerminated(formatted, count, u"%s%s%s%s%s%s%s", u"< ", u"12", u". ", u"März", u" ",
                                  u"", u"1903");
        char16_t written[20] = {};
        text::BoundedText out(written, count);
        for (std::u16string_view piece : pieces)
            out << piece;
        EXPECT_EQ(std::u16string_view(written), std::u16string_view(formatted)) << count;
        // The length leaves out the terminator and whatever was cut off.
        EXPECT_EQ(out.length(), std::u16string_view(formatted).size()) << count;
    }
}

}  // namespace
