// A number in decimal without a heap string: the levels of GEDCOM lines and the numbers of pointers.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/win/types.h"

namespace gedcom {

class DecimalText {
public:
    explicit DecimalText(LONG number) : start_(kSize - length(number)) { write(number, digits_ + kSize); }
    std::u16string_view view() const { return {digits_ + start_, kSize - start_}; }

    // The characters of the number: its digits and a sign.
    static std::size_t length(LONG number) {
        std::size_t count = number < 0 ? 2 : 1;
        for (unsigned long value = magnitude(number); value >= 10; value /= 10)
            ++count;
        return count;
    }
    // Writes the number's length(number) characters so that they end at end. Written in place, the digits
    // need no copy, which would wait for the stores of the single characters.
    static void write(LONG number, char16_t* end) {
        unsigned long value = magnitude(number);
        do {
            *--end = static_cast<char16_t>(u'0' + value % 10);
            value /= 10;
        } while (value);
        if (number < 0) *--end = u'-';
    }

private:
    static unsigned long magnitude(LONG number) {
        return number < 0 ? 0UL - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
    }

    // A sign and the ten digits of the longest number.
    static constexpr std::size_t kSize = 12;
    char16_t digits_[kSize];
    std::size_t start_;
};

}  // namespace gedcom
