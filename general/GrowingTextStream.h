// A wide-character output stream over a heap buffer that grows to twice its capacity plus one when full.
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>
#include <string_view>

namespace general {

// The buffer: a stream buffer whose put area is one realloc'ed block.
class CGrowingTextBuffer : public std::basic_streambuf<char16_t> {
public:
    explicit CGrowingTextBuffer(std::size_t capacity);
    ~CGrowingTextBuffer() override;
    CGrowingTextBuffer(const CGrowingTextBuffer&) = delete;
    CGrowingTextBuffer& operator=(const CGrowingTextBuffer&) = delete;

    const char16_t* get_Text() const { return pbase(); }
    std::size_t get_Length() const { return static_cast<std::size_t>(pptr() - pbase()); }
    std::size_t get_Capacity() const { return capacity_; }
    // Writing starts again at the beginning; the block stays.
    void reset() { setp(pbase(), epptr()); }

protected:
    int_type overflow(int_type c) override;

private:
    char16_t* block_ = nullptr;
    std::size_t capacity_ = 0;
};

class CGrowingTextStream {
public:
    // Capacity 0 means 16 characters.
    explicit CGrowingTextStream(std::size_t capacity = 0);

    CGrowingTextStream& operator<<(char16_t c);
    CGrowingTextStream& operator<<(std::u16string_view text);

    const char16_t* get_Text() const { return buffer_->get_Text(); }
    std::size_t get_Length() const { return buffer_->get_Length(); }
    std::size_t get_Capacity() const { return buffer_->get_Capacity(); }
    std::u16string_view view() const { return {get_Text(), get_Length()}; }
    void reset() { buffer_->reset(); }
    std::shared_ptr<CGrowingTextBuffer> get_Buffer() const { return buffer_; }

private:
    std::shared_ptr<CGrowingTextBuffer> buffer_;
};

}  // namespace general
