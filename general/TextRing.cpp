#include "general/TextRing.h"

#include <algorithm>
#include <string>

namespace general {

CTextRing& CTextRing::current() {
    thread_local CTextRing ring;
    return ring;
}

void CTextRing::commit() {
    // The text at the position never runs past one entry: scan at most that far.
    char16_t* end = position_;
    char16_t* stop = position_ + ENTRY - 1;
    while (end < stop && *end)
        ++end;
    *end = 0;
    position_ = end + 1;
    if (position_ > get_Limit()) position_ = storage_;
}

char16_t* CTextRing::put_Scratch(std::u16string_view text) {
    std::size_t length = std::min(text.size(), ENTRY - 1);
    // The text may come from the ring itself.
    std::char_traits<char16_t>::move(position_, text.data(), length);
    position_[length] = 0;
    return position_;
}

char16_t* CTextRing::put(std::u16string_view text) {
    char16_t* result = put_Scratch(text);
    commit();
    return result;
}

}  // namespace general
