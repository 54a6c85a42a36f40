/*
 * Links the command ids of a drop-down to its history entries. A range must be set first, because
 * the initial one is empty and add_Entry then refuses everything. Each refill starts with reset,
 * so an id is valid only until the next one.
 */
#include "Quivet/document/HistoryMenuMap.h"

#include "model/ICommandItem.h"
#include "platform/ui/menus/Menus.h"

namespace quivet {

namespace {

constexpr LONG kItem = 1, kEnabled = 2, kChecked = 4;

}  // namespace

void CHistoryMenuMap::set_Range(UINT first, UINT limit) {
    first_ = first;
    limit_ = limit;
    reset();
}

void CHistoryMenuMap::reset() {
    next_ = first_;
    entries_.clear();
}

bool CHistoryMenuMap::add_Entry(HMENU popup, ICommandItem* entry) {
    if (!entry || next_ >= limit_) return false;
    const char16_t* text = nullptr;
    if (FAILED(entry->get_Text(&text)) || !text) return false;
    // The id is taken only once the text is there, so a refused entry leaves no gap. A range of 10
    // to 12 gives 10 and 11, then false.
    const UINT id = next_++;
    entries_[id] = entry;
    return ui::AppendMenuW(popup, MF_STRING, id, text) != FALSE;
}

bool CHistoryMenuMap::execute(UINT id) {
    auto found = entries_.find(id);
    if (found == entries_.end()) return false;
    // The entry may reset this map (an undo refills the lists): it stays alive for its own call.
    ComPtr<ICommandItem> entry = found->second;
    entry->execute();
    return true;
}

void CHistoryMenuMap::update(ui::CmdUI& state) {
    auto found = entries_.find(state.id);
    if (found == entries_.end()) {
        state.Enable(false);
        return;
    }
    LONG flags = 0;
    found->second->get_State(&flags);
    // Flags of 3 enable the item, 7 also checks it, and 2 alone leaves it disabled.
    state.Enable((flags & (kItem | kEnabled)) == (kItem | kEnabled));
    state.SetCheck((flags & kChecked) ? 1 : 0);
}

}  // namespace quivet
