// The listing of a compiled help file: its directory header names the first and the last listing chunk, and
// the listing chunks are linked to each other from the first to the last. Free Pascal's chmcmd names the
// second chunk as the first once the listing needs more than one, so readers that walk the chain from the
// header (chmlib, extract_chmLib) miss every file of the first chunk. The header is set from the chunks'
// own links after each compilation.
#pragma once

#include <string>

namespace core {

enum class HelpListing {
    Sound,      // the header named both ends already
    Mended,     // the header was set to the ends of the chain
    Unreadable  // no help file, or its chunks form no single chain; the file is left as it was
};

HelpListing mend_HelpListing(const std::u16string& helpFile);

}  // namespace core
