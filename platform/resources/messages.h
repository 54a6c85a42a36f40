// Message tables: texts by number in several languages, with the inserts of the system's message formatter
// (%1 ... %99, %1!d!, %n line end, %% and the like, %0 ends the text).
//
// A module's tables are its RT_MESSAGETABLE resources, one per language, named by the language id
// ("messagetable-1031.txt" German, "messagetable-1033.txt" English; cmake/TavMessages.cmake makes them from
// messages/<language>.txt). A table is UTF-8 text with one message a line: the decimal number, a tab, the
// text (which may hold further tabs). Empty lines and lines starting with '#' are skipped.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/win/types.h"

namespace res {

// The message `id` of the module (null: the main program) in `language`, its inserts filled from `inserts`
// (pointer-sized values, texts unless "!fmt!" says otherwise); with null inserts the text stays as written.
// The table is the language's own, else one of the same primary language. A module without a table for the
// language (or language 0, neutral) answers from its language-neutral texts, the module's string table;
// language 0 then tries the English table. Nullopt, with the last error ERROR_MR_MID_NOT_FOUND, when no
// text is found.
std::optional<std::u16string> FormatMessage(HMODULE module, DWORD id, WORD language,
                                            const DWORD_PTR* inserts);

// The inserts of one message text filled in from `inserts`; null leaves the text as it is.
std::u16string expand_Inserts(std::u16string_view message, const DWORD_PTR* inserts);

}  // namespace res
