/*
 * Cuts texts into lines for a bounded queue that is read by position, so a line's index shifts
 * once older lines drop out.
 */
#include "TavDlgX/progress/ProgressLog.h"

std::size_t CProgressLog::add(std::u16string_view text) {
    std::size_t added = 0;
    while (!text.empty()) {
        // "a\r\nb" has an empty piece between \r and \n, which is skipped: two lines are added,
        // not three.
        const std::size_t end = text.find_first_of(u"\r\n");
        const std::u16string_view piece = text.substr(0, end);
        if (!piece.empty()) {
            lines_.emplace_back(piece);
            if (lines_.size() > limit_) lines_.pop_front();
            ++added;
        }
        if (end == std::u16string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return added;
}

const std::u16string& CProgressLog::line(std::size_t index) const {
    // Static, so the reference returned for an index out of range stays valid.
    static const std::u16string none;
    return index < lines_.size() ? lines_[index] : none;
}
