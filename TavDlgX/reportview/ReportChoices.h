// The choice lists of the report views (each entry carries its value as item data) and the page dialog.
#pragma once

#include <optional>
#include <span>

#include "TavDlgX/dialogs/ChoiceData.h"
#include "platform/win/types.h"

namespace tavdlgx {

struct ChoiceEntry {
    UINT text;
    long data;
};

// "Listentyp": the report modes.
inline constexpr ChoiceEntry kListTypeTexts[] = {{4523, 0}, {4524, 1}, {4525, 2},
                                                 {4526, 3}, {4527, 4}, {4528, 5}};
// "Ausgabeformat": the person line formats.
inline constexpr ChoiceEntry kFormatTexts[] = {{4508, 0}, {4509, 1}, {4510, 2}, {4498, 3}};

// Fills the list with the translated texts and selects the entry at `selected`.
void fill_Choice(HWND window, std::span<const ChoiceEntry> entries, int selected);

// The page dialog (template 8829, "Seite wechseln"): the page number the user entered, none when cancelled.
std::optional<LONG> ask_PageNumber(HWND owner, LONG page, LONG count);

}  // namespace tavdlgx
