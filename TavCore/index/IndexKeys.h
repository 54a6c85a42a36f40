// The keys one person gives in each kind of index.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace core {

class CPerson;

struct IndexKey {
    std::u16string text;
    // The number of a number key, else 0.
    LONG number = 0;
    // Where the sort key starts in the text (past a skipped surname prefix).
    std::size_t sortStart = 0;
    const char16_t* sort_Key() const { return text.c_str() + sortStart; }
};

// A number key: the number in decimal.
IndexKey number_Key(LONG number);
// The keys of the person for the kind, appended; empty texts included (the index skips them). Kinds that
// come from a person walk, and kinds 13, 21 and 22, give none.
void collect_IndexKeys(LONG kind, CPerson& person, std::vector<IndexKey>& keys);
// The given names split at blanks, ";", ",", tabs and the markers "*", "+", "?", "!", joined by one blank.
std::u16string given_NamesWithoutMarkers(const char16_t* names);
// Where the sort key of a surname starts: past the first known prefix it begins with.
std::size_t surname_SortStart(const std::u16string& surname);

}  // namespace core
