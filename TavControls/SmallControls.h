// The thin controls the composite controls are made of: each fixes its control's style, default size,
// font and translated texts, so that one call makes it. Create answers false when the window cannot be made
// (then nothing is left). Parents are wx windows; each object owns its window through its creator.
#pragma once

#include <wx/bitmap.h>

#include <functional>
#include <string_view>

#include "TavControls/ControlWindow.h"

class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxComboBox;
class wxSlider;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

class CTavCheckBox : public CTavWnd {
    TAV_DECLARE_DYNAMIC(CTavCheckBox)
public:
    // An auto check box (WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX) with the translated text.
    bool Create(UINT textId, wxWindow* parent, int id);
    wxCheckBox* control() const;
};

class CTavComboBoxCtrl : public CTavWnd {
    TAV_DECLARE_DYNAMIC(CTavComboBoxCtrl)
public:
    bool Create(wxWindow* parent, int id, DWORD style);
    wxComboBox* control() const;
};

// A measurement field: the value is kept in hundredths of a millimetre and shown in a unit.
class CTavEditCtrl : public CTavWnd {
    TAV_DECLARE_DYNAMIC(CTavEditCtrl)
public:
    bool Create(wxWindow* parent, int id, DWORD style);
    wxTextCtrl* control() const;
    // Shows the value in the unit with `decimals` places ("2.5 cm"), silently (no change event).
    void SetValue(int value, int decimals, int unit);
    // The text as hundredths of a millimetre, a bare number in the default unit; 0 without a number.
    int GetValue(int defaultUnit) const;
};

class CTavSliderCtrl : public CTavWnd {
    TAV_DECLARE_DYNAMIC(CTavSliderCtrl)
public:
    bool Create(wxWindow* parent, int id, DWORD style);
    wxSlider* control() const;
};

// An up-down button beside its buddy field. Like Win32's default up-down (range 100 down to 0), the up arrow
// steps by -1 and the down arrow by +1.
class CTavSpinCtrl : public CTavWnd {
    TAV_DECLARE_DYNAMIC(CTavSpinCtrl)
public:
    bool Create(wxWindow* parent, wxWindow* buddy, int id, DWORD style);
    wxSpinButton* control() const;
    wxWindow* get_Buddy() const { return buddy_; }
    // Hears each step: -1 for the up arrow, +1 for the down arrow.
    void on_Delta(std::function<void(int)> handler) { handler_ = std::move(handler); }

private:
    wxWindow* buddy_ = nullptr;
    std::function<void(int)> handler_;
};

class CTavTextLine : public CTavWnd {
    TAV_DECLARE_DYNAMIC(CTavTextLine)
public:
    bool Create(std::u16string_view text, wxWindow* parent, DWORD style);
    bool Create(wxWindow* parent, DWORD style);
    bool Create(UINT textId, wxWindow* parent, DWORD style);
    wxStaticText* control() const;
};

// An icon-only button whose tool tip names its command (the translation of its control id).
class CTavContextButton : public CTavWnd {
    TAV_DECLARE_DYNAMIC(CTavContextButton)
public:
    // The button takes the icon and destroys it.
    bool Create(HICON icon, const RECT& rect, wxWindow* parent, int id);
    // The shared icon of that id and size type (0 small, 1 medium, 2 large) at the icon's rectangle.
    bool Create(UINT iconId, int sizeType, wxWindow* parent, int id);
    wxBitmapButton* control() const;
};

// A button with an icon and a translated text, which is also its tool tip.
class CTavImageButton : public CTavWnd {
    TAV_DECLARE_DYNAMIC(CTavImageButton)
public:
    bool Create(UINT textId, HICON icon, const RECT& rect, wxWindow* parent, int id);
    // The shared icon; the button is the icon's size plus one dialog base unit each way.
    bool Create(UINT textId, UINT iconId, int sizeType, wxWindow* parent, int id);
    wxButton* control() const;
    // The rectangle Create gives a button with an icon of that size.
    static RECT rect_For(const SIZE& icon);
};
