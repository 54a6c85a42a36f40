/*
 * Shows progress as a gauge with a caption and an estimate of the time left. create makes the
 * three windows and notes the starting clock; each set_Pos then moves the gauge and refreshes the
 * estimate, which assumes that the rest runs at the average speed so far. The windows are held by
 * weak references, because the parent may destroy them first.
 */
#include "TavDlgX/progress/CProgressBarRange.h"

#include <wx/gauge.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <limits>

#include "TavDlgX/app/DlgXModule.h"
#include "platform/text/text.h"
#include "platform/ui/WxText.h"
#include "platform/win/time.h"

namespace {

constexpr UINT kSeconds = 4578, kMinutes = 4579, kHours = 4580;
// Above this many tenths the next larger unit is taken.
constexpr ULONG kUnitLimit = 600;

// wx's bar counts from 0 in an int: the range is shifted to 0 and, when wider than an int, scaled down.
struct GaugeScale {
    long long minimum;
    long long divisor;
    int range;
    GaugeScale(LONG low, LONG high) : minimum(low) {
        // A reversed range counts as one step wide.
        const long long span = std::max<long long>(static_cast<long long>(high) - low, 1);
        // A span that fits an int keeps divisor 1. The full LONG range has a span of 4294967295,
        // which gives 4294967295 / 2147483647 + 1 = 3 and a range of 1431655765.
        divisor = span > INT_MAX ? span / INT_MAX + 1 : 1;
        range = static_cast<int>(span / divisor);
    }
    // Positions outside the range are clamped, so the result lies between 0 and range.
    int value(LONG position) const {
        const long long shifted =
            std::clamp<long long>(position - minimum, 0, static_cast<long long>(range) * divisor);
        return static_cast<int>(shifted / divisor);
    }
};

}  // namespace

// Example: range 0 to 100, position 25 after 10000 ms. The total is (100 * 10000 + 12) / 25 =
// 40000 ms, so 30000 ms are left, which is 300 tenths or 30.0 seconds.
RemainingTime estimate_Remaining(DWORD start, DWORD now, LONG minimum, LONG maximum, LONG position) {
    if (position <= minimum) return {};
    // A range without width is done when it moved at all.
    if (maximum <= minimum) return {0, kSeconds};
    const unsigned long long span =
        static_cast<unsigned long long>(static_cast<long long>(maximum) - minimum);
    const unsigned long long done =
        static_cast<unsigned long long>(static_cast<long long>(position) - minimum);
    // Unsigned, so a clock that wrapped between start and now still gives the time that passed.
    const unsigned long long elapsed = static_cast<DWORD>(now - start);
    // Rounded as MulDiv rounds; both factors are below 2^32.
    const unsigned long long total = (span * elapsed + done / 2) / done;
    // A position beyond the maximum makes the total smaller than the elapsed time; this gives 0
    // where the unsigned difference would wrap.
    const unsigned long long left = total > elapsed ? total - elapsed : 0;
    RemainingTime time{
        static_cast<ULONG>(std::min<unsigned long long>(left / 100, std::numeric_limits<ULONG>::max())),
        kSeconds};
    // 90 seconds are 900 tenths, which become 15 tenths of a minute, shown as 1.5. Exactly 600
    // tenths stay 60.0 seconds.
    if (time.tenths > kUnitLimit) {
        time.tenths /= 60;
        time.unit = kMinutes;
        if (time.tenths > kUnitLimit) {
            time.tenths /= 60;
            time.unit = kHours;
        }
    }
    return time;
}

std::u16string format_Remaining(const RemainingTime& time) {
    if (!time.unit) return u"??";
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", time.tenths * 0.1);
    return text::from_Utf8(number) + u" [" + load_String(time.unit) + u"]";
}

// A weak reference turns null when its window is destroyed, so the destructor and the setters can
// test it.
struct CProgressBarRange::Windows {
    wxWeakRef<wxGauge> bar;
    wxWeakRef<wxStaticText> caption;
    wxWeakRef<wxStaticText> time;
};

CProgressBarRange::CProgressBarRange() : windows_(std::make_unique<Windows>()) {}

CProgressBarRange::~CProgressBarRange() {
    for (wxWindow* window :
         {static_cast<wxWindow*>(windows_->bar.get()), static_cast<wxWindow*>(windows_->caption.get()),
          static_cast<wxWindow*>(windows_->time.get())})
        if (window) window->Destroy();
}

HRESULT CProgressBarRange::create(wxWindow* parent, const wxFont& font, LONG minimum, LONG maximum,
                                  const char16_t* caption) {
    if (!parent) return E_INVALIDARG;
    minimum_ = minimum;
    // An empty range is widened by one so that the gauge and the estimate have a width to work
    // with.
    maximum_ = maximum == minimum ? maximum + 1 : maximum;
    position_ = minimum_;
    const int height = std::max(font.IsOk() ? font.GetPixelSize().GetHeight() : 0, 1);
    const GaugeScale scale(minimum_, maximum_);
    windows_->bar = new wxGauge(parent, wxID_ANY, std::max(scale.range, 1), wxDefaultPosition,
                                wxSize(10, height * 10 / 6), wxGA_HORIZONTAL | wxGA_SMOOTH);
    const wxString text = ui::to_Wx(caption ? caption : u"");
    // Both labels start with the caption text; update_Time then replaces it in the second one.
    for (wxWeakRef<wxStaticText>* label : {&windows_->caption, &windows_->time}) {
        *label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxSize(height * 8, height),
                                  wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
        if (font.IsOk()) (*label)->SetFont(font);
    }
    // A new range is at its minimum: nothing is estimated yet.
    update_Time();
    // The time counts from here, after the windows exist, so making them does not distort the
    // speed.
    created_ = static_cast<DWORD>(win::get_Clock());
    return windows_->bar && windows_->caption && windows_->time ? S_OK : E_FAIL;
}

// The position is kept as given and clamped only for the gauge; the estimate works on the raw
// value.
HRESULT CProgressBarRange::set_Pos(LONG position) {
    position_ = position;
    if (windows_->bar) windows_->bar->SetValue(GaugeScale(minimum_, maximum_).value(position));
    return update_Time();
}

wxGauge* CProgressBarRange::get_Bar() {
    return windows_->bar.get();
}

wxStaticText* CProgressBarRange::get_Caption() {
    return windows_->caption.get();
}

wxStaticText* CProgressBarRange::get_Time() {
    return windows_->time.get();
}

HRESULT CProgressBarRange::update_Time() {
    if (!windows_->time) return E_FAIL;
    const DWORD now = static_cast<DWORD>(win::get_Clock());
    windows_->time->SetLabel(
        ui::to_Wx(format_Remaining(estimate_Remaining(created_, now, minimum_, maximum_, position_))));
    return S_OK;
}
