/*
 * Turns the figures of the tile print into display texts and reads font sizes back from text.
 * Lengths arrive in tenths of a millimetre and are shown in centimetres, font sizes in tenths of a
 * point and shown in points. The two readers share one clean-up step and return nothing, rather
 * than 0, for text they cannot use.
 */
#include "TavDlgX/tileprint/TileTexts.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "TavCore/foundation/module/LinkedModule.h"
#include "TavDlgX/app/DlgXModule.h"
#include "general/IGeneral.h"
#include "platform/text/text.h"

namespace {

// Texts: one sheet, the size, sheets, the covered area, the chart and the overlap.
constexpr UINT kSheetText = 4374, kSizeText = 4390, kSheetsText = 4406, kCoveredText = 4644,
               kChartText = 4645, kOverlapText = 4646;

// A missing string becomes an empty one, so "%s" is not handed a null pointer.
const char16_t* text_Of(UINT id) {
    const char16_t* text = load_String(id);
    return text ? text : u"";
}

// Copies the formatter's result into a string of its own; null gives an empty text.
std::u16string copied(const char16_t* formatted) {
    return formatted ? std::u16string(formatted) : std::u16string();
}

// The leading number of the text as the C library reads it for "%d" or "%f": after white space, with an
// optional sign.
std::string number_Part(std::u16string_view text) {
    std::string ascii;
    std::size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    // Stops at the first non-ASCII character. Trailing text such as " pt" may stay, because
    // from_chars stops at the end of the number.
    for (; i < text.size() && text[i] < 0x80; ++i)
        ascii += static_cast<char>(text[i]);
    // from_chars accepts a minus sign but not a plus.
    if (!ascii.empty() && ascii[0] == '+') ascii.erase(0, 1);
    return ascii;
}

}  // namespace

// The factor 0.01 turns tenths of a millimetre into centimetres: 2970 is shown as 29.7.
std::u16string tile_InfoText(const TileFigures& f) {
    return copied(linked::general().format_String(
        u"%s:\t%d \u00d7 %d\n%s:\t%0.1f cm \u00d7 %0.1f cm\n%s:\t%0.1f cm \u00d7 %0.1f cm\n"
        u"%s:\t%0.1f cm \u00d7 %0.1f cm\n%s:\t%d \u00d7 %d",
        text_Of(kCoveredText), static_cast<int>(f.coveredX), static_cast<int>(f.coveredY), text_Of(kSizeText),
        f.runX * 0.01, f.runY * 0.01, text_Of(kChartText), f.printX * 0.01, f.printY * 0.01,
        text_Of(kOverlapText), f.overlapX * 0.01, f.overlapY * 0.01, text_Of(kSheetsText),
        static_cast<int>(f.across), static_cast<int>(f.down)));
}

// 2 by 3 sheets count as 6; just a count of 1 takes the singular word.
std::u16string tile_Summary(const TileFigures& f) {
    const LONG sheets = f.across * f.down;
    return copied(linked::general().format_String(
        u"%d %s (%d \u00d7 %d), %d (%d \u00d7 %d)", static_cast<int>(sheets),
        text_Of(sheets == 1 ? kSheetText : kSheetsText), static_cast<int>(f.across), static_cast<int>(f.down),
        static_cast<int>(f.first * f.second), static_cast<int>(f.first), static_cast<int>(f.second)));
}

std::u16string tile_PaperText(std::u16string_view name, LONG width, LONG height) {
    // A view need not end in a null character, which "%s" requires, hence the copy.
    const std::u16string printer(name);
    return copied(linked::general().format_String(u"%s\n(%0.1f cm \u00d7 %0.1f cm)", printer.c_str(),
                                                  width * 0.01, height * 0.01));
}

std::u16string tile_FontSizeText(LONG tenths) {
    return copied(linked::general().format_String(u"%0.1f", tenths * 0.1));
}

// Fractions are cut off: "10.5" reads as 10 and gives 100.
std::optional<LONG> tile_SizeOfChoice(std::u16string_view text) {
    const std::string number = number_Part(text);
    int points = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), points);
    if (error != std::errc() || end == number.data()) return std::nullopt;
    // Checked before multiplying, so the product cannot overflow.
    if (points > std::numeric_limits<LONG>::max() / 10 || points < std::numeric_limits<LONG>::min() / 10)
        return std::nullopt;
    return static_cast<LONG>(points) * 10;
}

// The decimal sign is a point in any locale: "8.5" gives 85, while "8,5" stops at the comma and
// gives 80.
std::optional<LONG> tile_SizeOfText(std::u16string_view text) {
    const std::string number = number_Part(text);
    float points = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), points);
    // from_chars also reads "inf" and "nan", which have no size.
    if (error != std::errc() || end == number.data() || !std::isfinite(points)) return std::nullopt;
    // The product in double precision: 8.2f lies just below 8.2, so it gives 81.
    const double tenths = static_cast<double>(points) * 10.0;
    // Converting a value outside the range of LONG would be undefined, so it is refused first.
    if (tenths >= std::numeric_limits<LONG>::max() || tenths <= std::numeric_limits<LONG>::min())
        return std::nullopt;
    return static_cast<LONG>(tenths);
}
