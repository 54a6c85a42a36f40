/*
 * Groups written text into lines or full buffers for a text writer, or gathers it in one string
 * when there is none. Long runs of lines bypass the buffer, but both routes end in pass(), which
 * stops calling the writer after its first failure.
 */
#include "TavCore/formats/gedcom/CGedcomTextStream.h"

#include <algorithm>

CGedcomTextStream::CGedcomTextStream(IWriter* writer, std::size_t size)
    : writer_(writer),
      buffer_(new char16_t[std::max<std::size_t>(size, 1)]),
      size_(std::max<std::size_t>(size, 1)) {}

CGedcomTextStream::~CGedcomTextStream() {
    flush();
}

void CGedcomTextStream::write(std::u16string_view text) {
    if (!writer_) {
        kept_.append(text);
        return;
    }
    // Whole lines of a long text go to the text writer at once, without passing through the buffer.
    if (used_ == 0 && text.size() >= size_) {
        // The buffer must be empty here, or this text would overtake characters still waiting in
        // it. With size_ 4, "ab\ncd" passes "ab\n" and buffers "cd".
        const std::size_t feed = text.rfind(u'\n');
        if (feed != std::u16string_view::npos) {
            pass(text.substr(0, feed + 1));
            text.remove_prefix(feed + 1);
        }
    }
    while (!text.empty() && !failed_) {
        std::size_t take = std::min(text.size(), size_ - used_);
        const std::size_t feed = text.substr(0, take).find(u'\n');
        // Stopping at the first line feed leaves it last in the buffer, where the flush test
        // looks.
        if (feed != std::u16string_view::npos) take = feed + 1;
        std::copy_n(text.data(), take, buffer_.get() + used_);
        used_ += take;
        text.remove_prefix(take);
        if (used_ == size_ || buffer_[used_ - 1] == u'\n') flush();
    }
}

void CGedcomTextStream::reserve(std::size_t more) {
    if (!writer_) kept_.reserve(kept_.size() + more);
}

void CGedcomTextStream::pass(std::u16string_view text) {
    if (!failed_ && !text.empty() && FAILED(writer_->Write(text.data(), ULONG(text.size()), nullptr)))
        failed_ = true;
}

void CGedcomTextStream::flush() {
    if (!writer_ || !used_) return;
    pass(std::u16string_view(buffer_.get(), used_));
    // Emptying a full buffer keeps the next take in write() at least 1, so its loop advances.
    used_ = 0;
}
