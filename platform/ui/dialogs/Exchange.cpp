/*
 * Copies values between a dialog's controls and the caller's variables, in the direction save_
 * sets for the whole run. The methods get their control through control(), which answers null once
 * failed_ is set, so after the first failure later calls change neither controls nor variables.
 * fail() sets that flag, shows the message and moves the focus to the field. range() belongs after
 * number() for the same id, since it checks the value already read.
 */
#include "platform/ui/dialogs/Exchange.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/ctrlsub.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/resources/ui_texts.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WxText.h"

namespace ui {

namespace {

wxString read_Text(wxWindow* window) {
    // A spin field gives its text rather than its number, so number() judges what stands in the
    // field.
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(window)) return spin->GetTextValue();
    if (auto* combo = dynamic_cast<wxComboBox*>(window)) return combo->GetValue();
    if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) return edit->GetValue();
    return window->GetLabel();
}

void write_Text(wxWindow* window, const wxString& text) {
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(window)) {
        long value = 0;
        // Text that is no whole number leaves the spin field as it was.
        if (text.ToLong(&value)) spin->SetValue(static_cast<int>(value));
    } else if (auto* combo = dynamic_cast<wxComboBox*>(window)) {
        // ChangeValue sends no text event, unlike SetValue, so loading does not set off the
        // dialog's change handlers.
        combo->ChangeValue(text);
    } else if (auto* edit = dynamic_cast<wxTextCtrl*>(window)) {
        edit->ChangeValue(text);
    } else {
        window->SetLabel(text);
    }
}

}  // namespace

wxWindow* Exchange::control(int id) {
    if (failed_) return nullptr;
    wxWindow* window = window_Of(GetDlgItem(dialog_, id));
    if (!window) {
        // Fails without a message; callers only have to return on null.
        failed_ = true;
    }
    return window;
}

void Exchange::fail(wxWindow* field, std::u16string_view message) {
    failed_ = true;
    MessageBoxW(dialog_, message, u"", MB_OK | MB_ICONEXCLAMATION);
    // Set after the message box has closed, since the box holds the focus while it is open.
    field->SetFocus();
    if (auto* edit = dynamic_cast<wxTextCtrl*>(field)) edit->SelectAll();
}

void Exchange::range(int id, long long value, long long low, long long high) {
    // Both bounds are allowed: for 1..10, 10 passes and 11 fails. Nothing is checked while
    // loading.
    if (!save_ || failed_ || (value >= low && value <= high)) return;
    wxWindow* window = control(id);
    if (!window) return;
    const std::u16string lowest = text::from_Utf8(std::to_string(low));
    const std::u16string highest = text::from_Utf8(std::to_string(high));
    // The inserts are bare pointers into lowest and highest, so both strings must live until
    // ui_Text has returned.
    const DWORD_PTR inserts[] = {reinterpret_cast<DWORD_PTR>(lowest.c_str()),
                                 reinterpret_cast<DWORD_PTR>(highest.c_str())};
    fail(window, res::ui_Text(res::UiText::WholeNumberBetween, inserts));
}

void Exchange::text(int id, std::u16string& value) {
    wxWindow* window = control(id);
    if (!window) return;
    if (save_) {
        value = from_Wx(read_Text(window));
    } else {
        write_Text(window, to_Wx(value));
    }
}

void Exchange::number(int id, int& value) {
    wxWindow* window = control(id);
    if (!window) return;
    if (!save_) {
        write_Text(window, wxString::Format("%d", value));
        return;
    }
    const std::string text = read_Text(window).Trim().Trim(false).utf8_string();
    char* end = nullptr;
    errno = 0;
    const long read = std::strtol(text.c_str(), &end, 10);
    // Text left over after the digits ("12a") fails, as does a value outside long. The INT32
    // bounds matter where long has 64 bits: 3000000000 fits there but not in an int. On failure
    // value stays unchanged.
    if (text.empty() || *end != '\0' || errno == ERANGE || read < INT32_MIN || read > INT32_MAX) {
        fail(window, res::ui_Text(res::UiText::WholeNumber));
        return;
    }
    value = static_cast<int>(read);
}

