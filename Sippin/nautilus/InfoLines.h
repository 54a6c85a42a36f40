// The "key=value" lines the picture server prints for a family file (--info) and for the titles of its
// columns (--columns).
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace sippin::nautilus {

using InfoLines = std::map<std::string, std::string>;

// The keys of a family file's values, in the order of the file manager's columns.
inline constexpr const char* kInfoKeys[] = {"persons", "families", "roots", "title"};

// Every line with a "=" gives its key and value (the first "=" parts them; a later line of the same key
// wins); other lines are skipped.
InfoLines parse_InfoLines(std::string_view text);

}  // namespace sippin::nautilus
