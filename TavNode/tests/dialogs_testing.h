// What the dialog tests share: the text, check state and enabled state of a dialog's control.
#pragma once

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <string>

#include "platform/ui/Hwnd.h"
#include "platform/ui/Window.h"

namespace nodetest {

inline wxWindow* control(const ui::Window& dialog, int id) {
    return ui::window_Of(dialog.GetDlgItem(id));
}

inline std::string text_Of(const ui::Window& dialog, int id) {
    wxWindow* window = control(dialog, id);
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) return edit->GetValue().utf8_string();
    return window ? window->GetLabel().utf8_string() : std::string();
}

inline bool checked(const ui::Window& dialog, int id) {
    wxWindow* window = control(dialog, id);
    if (auto* box = dynamic_cast<wxCheckBox*>(window)) return box->IsChecked();
    if (auto* radio = dynamic_cast<wxRadioButton*>(window)) return radio->GetValue();
    return false;
}

inline bool enabled(const ui::Window& dialog, int id) {
    wxWindow* window = control(dialog, id);
    return window && window->IsEnabled();
}

}  // namespace nodetest
