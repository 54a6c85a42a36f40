// The five languages of the program and the stored choice "BabelLanguage" (a decimal text under the user's
// product key).
#pragma once

#include <optional>
#include <string_view>

#include "platform/win/types.h"

namespace babel {

inline constexpr int kLanguageCount = 5;  // 0 German, 1 English, 2 French, 3 Danish, 4 Swedish

// The message language of an index 0-4: its primary language with the default sublanguage.
WORD message_Language(int index);
// The stored index brought into 0-4 (a stored 7 is French, -1 Swedish, a value that is no number German);
// nullopt when no value is stored.
std::optional<int> read_StoredLanguage();
bool write_StoredLanguage(int index);
// The language of the desktop's locale, as a first start takes it: the first set one of LC_ALL,
// LC_MESSAGES and LANG names it ("de_DE.UTF-8" is German); any other language, or none, is English.
int desktop_Language();
// The index of a locale name's language ("fr_CA", "sv", "da_DK@euro"); nullopt for any other.
std::optional<int> locale_Language(std::u16string_view locale);

}  // namespace babel
