// Autocompletion of a text field from a string source: as the user types, the toolkit's drop-down offers
// the source's texts that begin with what was typed (ignoring case). The field keeps the source until it
// is destroyed or another source is attached; the source is asked again from its start at every prefix,
// so a source that changes shows its current texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/enumstring.h"
#include "platform/win/types.h"

namespace ui {

// The shell's autocompletion options. The toolkit always suggests in a drop-down; the options change
// nothing.
inline constexpr DWORD kAutoSuggest = 0x1, kAutoAppend = 0x2;

// Attaches the source to an edit field or a combo box's edit field. E_INVALIDARG for a null source or a
// window without an edit field, E_FAIL when the toolkit refuses.
HRESULT attach_AutoComplete(HWND edit, DWORD options, IEnumString* source);

// The source's texts, from its start, that begin with the prefix ignoring case, in the source's order
// (an empty prefix matches all). A failing source ends the walk with what was read.
std::vector<std::u16string> matching_Texts(IEnumString* source, std::u16string_view prefix);

}  // namespace ui
