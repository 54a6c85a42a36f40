// The wide text stream the GEDCOM writer writes into: a buffer of a fixed number of characters passed to a
// text writer when full and at every line end. A failed write drops the text from then on.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/com/ComPtr.h"
#include "platform/win/types.h"
#include "streams/streams.h"

class CGedcomTextStream {
public:
    CGedcomTextStream(IWriter* writer, std::size_t size);
    // Passes on what is still buffered, then releases the writer.
    virtual ~CGedcomTextStream();
    CGedcomTextStream(const CGedcomTextStream&) = delete;
    CGedcomTextStream& operator=(const CGedcomTextStream&) = delete;

    com::ComPtr<IWriter> writer_;
    std::unique_ptr<char16_t[]> buffer_;
    std::size_t size_ = 0;
    std::size_t used_ = 0;
    bool failed_ = false;
};
