// System colours and their shared brushes.
#include "platform/gdi/syscolor.h"

#include <array>
#include <mutex>

#include "platform/gdi/internal.h"
#include "platform/gdi/system_theme.h"

using namespace gdi::detail;

namespace {

struct SysColor {
    int index;
    COLORREF color;
};

constexpr std::array kColors{SysColor{COLOR_MENU, 0xF0F0F0},          SysColor{COLOR_WINDOW, 0xFFFFFF},
                             SysColor{COLOR_MENUTEXT, 0x000000},      SysColor{COLOR_WINDOWTEXT, 0x000000},
                             SysColor{COLOR_APPWORKSPACE, 0xABABAB},  SysColor{COLOR_HIGHLIGHT, 0xD77800},
                             SysColor{COLOR_HIGHLIGHTTEXT, 0xFFFFFF}, SysColor{COLOR_BTNFACE, 0xF0F0F0},
                             SysColor{COLOR_BTNSHADOW, 0xA0A0A0},     SysColor{COLOR_GRAYTEXT, 0x6D6D6D},
                             SysColor{COLOR_BTNTEXT, 0x000000},       SysColor{COLOR_BTNHIGHLIGHT, 0xFFFFFF},
                             SysColor{COLOR_3DDKSHADOW, 0x696969},    SysColor{COLOR_3DLIGHT, 0xE3E3E3},
                             SysColor{COLOR_INFOTEXT, 0x000000},      SysColor{COLOR_INFOBK, 0xE1FFFF}};

// The slot of a served colour, or -1.
int slot_Of(int index) {
    for (std::size_t i = 0; i < kColors.size(); ++i)
        if (kColors[i].index == index) return static_cast<int>(i);
    return -1;
}

COLORREF color_Of(std::size_t slot) {
    if (gdi::ISystemTheme* theme = gdi::get_SystemTheme())
        if (auto color = theme->color(kColors[slot].index)) return *color & 0xFFFFFF;
    return kColors[slot].color;
}

// The brush of a served colour, made on first use and kept alive here, so its handle stays its own. A caller
// that deletes it anyway only makes the next call register it again. (The brushes are not marked as stock
// objects: metafiles record those by their stock index.)
HBRUSH brush_Of(std::size_t slot) {
    static std::mutex mutex;
    static std::array<std::shared_ptr<Brush>, kColors.size()> brushes;
    const COLORREF color = color_Of(slot);
    std::lock_guard lock(mutex);
    auto& brush = brushes[slot];
    if (!brush) {
        brush = std::make_shared<Brush>();
        brush->style = BS_SOLID;
    }
    brush->color = color;
    if (find_Object(brush.get()) != brush) register_Object(brush);
    return static_cast<HBRUSH>(static_cast<void*>(brush.get()));
}

}  // namespace

DWORD GetSysColor(int index) {
    const int slot = slot_Of(index);
    return slot < 0 ? 0 : color_Of(static_cast<std::size_t>(slot));
}

HBRUSH GetSysColorBrush(int index) {
    const int slot = slot_Of(index);
    return slot < 0 ? nullptr : brush_Of(static_cast<std::size_t>(slot));
}
