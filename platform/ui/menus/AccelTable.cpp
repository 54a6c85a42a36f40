/*
 * Looks keys up in a list of entries in both directions, from a pressed key to its command and
 * from a command to the first key listed for it, and converts entries to wx accelerators. The
 * first match wins in each search, so the order of the entries decides which key a menu item shows
 * and which ones are left to the frame's table.
 */
#include "platform/ui/menus/AccelTable.h"

#include <set>

#include "platform/ui/Keys.h"
#include "platform/ui/WxIds.h"
#include "platform/ui/menus/Menus.h"
#include "platform/ui/messages.h"

namespace ui {

namespace {

// The commands of the menu's items, its sub-menus' included.
void collect_Commands(HMENU menu, std::set<UINT>& out) {
    const int count = GetMenuItemCount(menu);
    for (int pos = 0; pos < count; ++pos) {
        if (HMENU sub = GetSubMenu(menu, pos)) {
            collect_Commands(sub, out);
        } else if (UINT id = GetMenuItemID(menu, pos); id != 0 && id != static_cast<UINT>(-1)) {
            out.insert(id);
        }
    }
}

}  // namespace

std::optional<AccelTable> AccelTable::load(HMODULE module, UINT id) {
    const res::AccelTableData* table = res::find_Accelerators(module, id);
    if (!table) return std::nullopt;
    return AccelTable(table->keys);
}

UINT AccelTable::translate(const KeyMsg& key) const {
    if (key.vk == 0 || (key.message != WM_KEYDOWN && key.message != WM_SYSKEYDOWN)) return 0;
    for (const Accel& entry : entries_) {
        // Modifiers must match exactly: an entry for Ctrl+S does not fire on Ctrl+Shift+S. Each
        // mask test is turned into a truth value, so that it compares with the key's flag and not
        // as a bit value.
        if (entry.vk == key.vk && ((entry.mods & FCONTROL) != 0) == key.ctrl &&
            ((entry.mods & FSHIFT) != 0) == key.shift && ((entry.mods & FALT) != 0) == key.alt)
            return entry.cmd;
    }
    return 0;
}

const Accel* AccelTable::key_Of(UINT command) const {
    for (const Accel& entry : entries_)
        if (entry.cmd == command) return &entry;
    return nullptr;
}

wxString AccelTable::key_Label(UINT command) const {
    const Accel* entry = key_Of(command);
    if (!entry) return wxString();
    const wxAcceleratorEntry accelerator = to_wxAccelerator(*entry);
    return accelerator.GetKeyCode() ? accelerator.ToString() : wxString();
}

wxAcceleratorTable AccelTable::frame_Keys(HMENU menu) const {
    std::set<UINT> shown;
    collect_Commands(menu, shown);
    std::vector<wxAcceleratorEntry> keys;
    for (const Accel& entry : entries_) {
        // The pointer comparison tells a command's first entry from its later ones. With Ctrl+C
        // and then Ctrl+Insert for one shown command, the first is skipped and the second goes
        // into the table.
        if (shown.count(entry.cmd) && key_Of(entry.cmd) == &entry) continue;
        wxAcceleratorEntry accelerator = to_wxAccelerator(entry);
        if (accelerator.GetKeyCode()) keys.push_back(accelerator);
    }
    return wxAcceleratorTable(static_cast<int>(keys.size()), keys.data());
}

wxAcceleratorEntry to_wxAccelerator(const Accel& entry) {
    int flags = wxACCEL_NORMAL;
    if (entry.mods & FCONTROL) flags |= wxACCEL_CTRL;
    if (entry.mods & FSHIFT) flags |= wxACCEL_SHIFT;
    if (entry.mods & FALT) flags |= wxACCEL_ALT;
    return wxAcceleratorEntry(flags, wx_KeyCode(entry.vk), WxIds::to_Wx(entry.cmd));
}

}  // namespace ui