void Exchange::number(int id, double& value) {
    wxWindow* window = control(id);
    if (!window) return;
    if (!save_) {
        write_Text(window, wxString::FromCDouble(value));
        return;
    }
    wxString text = read_Text(window).Trim().Trim(false);
    double read = 0;
    // A decimal comma counts as the point.
    text.Replace(",", ".");
    // "1,5" has become "1.5" and parses in any locale; "1,234.5" has become "1.234.5" and fails.
    // The finite test turns away infinities and NaN, which the parser may accept.
    if (text.empty() || !text.ToCDouble(&read) || !std::isfinite(read)) {
        fail(window, res::ui_Text(res::UiText::Number));
        return;
    }
    value = read;
}

void Exchange::number(int id, unsigned& value) {
    wxWindow* window = control(id);
    if (!window) return;
    if (!save_) {
        write_Text(window, wxString::Format("%u", value));
        return;
    }
    const std::string text = read_Text(window).Trim().Trim(false).utf8_string();
    unsigned read = 0;
    // For an unsigned, from_chars takes no sign, reports overflow as an error and stops at the
    // first other character, so "-1", "+1", "5000000000" and "7x" all fail.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        fail(window, res::ui_Text(res::UiText::PositiveWholeNumber));
        return;
    }
    value = read;
}

void Exchange::number(int id, float& value) {
    wxWindow* window = control(id);
    if (!window) return;
    if (!save_) {
        char buffer[64];
        // Formats the float itself: 0.1f gives "0.1", where going through a double would show the
        // extra digits of its nearest float.
        const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
        write_Text(window, wxString::FromUTF8(buffer, static_cast<size_t>(written.ptr - buffer)));
        return;
    }
    double read = value;
    // Reuses the double's parsing and message. A failure there leaves read at the old value, so
    // failed_ has to be tested before going on.
    number(id, read);
    if (failed_) return;
    // 1e39 is a finite double but too large for a float.
    if (read < -FLT_MAX || read > FLT_MAX) {
        fail(window, res::ui_Text(res::UiText::Number));
        return;
    }
    value = static_cast<float>(read);
}

void Exchange::check(int id, int& value) {
    auto* box = dynamic_cast<wxCheckBox*>(control(id));
    if (!box) return;
    if (save_) {
        switch (box->Get3StateValue()) {
            case wxCHK_CHECKED:
                value = 1;
                break;
            case wxCHK_UNDETERMINED:
                value = 2;
                break;
            default:
                value = 0;
        }
    } else if (value == 2 && box->Is3State()) {
        // A two-state box cannot show this state; there a 2 goes to the branch below and ticks the
        // box.
        box->Set3StateValue(wxCHK_UNDETERMINED);
    } else {
        box->SetValue(value != 0);
    }
}

void Exchange::radio(int id, int& index) {
    wxWindow* first = control(id);
    if (!first) return;
    // The group: the first button and the radio buttons after it up to the next group start.
    std::vector<wxRadioButton*> group;
    bool inside = false;
    for (wxWindow* sibling : first->GetParent()->GetChildren()) {
        if (sibling == first) inside = true;
        if (!inside) continue;
        auto* button = dynamic_cast<wxRadioButton*>(sibling);
        // The first button may carry wxRB_GROUP itself, so the flag ends the group only once
        // something is in it. A sibling that is no radio button ends it too. With A (group), B, C
        // (group), starting at A collects A and B.
        if (!button || (!group.empty() && (button->GetWindowStyleFlag() & wxRB_GROUP))) break;
        group.push_back(button);
    }
    if (save_) {
        index = -1;
        for (std::size_t i = 0; i < group.size(); ++i)
            if (group[i]->GetValue()) index = static_cast<int>(i);
        return;
    }
    for (std::size_t i = 0; i < group.size(); ++i)
        group[i]->SetValue(static_cast<int>(i) == index);
}

void Exchange::index(int id, int& value) {
    // wxItemContainer is a base that choices, combo boxes and list boxes share beside wxWindow, so
    // one cast serves them all.
    auto* list = dynamic_cast<wxItemContainer*>(control(id));
    if (!list) return;
    if (save_) {
        value = list->GetSelection();
        return;
    }
    // The sign is tested before the cast, which would turn -1 into a huge count. An index past the
    // end clears the selection.
    if (value >= 0 && static_cast<unsigned>(value) < list->GetCount()) {
        list->SetSelection(value);
    } else {
        list->SetSelection(wxNOT_FOUND);
    }
}

void Exchange::slider(int id, int& position) {
    auto* slider = dynamic_cast<wxSlider*>(control(id));
    if (!slider) return;
    if (save_) {
        position = slider->GetValue();
    } else {
        slider->SetValue(position);
    }
}

}  // namespace ui
