// What the report object's files share: the page markers, the page title text and the picture copies.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace core::report {

inline constexpr UINT kPageText = 4374;
inline constexpr UINT kPrintAction = 4393;
inline constexpr UINT kPageOfCount = 4638;
inline constexpr char16_t kStartMarker[] = u"<!-- start -->";
inline constexpr char16_t kEndMarker[] = u"<!-- end   -->";

// Reads the picture file and writes it as JPEG; false, logged, when either fails.
bool save_JpegCopy(const std::u16string& source, const std::u16string& target);
// The file-name part of a path.
std::u16string file_NameOf(std::u16string_view path);

}  // namespace core::report
