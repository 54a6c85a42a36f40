// A number in decimal without a heap string: the levels of GEDCOM lines and the numbers of pointers.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/win/types.h"

namespace gedcom {

class DecimalText {
public:
    explicit DecimalText(LONG number) {
        unsigned long value =
            number < 0 ? 0UL - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
        do {
            digits_[--start_] = static_cast<char16_t>(u'0' + value % 10);
            value /= 10;
        } while (value);
        if (number < 0) digits_[--start_] = u'-';
    }
    std::u16string_view view() const { return {digits_ + start_, kSize - start_}; }

private:
    // A sign and the ten digits of the longest number.
    static constexpr std::size_t kSize = 12;
    char16_t digits_[kSize];
    std::size_t start_ = kSize;
};

}  // namespace gedcom
