// The core library's list of consistency messages, collected by the model's checks and by the readers: each
// entry holds a message text, a source name and a flag byte, in the order they were added.
#pragma once

#include <cstdarg>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace core {

// The flag of a read's message that loses nothing (lines kept unseen, a clashing number given anew): news,
// no warning.
inline constexpr BYTE kReadNews = 1;

class CMessageList {
public:
    struct Entry {
        std::u16string text;
        std::u16string source;
        BYTE flag = 0;
    };

    void add(std::u16string text, std::u16string source, BYTE flag = 0);
    // Formats an entry (wide printf rules) and adds it with flag 0.
    void add_Formatted(const char16_t* source, const char16_t* format, ...);
    void add_Formatted(const char16_t* source, const char16_t* format, va_list args);

    std::size_t count() const { return entries_.size(); }
    const Entry& operator[](std::size_t index) const { return entries_[index]; }
    void clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
};

}  // namespace core
