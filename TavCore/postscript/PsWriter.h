// Formatted writes into a PostScript output stream that remember whether any of them failed, so that a full
// disk fails the document instead of leaving a silently truncated file.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace TavGraph {

class CPsWriter {
public:
    explicit CPsWriter(FILE* stream = nullptr) : stream_(stream) {}

    FILE* stream() const { return stream_; }
    void set_Stream(FILE* stream) { stream_ = stream; }
    // True when at least one character went out.
    bool printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    bool write(std::string_view text);
    // True while every write since the stream was set succeeded.
    bool ok() const { return !failed_; }
    void fail() { failed_ = true; }

private:
    FILE* stream_ = nullptr;
    bool failed_ = false;
};

// A text as the C library's printf would format it.
std::string format_Text(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace TavGraph
