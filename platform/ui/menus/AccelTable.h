// Accelerator tables: keys that turn into commands. Dialogs translate their keys through the table; a
// frame's menu items show each command's first key, and the keys no item shows go into the frame's
// wxAcceleratorTable.
#pragma once

#include <wx/accel.h>
#include <wx/string.h>

#include <optional>
#include <span>
#include <vector>

#include "platform/resources/menus.h"
#include "platform/win/types.h"

namespace ui {

struct KeyMsg;

using Accel = res::AccelEntry;
using ::FALT;
using ::FCONTROL;
using ::FSHIFT;
using ::FVIRTKEY;

class AccelTable {
public:
    AccelTable() = default;
    explicit AccelTable(std::span<const Accel> entries) : entries_(entries.begin(), entries.end()) {}
    // The module's table with that id; nullopt with the last error of res::find_Accelerators.
    static std::optional<AccelTable> load(HMODULE module, UINT id);

    const std::vector<Accel>& entries() const { return entries_; }
    // The command of a key down with exactly these modifiers, or 0.
    UINT translate(const KeyMsg& key) const;
    // The key a menu item of the command shows (its first entry), or null.
    const Accel* key_Of(UINT command) const;
    // The key as wx writes it after a label's tab ("Ctrl+N"); empty when the command has none.
    wxString key_Label(UINT command) const;
    // The entries that no item of the menu (or its sub-menus) shows, for a frame's wxAcceleratorTable.
    wxAcceleratorTable frame_Keys(HMENU menu) const;

private:
    std::vector<Accel> entries_;
};

// The wx accelerator of an entry; wx's key code 0 when the key has none.
wxAcceleratorEntry to_wxAccelerator(const Accel& entry);

}  // namespace ui
