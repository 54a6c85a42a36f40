// What a helper program (pdftoppm, pdfinfo) writes to its standard output.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace pixelon {

// Everything the program writes to its standard output, at most limit bytes; nullopt when it cannot start,
// fails or writes more (then it is ended, with the last error ERROR_FILE_TOO_LARGE).
std::optional<std::vector<BYTE>> run_Program(std::vector<std::u16string> arguments, std::uint64_t limit);

// The first page's size of a PDF file in points (pdfinfo's "Page size"); false when it cannot be had.
bool get_PdfPageSize(const std::u16string& pdf, double* width, double* height);

}  // namespace pixelon
