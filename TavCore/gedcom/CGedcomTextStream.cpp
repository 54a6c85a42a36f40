/*
 * Cuts text into pieces that end at a line feed or a full buffer and hands each to the writer;
 * without a writer the text gathers in kept_ instead.
 */
#include "TavCore/gedcom/CGedcomTextStream.h"

#include <algorithm>

// A size of 0 becomes 1, as write would otherwise take nothing and loop forever.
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
    while (!text.empty() && !failed_) {
        std::size_t take = std::min(text.size(), size_ - used_);
        const std::size_t feed = text.substr(0, take).find(u'\n');
        // With size 8, "ab\ncd" passes on "ab\n" and leaves "cd" buffered.
        if (feed != std::u16string_view::npos) take = feed + 1;
        std::copy_n(text.data(), take, buffer_.get() + used_);
        used_ += take;
        text.remove_prefix(take);
        if (used_ == size_ || buffer_[used_ - 1] == u'\n') flush();
    }
}

void CGedcomTextStream::flush() {
    if (!writer_ || !used_) return;
    if (!failed_ && FAILED(writer_->Write(buffer_.get(), ULONG(used_), nullptr))) failed_ = true;
    used_ = 0;
}
