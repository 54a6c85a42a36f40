// The update helper of the base library TavBase: found by the class code
// "cGLD" through the general library's class registry once TavBase's "RegTavBase" ran. Only the slots the
// internet page calls are named; the others are the helper's own.
#pragma once

#include "platform/win/types.h"

namespace opt {

inline constexpr DWORD kUpdateHelperCode = 0x444C4763;  // "cGLD" in memory order

struct IUpdateHelper {
    virtual void reserved_0() = 0;
    // Called once when the internet page goes.
    virtual void end_Use() = 0;
    virtual void reserved_2() = 0;
    // Searches for a newer version and downloads it; true when one was downloaded.
    virtual bool search_Now() = 0;
    // Whether updates are searched for automatically.
    virtual bool is_AutoUpdate() = 0;
    // The downloaded installation file (null when there is none).
    virtual const char16_t* get_InstallerPath(HWND page) = 0;
};

}  // namespace opt
