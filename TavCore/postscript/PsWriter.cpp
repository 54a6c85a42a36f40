/*
 * Formats text and writes it to a C stream, keeping a flag once a write has failed, so that
 * callers can write a whole document and ask ok() at the end.
 */
#include "TavCore/postscript/PsWriter.h"

#include <cstdarg>
#include <vector>

namespace TavGraph {

namespace {
std::string vformat(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // This pass only measures. It uses a copy, because a va_list that has been read cannot be read
    // again.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n <= 0) return {};
    // The extra character takes vsnprintf's terminator and is cut off below.
    std::string out(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<std::size_t>(n));
    return out;
}
}  // namespace

std::string format_Text(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string out = vformat(format, args);
    va_end(args);
    return out;
}

bool CPsWriter::printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    return write(text);
}

bool CPsWriter::write(std::string_view text) {
    if (!stream_) {
        failed_ = true;
        return false;
    }
    // Empty text returns false without setting the flag, so ok() still holds.
    if (text.empty()) return false;
    const std::size_t written = std::fwrite(text.data(), 1, text.size(), stream_);
    // A partial write still returns true; only ok() shows the loss.
    if (written != text.size()) failed_ = true;
    return written > 0;
}

}  // namespace TavGraph
