#include "TavControls/MeasureUnits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace controls {

namespace {

// Hundredths of a millimetre per unit as a fraction, so that whole units convert exactly.
struct Unit {
    int id;
    const char16_t* name;
    std::int64_t numerator, denominator;
};

// Searched in this order; "pt" carries the id of "in", so only its name finds it.
constexpr Unit kUnits[] = {
    {kMetres, u"m", 100000, 1}, {kMillimetres, u"mm", 100, 1}, {kCentimetres, u"cm", 1000, 1},
    {kInches, u"in", 2540, 1},  {kInches, u"pt", 2540, 72},    {kPicas, u"pc", 2540, 6},
};

const Unit& unit_ById(int id) {
    for (const Unit& unit : kUnits) {
        if (unit.id == id) return unit;
    }
    return kUnits[1];
}

char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

const Unit* unit_ByName(std::u16string_view word) {
    for (const Unit& unit : kUnits) {
        const std::u16string_view name = unit.name;
        if (name.size() != word.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i)
            same = lower(word[i]) == name[i];
        if (same) return &unit;
    }
    return nullptr;
}

bool is_Space(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == 0xA0;
}

int clamp_ToInt(double value) {
    if (!std::isfinite(value)) return 0;
    // Decimal input is not exact in binary: 2.05 mm is 204.99999... hundredths. A nudge far below one
    // hundredth keeps such values whole before the truncation.
    value = std::trunc(value + std::copysign(1e-9 * std::max(1.0, std::fabs(value)), value));
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

}  // namespace

std::u16string format_Measure(int value, int decimals, int unitId) {
    const Unit& unit = unit_ById(unitId);
    decimals = decimals < 0 ? 0 : (decimals > 9 ? 9 : decimals);
    std::int64_t scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    // value / per-unit with `decimals` places, truncated towards zero, in exact integer arithmetic.
    const std::int64_t scaled = static_cast<std::int64_t>(value) * scale * unit.denominator / unit.numerator;
    const std::uint64_t magnitude =
        scaled < 0 ? static_cast<std::uint64_t>(-scaled) : static_cast<std::uint64_t>(scaled);
    std::string text = scaled < 0 ? "-" : "";
    text += std::to_string(magnitude / static_cast<std::uint64_t>(scale));
    if (decimals > 0) {
        std::string fraction = std::to_string(magnitude % static_cast<std::uint64_t>(scale));
        text += '.';
        text += std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') + fraction;
    }
    std::u16string out(text.begin(), text.end());
    out += u' ';
    out += unit.name;
    return out;
}

int parse_Measure(std::u16string_view text, int defaultUnit) {
    std::size_t at = 0;
    while (at < text.size() && is_Space(text[at]))
        ++at;
    // The number: ASCII only, so narrow it for from_chars (which reads a point in every locale).
    std::string number;
    std::size_t end = at;
    while (end < text.size() && text[end] < 0x80 && !is_Space(text[end])) {
        number += static_cast<char>(text[end]);
        ++end;
    }
    const char* first = number.data();
    const char* last = number.data() + number.size();
    if (first != last && *first == '+') ++first;
    if (first != last && (*first == '+' || *first == '-') && first != number.data()) return 0;
    double value = 0;
    const auto [stop, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error != std::errc() || !std::isfinite(value)) return 0;
    // The unit word follows the number at once or after blanks; it may be of any length.
    std::size_t word = at + static_cast<std::size_t>(stop - number.data());
    while (word < text.size() && is_Space(text[word]))
        ++word;
    std::size_t wordEnd = word;
    while (wordEnd < text.size() && !is_Space(text[wordEnd]))
        ++wordEnd;
    const Unit* unit = unit_ByName(text.substr(word, wordEnd - word));
    if (!unit) unit = &unit_ById(defaultUnit);
    return clamp_ToInt(value * static_cast<double>(unit->numerator) / static_cast<double>(unit->denominator));
}

}  // namespace controls
