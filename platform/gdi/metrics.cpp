/*
 * Answers system metric queries and supplies the default GUI font, asking an installed theme first
 * and falling back to built-in values. The theme is one process-wide atomic pointer that is stored
 * and read here but not freed, so whoever installs it must keep it alive while calls may still use
 * it.
 */
#include "platform/gdi/metrics.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>

#include "platform/gdi/system_theme.h"

namespace {

struct Metric {
    int index;
    int value;
};

constexpr std::array kMetrics{Metric{SM_CXSCREEN, 1280}, Metric{SM_CYSCREEN, 1024}, Metric{SM_CXVSCROLL, 17},
                              Metric{SM_CYHSCROLL, 17},  Metric{SM_CXICON, 32},     Metric{SM_CYICON, 32},
                              Metric{SM_CXEDGE, 2},      Metric{SM_CYEDGE, 2},      Metric{SM_CXSMICON, 16},
                              Metric{SM_CYSMICON, 16},   Metric{SM_CXDRAG, 4},      Metric{SM_CYDRAG, 4}};

std::atomic<gdi::ISystemTheme*> g_theme{nullptr};

}  // namespace

namespace gdi {

void set_SystemTheme(ISystemTheme* theme) {
    g_theme.store(theme);
}

ISystemTheme* get_SystemTheme() {
    return g_theme.load();
}

LOGFONTW get_GuiFont() {
    if (ISystemTheme* theme = get_SystemTheme())
        if (auto font = theme->gui_Font()) return *font;
    LOGFONTW font{};
    font.lfHeight = -11;
    font.lfWeight = FW_NORMAL;
    font.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::u16string_view face = u"MS Shell Dlg";
    // The struct was zeroed above, so the 12 characters copied leave a terminator behind them.
    std::copy(face.begin(), face.end(), std::begin(font.lfFaceName));
    return font;
}

}  // namespace gdi

// The table decides which indices exist: one missing from it gives 0 without asking the theme. A
// theme value of zero or less counts as no answer.
int GetSystemMetrics(int index) {
    const auto fixed =
        std::find_if(kMetrics.begin(), kMetrics.end(), [&](const Metric& m) { return m.index == index; });
    if (fixed == kMetrics.end()) return 0;
    if (gdi::ISystemTheme* theme = gdi::get_SystemTheme())
        if (auto value = theme->metric(index); value && *value > 0) return *value;
    return fixed->value;
}
