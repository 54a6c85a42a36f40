// The progress pane's log: the last lines of the action and message texts, oldest first.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

class CProgressLog {
public:
    explicit CProgressLog(std::size_t limit = 100) : limit_(limit) {}

    // Splits the text at carriage returns and line feeds and appends its non-empty lines, dropping the
    // oldest lines beyond the limit. The number of lines appended.
    std::size_t add(std::u16string_view text);

    std::size_t size() const { return lines_.size(); }
    // Line 0 is the oldest; "" beyond the last.
    const std::u16string& line(std::size_t index) const;

private:
    std::size_t limit_;
    std::deque<std::u16string> lines_;
};
