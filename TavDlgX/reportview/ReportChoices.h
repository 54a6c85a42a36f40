// The choice lists of the report views (each entry carries its value as item data) and the page dialog.
#pragma once

#include <optional>
#include <span>

#include "platform/win/types.h"

class wxChoice;

namespace tavdlgx {

struct ChoiceEntry {
    UINT text;
    long data;
};

// "Listentyp": the report modes.
inline constexpr ChoiceEntry kListTypeTexts[] = {{4523, 0}, {4524, 1}, {4525, 2}, {4526, 3}, {4527, 4}, {4528, 5}};
// "Ausgabeformat": the person line formats.
inline constexpr ChoiceEntry kFormatTexts[] = {{4508, 0}, {4509, 1}, {4510, 2}, {4498, 3}};

wxChoice* choice_Of(HWND window);
// Fills the list with the translated texts and selects the entry at `selected`.
void fill_Choice(HWND window, std::span<const ChoiceEntry> entries, int selected);
// The item data of the selected entry; none without a selection.
std::optional<long> selected_Data(wxChoice* choice);
// Selects the entry with the item data; false when there is none.
bool select_Data(wxChoice* choice, long data);

// The page dialog (template 8829, "Seite wechseln"): the page number the user entered, none when cancelled.
std::optional<LONG> ask_PageNumber(HWND owner, LONG page, LONG count);

}  // namespace tavdlgx
