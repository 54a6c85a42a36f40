// The entries of a document's undo and redo drop-down lists by command id: each entry added to a popup gets
// the next free id of the document's range, so the command of that id runs the entry.
#pragma once

#include <map>

#include "model/ICommandItem.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Commands.h"
#include "platform/win/types.h"

namespace quivet {

class CHistoryMenuMap {
public:
    // The ids first up to below limit; the map is emptied.
    void set_Range(UINT first, UINT limit);
    // The ids are handed out from the first again; the map is emptied.
    void reset();
    // Appends an item with the entry's text and the next free id to the popup; false when the range is used
    // up or the entry has no text.
    bool add_Entry(HMENU popup, ICommandItem* entry);
    // Runs the entry of the id; false for an id without entry.
    bool execute(UINT id);
    // Enabled while the entry's state has bits 0 and 1, checked with bit 2; an id without entry is disabled.
    void update(ui::CmdUI& state);

    UINT get_First() const { return first_; }
    UINT get_Limit() const { return limit_; }
    UINT get_Next() const { return next_; }

private:
    UINT first_ = 0;
    UINT limit_ = 0;
    UINT next_ = 0;
    std::map<UINT, ComPtr<ICommandItem>> entries_;
};

}  // namespace quivet
