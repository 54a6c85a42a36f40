// What fills the drop-down of the undo (57643) and redo (57644) buttons: the active document, with one item
// per entry of its history, each with the next id of its history range.
#pragma once

#include "platform/win/types.h"

namespace quivet {

class HistoryMenuSource {
public:
    // Empties the popup and adds the entries of the button's history; the number of items added.
    virtual int fill_HistoryMenu(UINT button, HMENU popup) = 0;

protected:
    ~HistoryMenuSource() = default;
};

}  // namespace quivet
