// The character set a GEDCOM file is read in, so that saving the file again keeps it.
#pragma once

#include <string>

namespace core {

// The encoding the GEDCOM reader decodes the file with: its byte-order mark, else the header's CHAR line,
// else UTF-16 found by its zero bytes. Empty when the file names none (the reader then takes the ANSI code
// page) or cannot be read.
std::u16string find_GedcomFileEncoding(const char16_t* path);

}  // namespace core
