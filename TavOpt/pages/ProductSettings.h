// The product's settings: REG_SZ values under the current user's "Software\Velmor Morav\Ostrelle" (the key is
// made when missing). Flags are "1" and "0" and read true when the text begins with "1"; numbers are decimal
// text. A read of an absent value (or of a number that does not parse) answers false and leaves the
// caller's value as it was.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace opt {

bool get_BoolSetting(const char16_t* name, bool& flag);
bool put_BoolSetting(const char16_t* name, bool flag);
bool get_IntSetting(const char16_t* name, int& number);
bool put_IntSetting(const char16_t* name, int number);
bool get_TextSetting(const char16_t* name, std::u16string& text);
bool put_TextSetting(const char16_t* name, const std::u16string& text);

}  // namespace opt
