// The desktop's metrics, colours and GUI font asked live from wx. wx answers only on the UI thread while the
// toolkit runs; elsewhere gdi keeps its fixed values.
#include "platform/ui/paint/SystemTheme.h"

#include <wx/app.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/settings.h>
#include <wx/thread.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/gdi/metrics.h"
#include "platform/gdi/system_theme.h"
#include "platform/text/text.h"

namespace {

struct MetricOf {
    int index;
    wxSystemMetric metric;
};

// An index without a row here is not asked of wx, and gdi's fixed value stands.
constexpr std::array kMetrics{
    MetricOf{SM_CXSCREEN, wxSYS_SCREEN_X},    MetricOf{SM_CYSCREEN, wxSYS_SCREEN_Y},
    MetricOf{SM_CXVSCROLL, wxSYS_VSCROLL_X},  MetricOf{SM_CYHSCROLL, wxSYS_HSCROLL_Y},
    MetricOf{SM_CXICON, wxSYS_ICON_X},        MetricOf{SM_CYICON, wxSYS_ICON_Y},
    MetricOf{SM_CXEDGE, wxSYS_EDGE_X},        MetricOf{SM_CYEDGE, wxSYS_EDGE_Y},
    MetricOf{SM_CXSMICON, wxSYS_SMALLICON_X}, MetricOf{SM_CYSMICON, wxSYS_SMALLICON_Y},
    MetricOf{SM_CXDRAG, wxSYS_DRAG_X},        MetricOf{SM_CYDRAG, wxSYS_DRAG_Y}};

// wxTheApp is null while no application object exists, and wx's GUI calls belong to the main
// thread.
bool can_Ask() {
    return wxTheApp && wxThread::IsMain();
}

// Keeps no values of its own: each call asks wx again, so a changed desktop setting shows in the
// next answer. An empty optional means wx has none.
class CWxSystemTheme final : public gdi::ISystemTheme {
public:
    std::optional<int> metric(int index) override {
        auto found = std::find_if(kMetrics.begin(), kMetrics.end(),
                                  [&](const MetricOf& m) { return m.index == index; });
        if (found == kMetrics.end() || !can_Ask()) return std::nullopt;
        const int value = wxSystemSettings::GetMetric(found->metric);
        // wx gives -1 for a metric the platform lacks; zero is treated as no answer too.
        return value > 0 ? std::optional<int>(value) : std::nullopt;
    }

    std::optional<COLORREF> color(int index) override {
        // wx numbers its system colours as Win32 does.
        if (index < 0 || index >= wxSYS_COLOUR_MAX || !can_Ask()) return std::nullopt;
        const wxColour colour = wxSystemSettings::GetColour(static_cast<wxSystemColour>(index));
        if (!colour.IsOk()) return std::nullopt;
        // A COLORREF has red in its lowest byte: red 240, green 240, blue 200 becomes 0xC8F0F0.
        return static_cast<COLORREF>(colour.Red() | (colour.Green() << 8) | (colour.Blue() << 16));
    }

    std::optional<LOGFONTW> gui_Font() override {
        if (!can_Ask()) return std::nullopt;
        const wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
        if (!font.IsOk()) return std::nullopt;
        // The height below is rounded to the nearest pixel: 20 points at 96 dpi are 26.67, stored
        // as -27, and 10 points are 13.33, stored as -13.
        const int dpi = wxGetDisplayPPI().y > 0 ? wxGetDisplayPPI().y : 96;
        LOGFONTW out{};
        // A negative height: the em, as the font's point size gives it at the display's resolution.
        out.lfHeight = -static_cast<LONG>(font.GetFractionalPointSize() * dpi / 72.0 + 0.5);
        out.lfWeight = font.GetNumericWeight();
        out.lfItalic = font.GetStyle() != wxFONTSTYLE_NORMAL;
        out.lfPitchAndFamily = (font.IsFixedWidth() ? FIXED_PITCH : VARIABLE_PITCH) | FF_SWISS;
        const std::u16string face = text::from_Utf8(font.GetFaceName().utf8_string());
        // A long name is cut one short of the array, so the zeroed last element still ends the
        // string.
        std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1),
                    std::begin(out.lfFaceName));
        return out;
    }
};

// gdi is given this object's address, so it has static lifetime.
CWxSystemTheme g_theme;

}  // namespace

namespace ui {

void install_SystemTheme() {
    gdi::set_SystemTheme(&g_theme);
}

void remove_SystemTheme() {
    // Leaves a theme that somebody else has installed since in place.
    if (gdi::get_SystemTheme() == &g_theme) gdi::set_SystemTheme(nullptr);
}

}  // namespace ui
