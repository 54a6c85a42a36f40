// Kept lines name records by the xrefs of the file they were read from, while a save spells persons and
// sources by their numbers, numbers families anew and writes notes where they are pointed to. Once a read
// knows every record, it respells the pointers of its kept lines.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "TavCore/record/values/CKeptLines.h"

namespace core {

struct PointerSpelling {
    enum class Kind {
        // The pointer stays as read (a kept record, or a record the file does not have).
        kept,
        // The pointer becomes text.
        pointer,
        // The line takes the text instead, a note's: its further lines become CONT lines below it.
        text,
        // The line, and those below it, are left out: nothing can name the record it points to.
        dropped,
    };
    Kind kind = Kind::kept;
    std::u16string text;
};

using Respell = std::function<PointerSpelling(std::u16string_view xref)>;

// The key a kept line's anchor is found by: the tag, and for a pointer the number it names (the writer spells
// record numbers its own way), else the value without trailing blanks.
std::u16string gedcom_AnchorKey(std::u16string_view tag, std::u16string_view value);
// The key of an anchor as the parser keeps it, the tag and the value with a tab between them.
std::u16string gedcom_AnchorKey(std::u16string_view anchor);

// The lines with each pointer value respelled; the number of lines left out.
std::size_t respell_Pointers(CKeptLines& lines, const Respell& respell);

}  // namespace core
