/*
 * Writes and reads integer arrays as sub-sections of a settings store, turns symbols into
 * hexadecimal text and back, and shortens texts to what the store can hold. Array writing and
 * reading share key_Name and the "count" value, so a change to either must be made on both sides.
 */
#include "TavCore/charts/config/StoreArrays.h"

#include <algorithm>

#include "TavCommon/settings/CIniSettings.h"
#include "platform/text/format.h"

namespace TavGraph {

namespace {

std::u16string key_Name(int index) {
    return text::format(u"key%04d", index);
}

int hex_Digit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

}  // namespace

std::u16string fitting_Text(std::u16string_view text) {
    constexpr std::size_t limit = common::CIniSettings::TEXT_SIZE;
    if (common::escape_Value(text).size() < limit) return std::u16string(text);
    // Escaping at most doubles a text and adds two quotes: search the longest front that fits.
    std::size_t low = 0;
    // The search relies on a longer front never having a shorter escaped form.
    std::size_t high = std::min(text.size(), limit);
    while (low < high) {
        // Rounded up so that low = mid always advances: with low 3 and high 4, rounding down would
        // give 3 again and never end.
        const std::size_t mid = (low + high + 1) / 2;
        if (common::escape_Value(text.substr(0, mid)).size() < limit)
            low = mid;
        else
            high = mid - 1;
    }
    return std::u16string(text.substr(0, low));
}

// With a buffer of 1024, for example, 1024 / 4 - 2 = 254 units remain, which take 254 * 4 + 4 =
// 1020 digits.
std::u16string fitting_Symbol(std::u16string_view symbol) {
    // Four digits a unit and four for the terminator below the store's buffer.
    constexpr std::size_t units = common::CIniSettings::TEXT_SIZE / 4 - 2;
    return std::u16string(symbol.substr(0, std::min(symbol.size(), units)));
}

std::u16string numbered_Name(const char16_t* stem, int number) {
    return std::u16string(stem) + text::format(u"%d", number);
}

bool write_IntArray(IProperties* store, const char16_t* name, const int* values, int count) {
    CSectionScope section(store, name);
    bool ok = store->write_Int(u"count", count);
    // The write stands before "&& ok", so the remaining values are still written after one fails.
    for (int i = 0; i < count; ++i)
        ok = store->write_Int(key_Name(i).c_str(), values[i]) && ok;
    return section.leave() && ok;
}

int read_IntArray(IProperties* store, const char16_t* name, int* values, int capacity,
                  std::optional<int> fill) {
    CSectionScope section(store, name);
    int stored = -1;
    if (!store->read_Int(u"count", &stored, -1)) stored = -1;
    // A missing array leaves every value as it is.
    if (stored < 0) {
        section.leave();
        return 0;
    }
    // A count from the store is not taken as it is: 40 stored values for a capacity of 34 read 34,
    // and the result is 34.
    const int count = std::clamp(stored, 0, capacity);
    for (int i = 0; i < count; ++i) {
        // Starts from the present value, which stays in place if the read fails.
        int value = values[i];
        if (store->read_Int(key_Name(i).c_str(), &value, fill ? *fill : values[i])) values[i] = value;
    }
    if (fill)
        for (int i = count; i < capacity; ++i)
            values[i] = *fill;
    section.leave();
    return count;
}

// "AB" becomes 004100420000.
std::u16string encode_Symbol(std::u16string_view symbol) {
    std::u16string hex;
    hex.reserve((symbol.size() + 1) * 4);
    for (char16_t c : symbol)
        hex += text::format(u"%04x", static_cast<unsigned>(c));
    hex += u"0000";
    return hex;
}

std::u16string decode_Symbol(std::u16string_view hex) {
    std::u16string symbol;
    for (std::size_t at = 0; at + 4 <= hex.size(); at += 4) {
        unsigned unit = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const int digit = hex_Digit(hex[at + k]);
            if (digit < 0) return symbol;
            unit = unit * 16 + static_cast<unsigned>(digit);
        }
        // The terminator ends the symbol, so digits after it are ignored.
        if (unit == 0) break;
        symbol += static_cast<char16_t>(unit);
    }
    return symbol;
}

}  // namespace TavGraph
