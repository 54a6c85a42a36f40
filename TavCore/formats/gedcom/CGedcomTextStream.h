// The wide text stream the GEDCOM writer writes into: a buffer of a fixed number of characters passed to a
// text writer when full and at every line end. A failed write drops the text from then on. Without a text
// writer the stream keeps everything written (a section buffer of the writer).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/streams.h"

class CGedcomTextStream {
public:
    // writer may be null; size 0 counts as 1.
    CGedcomTextStream(IWriter* writer, std::size_t size);
    // Passes on what is still buffered, then releases the writer.
    virtual ~CGedcomTextStream();
    CGedcomTextStream(const CGedcomTextStream&) = delete;
    CGedcomTextStream& operator=(const CGedcomTextStream&) = delete;

    void write(std::u16string_view text);
    // Room for that many more characters in a stream that keeps its text.
    void reserve(std::size_t more);
    // Passes the buffered characters to the text writer.
    void flush();
    // True once a write of the text writer failed; nothing was passed on after it.
    bool has_Failed() const { return failed_; }
    // Everything written into a stream without a text writer.
    std::u16string_view kept_Text() const { return kept_; }

private:
    // Hands the text to the text writer; a failure drops it and all that follows.
    void pass(std::u16string_view text);

    com::ComPtr<IWriter> writer_;
    std::unique_ptr<char16_t[]> buffer_;
    std::size_t size_ = 0;
    std::size_t used_ = 0;
    bool failed_ = false;
    std::u16string kept_;
};
