// One open range of the progress pane: its bar, its caption and the estimate of the time left, three child
// windows of the pane that go with the range's last reference. The estimate itself needs no window.
#pragma once

#include <memory>
#include <string>

#include "platform/com/ComObject.h"
#include "platform/win/types.h"

class wxFont;
class wxGauge;
class wxStaticText;
class wxWindow;

// The time left as a range's time text shows it: tenths of the unit, the unit a text number (4578
// seconds, 4579 minutes, 4580 hours); unit 0 while nothing can be estimated.
struct RemainingTime {
    ULONG tenths = 0;
    UINT unit = 0;
    bool operator==(const RemainingTime&) const = default;
};

// The end is estimated from the rate so far: start + (maximum - minimum) * elapsed / (position - minimum).
// Clock values in milliseconds. A position beyond the maximum puts the end before now: nothing is left.
RemainingTime estimate_Remaining(DWORD start, DWORD now, LONG minimum, LONG maximum, LONG position);
// "12.5 [s]" with the unit's translated text, "??" without an estimate.
std::u16string format_Remaining(const RemainingTime& time);

struct IProgressBarRange : IUnknown {
    TAV_INTERFACE(IProgressBarRange, IUnknown, "1C151ECB-2B22-4A93-85ED-B3E7B84AFE2D")
    // Makes the three windows inside `parent`; a maximum equal to the minimum is raised by one. E_FAIL when
    // a window could not be made.
    virtual HRESULT create(wxWindow* parent, const wxFont& font, LONG minimum, LONG maximum,
                           const char16_t* caption) = 0;
    // Moves the bar and updates the time text.
    virtual HRESULT set_Pos(LONG position) = 0;
    virtual wxGauge* get_Bar() = 0;
    virtual wxStaticText* get_Caption() = 0;
    virtual wxStaticText* get_Time() = 0;
    virtual HRESULT update_Time() = 0;
    // The process clock when the range was made (milliseconds).
    virtual DWORD get_Created() = 0;
};

class CProgressBarRange final : public com::ComObject<IProgressBarRange> {
public:
    CProgressBarRange();
    ~CProgressBarRange() override;

    HRESULT create(wxWindow* parent, const wxFont& font, LONG minimum, LONG maximum,
                   const char16_t* caption) override;
    HRESULT set_Pos(LONG position) override;
    wxGauge* get_Bar() override;
    wxStaticText* get_Caption() override;
    wxStaticText* get_Time() override;
    HRESULT update_Time() override;
    DWORD get_Created() override { return created_; }

    LONG get_Minimum() const { return minimum_; }
    LONG get_Maximum() const { return maximum_; }
    LONG get_Position() const { return position_; }

private:
    struct Windows;
    std::unique_ptr<Windows> windows_;
    DWORD created_ = 0;
    LONG minimum_ = 0;
    LONG maximum_ = 0;
    LONG position_ = 0;
};
