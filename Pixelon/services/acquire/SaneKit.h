// The process-wide acquisition kit over SANE: the backends are loaded on first demand and the answer kept,
// the chosen device and the application name live here, and one image is read from the device into a memory
// block that holds a device-independent bitmap (header, colour table, rows bottom row first).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/types.h"

namespace pixelon::acquire {

// True when the backends could be loaded (sane_init succeeded); asked once until unload.
bool is_Available();
// A device as the backends list it: its name and a line for the person choosing.
struct Source {
    std::string name;
    std::string label;
};
// The devices the backends find now; empty when there is none or the backends cannot be loaded.
std::vector<Source> list_Sources();
// Makes the named device the one acquire uses; false when the backends cannot be loaded or the name is empty.
bool set_Source(std::string name);
// The chosen device, or the one acquire would use when none was chosen; empty when there is none.
std::string get_SourceName();
// Kept for the devices, cut to 32 bytes.
void set_AppName(std::string name);
std::string get_AppName();
// Asked to keep the owner window disabled while a device is open.
void set_DisableParent(bool disable);
// Reads one image from the device; canceled is asked between reads and stops the scan when it says true (the
// rest of the frame is still read, for a bounded time, and dropped). A stopped scan waits a bounded time for
// the backend's threads to settle before the device is cancelled.
// Empty when there is no device, the scan failed or was cancelled.
std::vector<BYTE> acquire_Dib(HWND owner, const std::function<bool()>& canceled);
// Unloads the backends; the next use loads them again (for a changed configuration).
void unload();

}  // namespace pixelon::acquire
