// The control behind a window handle as the wx class the code expects. A dialog's template and its code can
// drift apart (a check box that became a radio button); the lookup says so in the log instead of leaving the
// control untouched without a word.
//
//     if (auto* box = ui::control_Of<wxCheckBox>(GetDlgItem(kShowAll))) box->SetValue(true);
#pragma once

#include <typeinfo>

#include "platform/log/source_location.h"
#include "platform/ui/Hwnd.h"

namespace ui {

// Logs at ERROR under "com.morav.ui" that the window is no `wanted`, named after the calling function.
void log_ControlMismatch(wxWindow* found, const std::type_info& wanted, const tavlog::SourceLocation& where);

// The window's control as T, or null: null without a word when the handle names no live window, null and a
// logged mismatch when the window is of another class.
template <class T>
T* control_Of(HWND window, const tavlog::SourceLocation& where = tavlog::SourceLocation::current()) {
    wxWindow* found = window_Of(window);
    if (!found) return nullptr;
    if (auto* control = dynamic_cast<T*>(found)) return control;
    log_ControlMismatch(found, typeid(T), where);
    return nullptr;
}

}  // namespace ui
