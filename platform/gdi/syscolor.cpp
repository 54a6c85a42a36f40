// System colours and their shared brushes.
#include "platform/gdi/syscolor.h"

#include <array>

#include "platform/gdi/internal.h"

using namespace gdi::detail;

namespace {

struct SysColor {
    int index;
    COLORREF color;
};

constexpr std::array kColors{SysColor{COLOR_WINDOW, 0xFFFFFF}, SysColor{COLOR_WINDOWTEXT, 0x000000},
                             SysColor{COLOR_3DLIGHT, 0xE3E3E3}};

const SysColor* find_Color(int index) {
    for (const auto& c : kColors)
        if (c.index == index) return &c;
    return nullptr;
}

// The brush of a served colour, made on first use and kept alive here, so its handle stays its own. A caller
// that deletes it anyway only makes the next call register it again. (The brushes are not marked as stock
// objects: metafiles record those by their stock index.)
HBRUSH brush_Of(std::size_t slot) {
    static std::array<ObjectPtr, kColors.size()> brushes;
    ObjectPtr& brush = brushes[slot];
    if (!brush) {
        auto b = std::make_shared<Brush>();
        b->style = BS_SOLID;
        b->color = kColors[slot].color;
        brush = b;
    }
    if (find_Object(brush.get()) != brush) register_Object(brush);
    return static_cast<HBRUSH>(static_cast<void*>(brush.get()));
}

}  // namespace

DWORD GetSysColor(int index) {
    const SysColor* c = find_Color(index);
    return c ? c->color : 0;
}

HBRUSH GetSysColorBrush(int index) {
    for (std::size_t i = 0; i < kColors.size(); ++i)
        if (kColors[i].index == index) return brush_Of(i);
    return nullptr;
}
