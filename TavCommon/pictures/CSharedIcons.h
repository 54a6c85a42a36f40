// Icons of the three standard sizes from the shared message module.
#pragma once

#include "platform/gdi/icon.h"
#include "platform/win/export.h"

class TAV_EXPORT CSharedIcons {
public:
    // The size kind: 0 small, 1 medium (between small and large), any other value large.
    enum TYPES : int { SMALL_ICON = 0, MEDIUM_ICON = 1, LARGE_ICON = 2 };

    // The size of that kind, fixed when the library is loaded.
    static const SIZE& GetIconSize(TYPES type);
    // The icon with that id in the size of the kind; null when it cannot be loaded. The caller owns the icon
    // and destroys it (DestroyIcon).
    static HICON LoadIconW(ULONG id, TYPES type);
};

namespace common {
// The medium size between a large and a small one.
inline SIZE get_MediumIconSize(const SIZE& large, const SIZE& small) {
    return SIZE{(large.cx + small.cx) / 2, (large.cy + small.cy) / 2};
}
}  // namespace common
