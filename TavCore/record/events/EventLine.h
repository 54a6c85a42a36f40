// Writing an event's text line into a caller's buffer: each piece is cut to fit, and the text stays
// terminated.
#pragma once

#include <cstddef>
#include <string_view>

class CJulianDate;

class EventLine {
public:
    // count: the buffer's size in units, the terminator included.
    EventLine(char16_t* buffer, std::size_t count);

    void append(std::u16string_view text);
    // The date with the short month names.
    void append_Date(const CJulianDate& date);
    int length() const { return static_cast<int>(length_); }
    // Where the next piece goes and how many units, the terminator included, are left there.
    char16_t* rest() const { return buffer_ + length_; }
    std::size_t room() const { return count_ - length_; }

private:
    char16_t* buffer_;
    std::size_t count_;
    std::size_t length_ = 0;
};

// The sign directly followed by the date; nothing when there is no date.
int format_SignedDate(const char16_t* sign, const CJulianDate& date, char16_t* buffer, std::size_t count);
