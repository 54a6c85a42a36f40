// An integer as decimal UTF-16 units without making a string: for numbers written into every row of a
// report or every event of a page, where formatting them cost more than the rest of the row.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

class DecimalText {
public:
    explicit DecimalText(long long value) {
        char digits[kUnits] = {};
        const char* const end = std::to_chars(digits, digits + kUnits, value).ptr;
        for (const char* digit = digits; digit != end; ++digit)
            units_[length_++] = static_cast<char16_t>(*digit);
        units_[length_] = 0;
    }

    std::u16string_view view() const { return {units_, length_}; }
    const char16_t* c_str() const { return units_; }

private:
    // A long long's digits and sign, and the terminator.
    static constexpr std::size_t kUnits = 21;
    char16_t units_[kUnits + 1] = {};
    std::size_t length_ = 0;
};

// The integer's decimal text as a string.
inline std::u16string decimal_String(long long value) {
    return std::u16string(DecimalText(value).view());
}

}  // namespace text
