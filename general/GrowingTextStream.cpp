/*
 * Collects UTF-16 text in one allocated block that grows as characters arrive. The stream's
 * operators pass characters to the buffer with sputc, which stores them directly while there is
 * room and calls overflow when the block is full. Growing can move the block, so a text pointer or
 * view holds only until the next write. No terminator is added, so readers must use the length.
 */
#include "general/GrowingTextStream.h"

#include <cstdlib>
#include <limits>
#include <new>

namespace general {

CGrowingTextBuffer::CGrowingTextBuffer(std::size_t capacity) : capacity_(capacity ? capacity : 16) {
    block_ = static_cast<char16_t*>(std::malloc(capacity_ * sizeof(char16_t)));
    if (!block_) throw std::bad_alloc();
    setp(block_, block_ + capacity_);
}

CGrowingTextBuffer::~CGrowingTextBuffer() {
    std::free(block_);
}

CGrowingTextBuffer::int_type CGrowingTextBuffer::overflow(int_type c) {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    // The length is taken before setp below, which moves the write position back to the start.
    std::size_t used = get_Length();
    // Growth goes from 16 to 33 to 67 characters; this check keeps the size in bytes from
    // overflowing.
    if (capacity_ > (std::numeric_limits<std::size_t>::max() / sizeof(char16_t) - 1) / 2)
        throw std::bad_alloc();
    std::size_t capacity = capacity_ * 2 + 1;
    auto* grown = static_cast<char16_t*>(std::realloc(block_, capacity * sizeof(char16_t)));
    // A failed realloc leaves the old block valid, and block_ still owns it.
    if (!grown) throw std::bad_alloc();
    block_ = grown;
    capacity_ = capacity;
    setp(block_, block_ + capacity_);
    // pbump takes an int; advance in steps so huge buffers stay correct.
    while (used > 0) {
        int step = used > static_cast<std::size_t>(std::numeric_limits<int>::max())
                       ? std::numeric_limits<int>::max()
                       : static_cast<int>(used);
        pbump(step);
        used -= static_cast<std::size_t>(step);
    }
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

CGrowingTextStream::CGrowingTextStream(std::size_t capacity)
    : buffer_(std::make_shared<CGrowingTextBuffer>(capacity)) {}

CGrowingTextStream& CGrowingTextStream::operator<<(char16_t c) {
    buffer_->sputc(c);
    return *this;
}

CGrowingTextStream& CGrowingTextStream::operator<<(std::u16string_view text) {
    for (char16_t c : text)
        buffer_->sputc(c);
    return *this;
}

}  // namespace general
