// What distinguishes the modal host dialogs: template, hosting control, hosted kind, caption text, first
// size and whether the size is kept.
#pragma once

#include "platform/win/types.h"

struct HostSpec {
    UINT templateId;
    int hostId;
    int kind;
    UINT captionId;
    const char16_t* classKey;
    bool resizable;
    bool cancel;
    bool storeSize;
    int widthPercent, heightPercent;  // 0: no first size of its own
};

inline constexpr HostSpec kFontHost{8797, 8417, 29, 8797, u"EditFontDlg", false, true, false, 0, 0};
inline constexpr HostSpec kLayoutHost{8853, 8484, 46, 8853, u"EditLayoutDlg", true, true, false, 0, 0};
inline constexpr HostSpec kInfoHost{8849, 8470, 32, 8849, u"PersonInfoDlg", true, false, true, 95, 60};
inline constexpr HostSpec kPersonDataHost{8873, 8547, 27, 8873, u"PersonOptDlg", true, true, true, 60, 60};
// The family variant has a class key of its own so that its stored size is its own.
inline constexpr HostSpec kFamilyDataHost{8873, 8547, 28, 8873, u"PersonOptDlg2", true, true, true, 60, 60};
