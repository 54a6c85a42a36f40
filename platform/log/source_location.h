// Where a call comes from, for log contexts named after the calling function: std::source_location, or, with
// a standard library the compiler cannot give it to (clang 14 over libstdc++ 12, the fuzz build), the same
// members from the compiler's builtins, where the function is its plain name without its class.
#pragma once

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>

namespace tavlog {
using SourceLocation = std::source_location;
}  // namespace tavlog
#else
namespace tavlog {
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            const char* function = __builtin_FUNCTION(),
                                            unsigned line = __builtin_LINE()) noexcept {
        return SourceLocation(file, function, line);
    }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }
    constexpr unsigned line() const noexcept { return line_; }

private:
    constexpr SourceLocation(const char* file, const char* function, unsigned line)
        : file_(file), function_(function), line_(line) {}
    const char* file_;
    const char* function_;
    unsigned line_;
};
}  // namespace tavlog
#endif
