// A numbered text in the user's language through the general library: a string of its resource module, or,
// since the messages library keeps its texts as message tables, the message of that number.
#pragma once

#include <string>

#include "platform/win/types.h"

namespace pixelon {

// Empty when neither the general library nor its resource module has a text of that number.
std::u16string load_LanguageText(UINT id);

}  // namespace pixelon
