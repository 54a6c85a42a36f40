// An edit field that shows a greyed hint (a word on what to type) while it is empty and enabled. The hint
// colour follows the window colour by offsets unless a fixed colour is set; the toolkit draws the hint as
// the field's placeholder.
#pragma once

#include <string>

#include "platform/win/types.h"

class wxTextCtrl;

// Each component of the window colour plus its offset, modulo 256 (no clamping).
DWORD hint_Colour(DWORD windowColour, signed char red, signed char green, signed char blue);

class CHintEdit {
public:
    static constexpr std::size_t kMaxHint = 128;

    CHintEdit();

    // Takes over an existing edit field and shows the hint when it is empty.
    bool subclass(HWND edit);
    void set_HintOffsets(signed char red, signed char green, signed char blue);
    void set_HintColour(DWORD colour);
    // At most 128 characters; null empties the hint.
    void set_HintText(const char16_t* text);
    void show_Hint(bool show);

    DWORD get_HintColour() const { return colour_; }
    const std::u16string& get_HintText() const { return hint_; }
    bool is_Shown() const { return show_; }
    // The hint as the field shows it now: empty while it has text or is disabled.
    std::u16string shown_Hint() const;

    // What the field's messages do: a changed text, a changed colour scheme.
    void on_Change();
    void on_SettingChange();

private:
    void draw_Hint();
    wxTextCtrl* edit() const;

    HWND edit_ = nullptr;
    DWORD colour_ = 0;
    std::u16string hint_;
    bool show_ = true;
    bool followWindow_ = true;
    signed char red_ = -64, green_ = -64, blue_ = -64;
};
