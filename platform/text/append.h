// Encoders that append to a writer's buffer instead of making a string for each piece of text.
#pragma once

#include <string>
#include <string_view>

namespace text {

// The UTF-8 of the text (as to_Utf8 makes it) appended to out.
void append_Utf8(std::string& out, std::u16string_view text);

}  // namespace text
