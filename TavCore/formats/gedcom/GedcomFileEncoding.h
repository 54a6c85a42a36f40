// The character set a GEDCOM file is read in, so that saving the file again keeps it.
#pragma once

#include <string>

namespace core {

// The encoding the GEDCOM reader decodes the file with (choose_GedcomEncoding). Empty when the file names
// none and shows none by a mark or zero bytes (a plain save then takes the default), or cannot be read.
std::u16string find_GedcomFileEncoding(const char16_t* path);

}  // namespace core
