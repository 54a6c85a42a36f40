// Walking the lines of a record: the direct child lines of the reader's current line.
#pragma once

#include <string>

#include "TavCore/formats/gedcom/CGedcomParser.h"

namespace tarvolin {

// Calls visit with each direct child line of the reader's current line, in file order. A line deeper than the
// first child belongs to the line before it and is passed over.
template <class Visit>
void for_Children(CGedcomParser& reader, Visit visit) {
    const CGedcomLine* child = reader.next_Child();
    if (!child) return;
    const ULONG level = child->level_;
    for (; child; child = reader.next_Record(level))
        visit(child);
}

// The line's value without its continuation lines.
inline std::u16string value_Of(const CGedcomLine* line) {
    return line && line->value_ ? std::u16string(line->value_) : std::u16string();
}

}  // namespace tarvolin
