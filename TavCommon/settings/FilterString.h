// The filter text of a file dialog built from a filter list:
// "<all files>(*.bmp;*.jpg;*.jpeg)|*.bmp;*.jpg;*.jpeg|Bitmap (*.bmp)|*.bmp|JPEG
// (*.jpg;*.jpeg)|*.jpg;*.jpeg||"
#pragma once

#include <string>

#include "TavCommon/settings/IFileFilters.h"
#include "platform/win/export.h"

namespace common {

// The translated text that names the entry of all patterns.
inline constexpr ULONG ALL_FILES_TEXT = 4423;

// One entry "name (pattern)|pattern|" for each filter in list order, then "|". With the all-files entry the
// text starts with the translated text 4423, "(", the patterns of all filters (each once, joined by ";"),
// ")|", the same patterns and "|". A list that cannot be had counts as empty.
TAV_EXPORT std::u16string build_FilterString(IFileFilters* filters, bool allFiles);

}  // namespace common
