// The character set a GEDCOM file is decoded in, chosen from its bytes before the read: a byte-order mark,
// else the zero bytes of UTF-32 or UTF-16, else a CHAR line naming a set the stream library reads. A file
// whose CHAR line says UTF-8, names no set the library knows, or is missing is scanned whole: valid UTF-8 is
// read as UTF-8; a file with bytes that are no UTF-8 and no valid sequence of more than one byte is read in
// the ANSI code page; any other file is UTF-8 with a few damaged bytes, each read as U+FFFD.
#pragma once

#include <string>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/win/types.h"

struct IStream;

namespace core {

// Why the set was taken.
enum class GedcomEncodingReason {
    byte_Mark,     // a byte-order mark
    zero_Bytes,    // the zero bytes of UTF-16 or UTF-32 without a mark
    char_Line,     // the CHAR line
    unknown_Char,  // a CHAR value no decoder reads: found from the bytes
    no_Char,       // no CHAR line: found from the bytes
    not_Utf8,      // the CHAR line says UTF-8, but the bytes are the ANSI code page's
};

struct GedcomEncodingChoice {
    // The stream library's name of the set, never empty.
    std::u16string encoding;
    // The bytes of the byte-order mark.
    ULONG skip = 0;
    GedcomEncodingReason reason = GedcomEncodingReason::no_Char;
    // The CHAR line's value, blanks around it dropped; empty without one.
    std::u16string charValue;
    // Bytes that are no part of a UTF-8 sequence: read as U+FFFD.
    bool repair = false;
};

// The ANSI code page's name in the stream library.
inline constexpr const char16_t* kGedcomAnsiEncoding = u"WINDOWS-1252";

// Chooses the set from the stream's bytes from its current place on, and moves it back there. Fails, with
// nothing read, when the stream cannot tell its place (it cannot be read twice).
HRESULT choose_GedcomEncoding(IStream* stream, GedcomEncodingChoice& choice);
// The choice for the bytes of a whole file in memory.
GedcomEncodingChoice choose_GedcomEncoding(const BYTE* data, std::size_t length);

// The bytes with each byte that is no part of a valid UTF-8 sequence replaced by the three bytes of U+FFFD,
// and the raw lines (from 1, counted as the reader counts them) that held one, each once.
struct RepairedUtf8 {
    std::vector<BYTE> bytes;
    std::vector<ULONG> lines;
};
RepairedUtf8 repair_Utf8(const BYTE* data, std::size_t length);

}  // namespace core
