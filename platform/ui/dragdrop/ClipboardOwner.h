// Changes of the desktop clipboard's owner, as the display reports them. A program that asks the clipboard
// for a format on every idle turn (to enable Paste) would otherwise wait for the owner's answer each time.
#pragma once

#include <optional>

namespace ui {

// A count that changes whenever another program or this one takes the clipboard; nullopt when the display
// does not report such changes, so that every question must go to the clipboard. On the UI thread.
std::optional<unsigned> clipboard_OwnerGeneration();

}  // namespace ui
