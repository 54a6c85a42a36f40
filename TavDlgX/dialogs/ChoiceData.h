// Drop-down lists whose entries carry their values as item data: read and selected by that data.
#pragma once

#include <optional>

#include "platform/win/types.h"

class wxChoice;

// The list behind the handle; null for another kind of window.
wxChoice* choice_Of(HWND window);
// The item data of the selected entry; none without a selection.
std::optional<long> selected_Data(wxChoice* choice);
// Selects the entry whose item data is `data`; false when there is none.
bool select_Data(wxChoice* choice, long data);
