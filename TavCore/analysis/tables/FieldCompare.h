// How the field descriptions order two rows by a column.
#pragma once

#include <string_view>

#include "platform/com/unknown.h"
#include "platform/win/types.h"

// Texts that begin with a decimal number of at least 1 come first, by that number and then by the text
// without regard to case; the others follow by the text. A strict weak order, so rows sort by it.
LONG compare_ByNumberOrText(std::u16string_view a, std::u16string_view b);

// The rules of the typed fields over two values; each asks the values for the interface it reads.
LONG compare_Persons(IUnknown* a, IUnknown* b);
LONG compare_Dates(IUnknown* a, IUnknown* b);
// The texts of IStringable, case-sensitive; a value without a text comes first.
LONG compare_ByStringable(IUnknown* a, IUnknown* b);
LONG compare_EventsByDate(IUnknown* a, IUnknown* b);
// By surname, then by given name, without regard to case.
LONG compare_NamesBySurname(IUnknown* a, IUnknown* b);
// The features' texts without regard to case; a missing text compares as empty.
LONG compare_FeatureTexts(IUnknown* a, IUnknown* b);
