// The five languages of the program and the stored choice "BabelLanguage" (a decimal text under the user's
// product key).
#pragma once

#include <optional>

#include "platform/win/types.h"

namespace babel {

inline constexpr int kLanguageCount = 5;  // 0 German, 1 English, 2 French, 3 Danish, 4 Swedish

// The message language of an index 0-4: its primary language with the default sublanguage.
WORD message_Language(int index);
// The stored index brought into 0-4 (a stored 7 is French, -1 Swedish); nullopt when the value is missing
// or is no number.
std::optional<int> read_StoredLanguage();
bool write_StoredLanguage(int index);

}  // namespace babel
