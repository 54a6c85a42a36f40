/*
 * Writes a text line into a caller's buffer piece by piece, each piece starting where the last one
 * ended; a null or zero-sized buffer takes nothing.
 */
#include "TavCore/record/events/EventLine.h"

#include <algorithm>

#include "TavCore/record/dates/CJulianDate.h"

EventLine::EventLine(char16_t* buffer, std::size_t count) : buffer_(buffer), count_(buffer ? count : 0) {
    if (count_) buffer_[0] = 0;
}

void EventLine::append(std::u16string_view text) {
    if (!count_) return;
    // One unit stays reserved for the terminator: with count_ 8 and length_ 5, at most 2 more
    // units are taken.
    const std::size_t taken = std::min(text.size(), count_ - 1 - length_);
    std::copy_n(text.data(), taken, rest());
    length_ += taken;
    buffer_[length_] = 0;
}

void EventLine::append_Date(const CJulianDate& date) {
    if (count_) length_ += static_cast<std::size_t>(std::max(date.format(rest(), room()), 0));
}

int format_SignedDate(const char16_t* sign, const CJulianDate& date, char16_t* buffer, std::size_t count) {
    EventLine line(buffer, count);
    if (date.packed() == 0) return 0;
    line.append(sign);
    line.append_Date(date);
    return line.length();
}
