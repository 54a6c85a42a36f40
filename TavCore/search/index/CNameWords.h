// Splits a name text into words at blanks, ";", ",", tabs and the markers "*", "+", "?" and "!". Each word
// reports the marker just before it (1 to 4 in that order, 0 for any other separator), so "A+B" gives A with
// 0 and B with 2; a run of separators gives its last character's marker.
#pragma once

#include <cstddef>
#include <string_view>

namespace core {

class CNameWords {
public:
    void start(const char16_t* text);
    bool has_More() const { return text_ && text_[position_] != u'\0'; }
    void next();

    std::u16string_view word() const { return {text_ + wordStart_, wordEnd_ - wordStart_}; }
    int marker() const { return marker_; }

    static bool is_Separator(char16_t c);
    static int marker_Of(char16_t c);

private:
    void skip_Separators();

    std::size_t wordStart_ = 0;
    std::size_t wordEnd_ = 0;
    std::size_t position_ = 0;
    int marker_ = 0;
    const char16_t* text_ = nullptr;
};

}  // namespace core
