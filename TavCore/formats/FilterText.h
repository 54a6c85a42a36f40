// The type choices of a file dialog as one text of description and pattern pairs separated by bars, made from
// a filter list and optionally led by an entry that combines all patterns.
#pragma once

#include "TavCommon/settings/IFileFilters.h"

// The filter text of the list in the general library's text ring; a text longer than a ring entry is kept
// whole in a buffer of the calling thread until its next long filter text.
const char16_t* make_FilterText(IFileFilters* filters, bool all);
// The filter text of a static table (rows up to the one with text id 0); null when no list can be made of it.
const char16_t* get_StaticFilterString(const CFileFilter* table, bool all);
