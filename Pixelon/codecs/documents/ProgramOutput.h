// What a helper program (pdftoppm, pdfinfo) writes to its standard output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <chrono>

#include "platform/win/types.h"

namespace pixelon {

// How long a program that draws or describes a page may take.
inline constexpr std::chrono::milliseconds kProgramTime{60000};

// Everything the program writes to its standard output, at most limit bytes; nullopt when it cannot start,
// fails, writes more (then it is ended, with the last error ERROR_FILE_TOO_LARGE) or runs longer than time
// (then it is ended, with the last error ERROR_TIMEOUT).
std::optional<std::vector<BYTE>> run_Program(std::vector<std::u16string> arguments, std::uint64_t limit,
                                             std::chrono::milliseconds time = kProgramTime);

// The first page's size of a PDF file in points (pdfinfo's "Page size"); false when it cannot be had.
bool get_PdfPageSize(const std::u16string& pdf, double* width, double* height);

}  // namespace pixelon
