// Pieces of text written one after another into a caller's fixed buffer, cut at its end and always
// terminated, as format_ToTerminated writes them: for texts made for every event of a report or page, where
// parsing a format cost more than copying the pieces.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace text {

class BoundedText {
public:
    // The buffer holds count units, count > 0; it is terminated at once.
    BoundedText(char16_t* buffer, std::size_t count) : buffer_(buffer), room_(count - 1) { buffer_[0] = 0; }

    BoundedText& operator<<(std::u16string_view piece) {
        const std::size_t taken = std::min(piece.size(), room_ - length_);
        std::copy_n(piece.data(), taken, buffer_ + length_);
        length_ += taken;
        buffer_[length_] = 0;
        return *this;
    }

    // The units written, up to the cut.
    std::size_t length() const { return length_; }

private:
    char16_t* buffer_;
    std::size_t room_;
    std::size_t length_ = 0;
};

}  // namespace text
