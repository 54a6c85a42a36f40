// The keys one person gives in each kind of index.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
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
// Called with each key a person gives: its text (valid only during the call), number and sort start.
using IndexKeyVisit = std::function<void(std::u16string_view text, LONG number, std::size_t sortStart)>;
// Visits the keys of the person for the kind, empty texts included (the index skips them). Kinds that come
// from a person walk, and kinds 13, 21 and 22, give none. Texts the person holds are not copied.
void visit_IndexKeys(LONG kind, CPerson& person, const IndexKeyVisit& visit);
// The same keys, appended as copies.
void collect_IndexKeys(LONG kind, CPerson& person, std::vector<IndexKey>& keys);
// The given names split at blanks, ";", ",", tabs and the markers "*", "+", "?", "!", joined by one blank.
std::u16string given_NamesWithoutMarkers(const char16_t* names);
// Where the sort key of a surname starts: past the first known prefix it begins with.
std::size_t surname_SortStart(std::u16string_view surname);

}  // namespace core
