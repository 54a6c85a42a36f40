// The sex choice of the person dialogs: an image combo box with three entries whose item data is the sex
// (0 unknown, 1 male, 2 female), each with its text and its image of the sex strip.
#pragma once

#include <string>

#include "platform/win/types.h"

class wxBitmapComboBox;

// The text of the entry (0 to 2), looked up once per process.
const std::u16string& sex_EntryText(std::size_t entry);
// Fills the list with the three entries in their order, unknown first.
void fill_SexList(wxBitmapComboBox* list);
