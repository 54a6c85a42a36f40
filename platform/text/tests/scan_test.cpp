/*
 * Checks scanf-style reading of wide and narrow text, in a plain form and in a bounded form that
 * takes a size after each text buffer. Most tests are tables of row() calls: each one copies start
 * values into slots, hands their addresses to the scan and turns the slots back into text, which
 * expect_All compares later. Start values that remain show which targets a scan left alone.
 * Malformed calls are tested outside the tables, because there errno has to be checked as well as
 * the result.
 */
#include "platform/text/scan.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "platform/text/text.h"
#include "platform/win/types.h"

namespace {

// A text buffer filled with '#' and terminated, so a test sees which units a conversion wrote.
template <class C, std::size_t N>
struct Buffer {
    C text[N];
    Buffer() {
        for (std::size_t i = 0; i + 1 < N; ++i)
            text[i] = C('#');
        // With the terminator in the last unit, %4c into Narrow<7> shows as CHAR##, since %c adds
        // no terminator. %s writes its own, which hides the marks after it.
        text[N - 1] = C(0);
    }
};
// N includes the terminator, so Wide<5> is the smallest buffer that takes "Hans" through %s.
template <std::size_t N>
using Wide = Buffer<char16_t, N>;
template <std::size_t N>
using Narrow = Buffer<char, N>;

template <class T>
std::string show(const T& value) {
    if constexpr (std::is_integral_v<T>) {
        // Integers avoid the stream below because it would print 8-bit ones as characters; a
        // std::uint8_t of 200 has to read "200".
        return std::to_string(+value);
    } else {
        // The stream's default format gives six significant digits without trailing zeros, hence
        // texts such as -2000 and 1e+39 in the tables.
        std::ostringstream out;
        out << value;
        return out.str();
    }
}

// Up to the first terminator, or the whole buffer when %c overwrote it.
template <class C, std::size_t N>
std::string show(const Buffer<C, N>& buffer) {
    std::size_t n = 0;
    // The index is tested before the unit is read: after %4c into Wide<4> there is no terminator,
    // and the loop ends at n == 4.
    while (n < N && buffer.text[n])
        ++n;
    if constexpr (std::is_same_v<C, char16_t>) {
        return text::to_Utf8(std::u16string_view(buffer.text, n));
    } else {
        return std::string(buffer.text, n);
    }
}

// A non-template function wins over the generic template on an equal match, so inputs and formats
// in labels appear as text and are not streamed as pointers.
std::string show(const char16_t* s) {
    return text::to_Utf8(text::view(s));
}
std::string show(const char* s) {
    return s;
}

// The arguments for one slot: its address, or a buffer (with its size in the bounded form).
template <bool Bounded, class T>
auto arguments(T& value) {
    // Even a single address is wrapped in a tuple, so that tuple_cat can join the arguments of all
    // slots into one list.
    return std::tuple<T*>(&value);
}
// This overload is more specialized than the one above and therefore takes every Buffer slot.
template <bool Bounded, class C, std::size_t N>
auto arguments(Buffer<C, N>& buffer) {
    if constexpr (Bounded) {
        // One slot becomes two arguments, the buffer and then its size in units.
        return std::tuple<C*, std::size_t>(buffer.text, N);
    } else {
        // Nothing but the width in the format limits the write here, so a row using %s or %[ needs
        // a buffer of at least the width plus one: %9s goes with Wide<10>.
        return std::tuple<C*>(buffer.text);
    }
}

// Results are held as text, so rows with slots of different types fit into one vector.
struct Row {
    std::string label;
    int got;
    int want;
    std::string values;
    std::string wantValues;
};

// Scans input with fmt into slots (each starts with the value given) and records the result and the slots'
// values joined by '|'.
template <bool Bounded = false, class C, class... T>
Row row(const C* input, const C* fmt, int want, const char* wantValues, T... initial) {
    // The scan writes into these copies through their addresses, so they have to stay in place
    // until their values have been turned into text below.
    std::tuple<T...> slots(initial...);
    // The outer apply unpacks the slots by reference, so that the addresses taken are those of the
    // tuple's own elements; the inner one unpacks the joined argument list.
    const int got = std::apply(
        [&](auto&... slot) {
            return std::apply(
                [&](auto... arg) {
                    // The branch is chosen at compile time because the argument lists differ: the
                    // plain form takes addresses and would not accept a size passed by value.
                    if constexpr (Bounded) {
                        return text::scan_s(input, fmt, arg...);
                    } else {
                        return text::scan(input, fmt, arg...);
                    }
                },
                std::tuple_cat(arguments<Bounded>(slot)...));
        },
        slots);
    // This has to follow the scan, as it reads what the scan stored. The comma fold runs from left
    // to right, so the values appear in slot order.
    const std::string values = std::apply(
        [](const auto&... slot) {
            std::string out;
            // A row without slots leaves the fold below empty, and then first is not used.
            [[maybe_unused]] bool first = true;
            ((out += (first ? "" : "|") + show(slot), first = false), ...);
            return out;
        },
        slots);
    return {'"' + show(input) + "\" with \"" + show(fmt) + (Bounded ? "\" (bounded)" : "\""), got, want,
            values, wantValues};
}

void expect_All(const std::vector<Row>& rows) {
    for (const Row& r : rows) {
        EXPECT_EQ(r.got, r.want) << r.label;
        EXPECT_EQ(r.values, r.wantValues) << r.label;
    }
}

// Plain targets are addresses of writable numbers or text buffers; the bounded form also takes sizes.
template <class... T>
concept Scannable = requires(T... t) {
    text::scan(u"", u"", t...);
};
template <class... T>
concept BoundedScannable = requires(T... t) {
    text::scan_s(u"", u"", t...);
};
static_assert(Scannable<int*, float*, double*, char16_t*, LONG*, ULONG*, std::int8_t*, std::uint64_t*>);
// Since long double is refused, %Lf is paired with a plain double, as the 1e39 row among the reals
// shows.
static_assert(!Scannable<const int*> && !Scannable<int> && !Scannable<bool*> && !Scannable<wchar_t*> &&
              !Scannable<std::u16string*> && !Scannable<long double*> && !Scannable<const char16_t*>);
// A size is an argument of its own in this form, so std::size_t is accepted by value where double
// is not.
static_assert(BoundedScannable<char16_t*, std::size_t, int*> && !BoundedScannable<double>);

TEST(TextScan, ApplicationFormats) {
    // The order of the two reference formats matters: on "@12@" the form with %*1c skips the 1 as
    // if it were the letter and yields 2. Text after the last conversion does not affect the
    // result: "img123456.jpg" gives 12345 through the width of 5 and still counts 1, although a 6
    // stands where ".jpg" is due. In "1,5 cm" %f stops at the comma and %s takes ",5" up to the
    // space.
    expect_All({
        // A backup generation number after the last dot.
        row(u"007", u"%d", 1, "7", -1),
        row(u"bak", u"%d", 0, "-1", -1),
        row(u"", u"%d", EOF, "-1", -1),
        // A source reference "@S12@", with or without a leading letter; the plain form is tried first.
        row(u"@12@", u"@%d@", 1, "12", -1),
        row(u"@S12@", u"@%d@", 0, "-1", -1),
        row(u"@S12@", u"@%*1c%d@", 1, "12", -1),
        row(u"@12@", u"@%*1c%d@", 1, "2", -1),
        row(u"@S", u"@%*1c%d@", 0, "-1", -1),  // the skipped letter was a conversion: 0, not EOF
        // Version names of registry keys.
        row(u"8.54", u"%lf", 1, "8.54", 0.0),
        row(u"Settings", u"%lf", 0, "0", 0.0),
        // A length with an optional unit word.
        row<true>(u"2.5 cm", u"%f%s", 2, "2.5|cm", 0.0f, Wide<16>()),
        row<true>(u"12inch", u"%f%s", 2, "12|inch", 0.0f, Wide<16>()),
        row<true>(u"2.5", u"%f%s", 1, "2.5|###############", 0.0f, Wide<16>()),
        row<true>(u"1,5 cm", u"%f%s", 2, "1|,5", 0.0f, Wide<16>()),
        row<true>(u"cm", u"%f%s", 0, "0|###############", 0.0f, Wide<16>()),
        // A generated picture name.
        row(u"img00042.jpg", u"img%05d.jpg", 1, "42", -1),
        row(u"img123456.jpg", u"img%05d.jpg", 1, "12345", -1),
        row(u"image.jpg", u"img%05d.jpg", 0, "-1", -1),
        row(u"img", u"img%05d.jpg", EOF, "-1", -1),
        // The level and tag of a family-file header line (narrow).
        row("1 CHAR UTF-8", "%d %4c", 2, "1|CHAR##", -1, Narrow<7>()),
        row("0 @I1@ INDI", "%d %4c", 2, "0|@I1@##", -1, Narrow<7>()),
        row("1 DA", "%d %4c", 1, "1|######", -1, Narrow<7>()),
        row("HEAD", "%d %4c", 0, "-1|######", -1, Narrow<7>()),
    });
}

TEST(TextScan, Integers) {
    // Signed targets clamp, so 70000 becomes 32767 for %hd; %hhx reads 300 as hexadecimal 768 and
    // clamps to 255. The exception is %x into an int, which keeps the bits: ffffffff is -1. A sign
    // uses up width, so %2d takes "-1" from "-12" and leaves the 2. %n stores the units consumed
    // so far, white space included, and is not counted: in "  12 ab" it stores 4 and then 7.
    expect_All({
        row(u"42 -7 +8", u"%d%d%d", 3, "42|-7|8", 0, 0, 0),
        row(u"0x1F 017 19 -0x10", u"%i %i %i %i", 4, "31|15|19|-16", 0, 0, 0, 0),
        row(u"ff 0xFF 377 0x", u"%x %X %o %x", 4, "255|255|255|0", 0u, 0u, 0u, 0u),
        row(u"ffffffff", u"%x", 1, "-1", 0),
        row(u"-1", u"%u", 1, "4294967295", 0u),
        // Out of range: signed targets clamp, unsigned ones clamp at their maximum.
        row(u"4294967296 -3000000000", u"%d %ld", 2, "2147483647|-2147483648", 0, LONG(0)),
        row(u"70000 -1 70000", u"%hd %hu %hu", 3, "32767|65535|65535", SHORT(0), USHORT(0), USHORT(0)),
        row(u"200 -129 300", u"%hhu %hhd %hhx", 3, "200|-128|255", std::uint8_t(0), std::int8_t(0),
            std::uint8_t(0)),
        row(u"4294967295 ffffffff", u"%lu %lx", 2, "4294967295|4294967295", ULONG(0), DWORD(0)),
        row(u"18446744073709551615 -9223372036854775808", u"%I64u %lld", 2,
            "18446744073709551615|-9223372036854775808", std::uint64_t(0), 0LL),
        row(u"FFFFFFFFFFFFFFFF 99999999999999999999 -9223372036854775809", u"%llx %llu %I64d", 3,
            "18446744073709551615|18446744073709551615|-9223372036854775808", std::uint64_t(0),
            std::uint64_t(0), std::int64_t(0)),
        row(u"9223372036854775808 -2", u"%I64u %I64u", 2, "9223372036854775808|18446744073709551614",
            std::uint64_t(0), std::uint64_t(0)),
        row(u"-5 3", u"%I32d %I32u", 2, "-5|3", 0, 0u),
        // Widths, suppression, %% and %n.
        row(u"12345", u"%2d%3d", 2, "12|345", 0, 0),
        row(u"-12", u"%2d%d", 2, "-1|2", 0, 0),
        row(u"1 2", u"%*d %d", 1, "2", 0),
        row(u"50 %", u"%d %%", 1, "50", 0),
        row(u"  12 ab", u"%d%n %2s%n", 2, "12|4|ab|7", 0, 0, Wide<3>(), 0),
        row(u"7", u"%d%hn", 1, "7|1", 0, SHORT(9)),
        row(u"x", u"%*d%n", 0, "9", 9),
        row(u"-", u"%d", 0, "9", 9),
        row(u"- 5", u"%d", 0, "9", 9),
        row(u"12abc", u"%d%2s", 2, "12|ab", 0, Wide<3>()),
    });
}

TEST(TextScan, Reals) {
    // The limit is that of the target: -1e39 overflows a float to -inf, while 1e39 fits the double
    // behind %Lf. With %4f the point counts towards the width, so "3.14" is taken and 159 is left
    // for %d. Without a digit there is no match, and the start value 7 remains.
    expect_All({
        row(u"1.5 -2e3 .25 0x1p4", u"%f %lf %e %g", 4, "1.5|-2000|0.25|16", 0.0f, 0.0, 0.0f, 0.0f),
        row(u"3.14159", u"%4f%d", 2, "3.14|159", 0.0f, 0),
        row(u"1e999 -1e39 1e39", u"%lf %f %Lf", 3, "inf|-inf|1e+39", 0.0, 0.0f, 0.0),
        row(u"2.5E+2x", u"%G", 1, "250", 0.0f),
        row(u"e5", u"%f", 0, "7", 7.0f),
        row(u".", u"%lf", 0, "7", 7.0),
        row("0.5 1", "%lf %lf", 2, "0.5|1", 0.0, 0.0),
    });
}

TEST(TextScan, TextsAndSets) {
    // In a set, a ] in first place and a - at either end stand for themselves: %9[]x-] takes "]x-"
    // and leaves the y. A suppressed %*s needs no width because it stores nothing. %*[a-c] is not
    // counted either, yet it moves the position, so the %n after it stores 3 while the result is
    // 0.
    expect_All({
        row(u"  Hans Meier", u"%3s%5s", 2, "Han|s", Wide<4>(), Wide<6>()),
        row(u"  Hans Meier", u"%4s %5s", 2, "Hans|Meier", Wide<5>(), Wide<6>()),
        row(u"Jörg Müller", u"%9s %9s", 2, "Jörg|Müller", Wide<10>(), Wide<10>()),
        row(u"ab,cd", u"%9[^,],%9s", 2, "ab|cd", Wide<10>(), Wide<10>()),
        row(u"]x-y", u"%9[]x-]%c", 2, "]x-|y#", Wide<10>(), Wide<3>()),
        row(u"abc123", u"%9[a-z]%d", 2, "abc|123", Wide<10>(), 0),
        row(u"m-z", u"%9[-a-f]", 0, "#########", Wide<10>()),
        row(u"-fa", u"%9[-a-f]", 1, "-fa", Wide<10>()),
        row(u"123", u"%9[a-z]", 0, "#########", Wide<10>()),
        row(u"", u"%9[a-z]", EOF, "#########", Wide<10>()),
        row(u" x", u"%9[ x]", 1, " x", Wide<10>()),  // %[ skips no white space
        row(u" xy", u"%c%c", 2, " #|x#", Wide<3>(), Wide<3>()),
        row(u"abc def", u"%*s %3s", 1, "def", Wide<4>()),
        row(u"abc", u"%*[a-c]%n", 0, "3", 0),
        // Without a width nothing bounds %s or %[ in the plain form: they fail to match.
        row(u"abc", u"%s", 0, "###", Wide<4>()),
        row(u"abc", u"%[a-c]", 0, "###", Wide<4>()),
        row(u"2.5 cm", u"%f%s", 1, "2.5|###############", 0.0f, Wide<16>()),
        row(u"2.5 cm", u"%f%15s", 2, "2.5|cm", 0.0f, Wide<16>()),
        // A wide format fills wide buffers also under l and w; a narrow one narrow buffers also under h.
        row(u"ab cd", u"%2ls %lc%wc", 3, "ab|c#|d#", Wide<3>(), Wide<3>(), Wide<3>()),
        row("Jörg x", "%9s %hc", 2, "Jörg|x#", Narrow<10>(), Narrow<3>()),
        row("a,b", "%3[^,]%*c%3hs", 2, "a|b", Narrow<4>(), Narrow<4>()),
    });
}

TEST(TextScan, ReturnValues) {
    // EOF means that the input ran out before the first conversion was decided; a mismatch gives
    // 0. With "%%%d" on "%" the literal matches and nothing is left for %d, hence EOF. Once a
    // conversion has succeeded, the count is returned even if the input then ends or a literal
    // fails. %n needs no input, so it stores 0 on an empty text.
    expect_All({
        row(u"", u"", 0, ""),
        row(u"abc", u"abc", 0, ""),
        row(u"", u"abc", EOF, ""),
        row(u"   ", u" %d", EOF, "9", 9),
        row(u"x", u"%d", 0, "9", 9),
        row(u"5", u"%d abc", 1, "5", 0),
        row(u"5 abd", u"%d abc", 1, "5", 0),
        row(u"5 x", u"%d %d", 1, "5|9", 0, 9),
        row(u"5\t\n 6", u"%d %d", 2, "5|6", 0, 0),
        row(u"5 6", u"%d%d", 2, "5|6", 0, 0),
        row(u"5 , 6", u"%d,%d", 1, "5|9", 0, 9),  // white space before a literal must be in the format
        row(u"", u"%n", 0, "0", 9),
        row(u"%", u"%%%d", EOF, "9", 9),
        row("", "%d", EOF, "9", 9),
        row("1 2", "%d %d %d", 2, "1|2|9", 0, 0, 9),
    });
}

TEST(TextScan, BoundedBuffers) {
    // %s needs room for the terminator and %c does not: "Hans" takes five units, "HEAD" through
    // %4c only four. A text that does not fit is not cut but counts as a failed match, and the
    // buffer is made empty, so "ab,cde" gives 1 and "ab|". The text found decides, not the width:
    // %9s fails for "Hans" in four units, while %3s fits. A suppressed conversion takes neither a
    // buffer nor a size.
    expect_All({
        row<true>(u"Hans", u"%s", 1, "Hans", Wide<5>()),
        row<true>(u"Hans", u"%s", 0, "", Wide<4>()),  // no room for the terminator: left empty
        row<true>(u"Hans", u"%3s", 1, "Han", Wide<4>()), row<true>(u"Hans", u"%9s", 0, "", Wide<4>()),
        row<true>(u"HEAD", u"%4c", 1, "HEAD", Wide<4>()), row<true>(u"HEAD", u"%4c", 0, "", Wide<3>()),
        row<true>(u"ab,cd", u"%[^,],%s", 2, "ab|cd", Wide<3>(), Wide<3>()),
        row<true>(u"ab,cde", u"%[^,],%s", 1, "ab|", Wide<3>(), Wide<3>()),
        row<true>(u"a b", u"%*s %s %d", 1, "b|0", Wide<2>(), 0),
        row<true>("1 CHAR", "%d %4c", 2, "1|CHAR", 0, Narrow<4>()),
        row<true>("Jörg", "%s", 0, "", Narrow<5>()),  // five bytes and the terminator
    });
    // A zero size writes nothing.
    char16_t one[1] = {u'#'};
    // Even the empty text written after other failures needs one unit, so with size 0 the mark has
    // to survive.
    EXPECT_EQ(text::scan_s(u"x", u"%c", one, 0), 0);
    EXPECT_EQ(one[0], u'#');
}

TEST(TextScan, BadFormatsFailWhateverTheInput) {
    // These start values are compared again at the end of the test, to show that no refused call
    // stored anything.
    int n = 9;
    long native = 9;
    float f = 9;
    double d = 9;
    char16_t wide[4] = u"##";
    char narrow[4] = "##";
    // EOF by itself would also be the result for exhausted input; EINVAL is what marks the call as
    // malformed.
    auto expectBad = [](int result, const char* what) {
        EXPECT_EQ(result, EOF) << what;
        EXPECT_EQ(errno, EINVAL) << what;
        // Cleared here so that the next call cannot pass on the EINVAL left by this one.
        errno = 0;
    };
    errno = 0;
    expectBad(text::scan(u"5", u"%d", &d), "double for %d");
    // %ld stands for the 32-bit LONG, so it does not match a native long, which has 64 bits on
    // 64-bit Linux, for example.
    expectBad(text::scan(u"5", u"%ld", &native), "a native long for %ld");
    expectBad(text::scan(u"5", u"%lld", &n), "int for %lld");
    expectBad(text::scan(u"5", u"%lf", &f), "float for %lf");
    expectBad(text::scan(u"5", u"%f", &d), "double for %f");
    // The first %d has a good target and input that matches, yet n must still be 9 at the end: the
    // whole call has to be checked before anything is stored.
    expectBad(text::scan(u"5", u"%d %d", &n), "a missing target");
    expectBad(text::scan(u"ab", u"%2s", &n), "a number for %s");
    expectBad(text::scan(u"ab", u"%2s", narrow), "a narrow buffer in a wide format");
    expectBad(text::scan("ab", "%2s", wide), "a wide buffer in a narrow format");
    expectBad(text::scan(u"ab", u"%2hs", wide), "%hs in a wide format");
    expectBad(text::scan("ab", "%2ls", narrow), "%ls in a narrow format");
    expectBad(text::scan(u"5", u"%y", &n), "an unknown conversion");
    expectBad(text::scan(u"5", u"%", &n), "a lone %");
    expectBad(text::scan(u"5", u"%Ld", &n), "L on an integer");
    expectBad(text::scan(u"5", u"%hf", &f), "h on a float");
    expectBad(text::scan(u"a", u"%3[abc", wide), "an open set");
    expectBad(text::scan(u"a", u"%3[z-a]", wide), "a reversed range");
    expectBad(text::scan(u"a", u"%*%"), "a suppressed %%");
    expectBad(text::scan_s(u"ab", u"%s", wide), "a bounded buffer without its size");
    // The int's address follows the buffer directly, where the size is due, so it must not be
    // taken as the target of %d.
    expectBad(text::scan_s(u"ab", u"%s%d", wide, &n), "a target where the size belongs");
    // The x already stops %d, which would give 0 by itself; the bad directive behind it must still
    // turn the result into EOF.
    expectBad(text::scan(u"x", u"%d%y", &n), "a bad directive after a failing one");
    // Empty input returns EOF for a correct call too, so only errno shows here that the target was
    // refused.
    expectBad(text::scan(u"", u"%d", &d), "a bad target at the end of the input");
    expectBad(text::scan(nullptr, u"%d", &n), "no input");
    expectBad(text::scan(u"5", nullptr, &n), "no format");
    EXPECT_EQ(n, 9);
    EXPECT_EQ(native, 9);
    EXPECT_EQ(d, 9);
    EXPECT_EQ(std::u16string(wide), u"##");
}

TEST(TextScan, LibraryNames) {
    int n = 0;
    char16_t unit[8];
    // The char16_t literals choose the overload, so the familiar name works without the text::
    // prefix.
    EXPECT_EQ(swscanf(u"12", u"%d", &n), 1);
    EXPECT_EQ(n, 12);
    // The 8 is the size of unit and directly follows it, as in the bounded form.
    EXPECT_EQ(swscanf_s(u"3 cm", u"%d%s", &n, unit, 8), 2);
    EXPECT_EQ(std::u16string(unit), u"cm");
    // The C library's wide swscanf stays reachable beside them.
    int m = 0;
    // wchar_t and char16_t are distinct types, so the L literals select the C library's function
    // without ambiguity.
    EXPECT_EQ(swscanf(L"7", L"%d", &m), 1);
    EXPECT_EQ(m, 7);
}

}  // namespace
