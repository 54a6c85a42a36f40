// Builds a template into a shown top-level dialog for a test, and destroys it at the end of the scope.
#pragma once

#include <wx/dialog.h>
#include <wx/settings.h>
#include <wx/utils.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/registry/registry.h"
#include "platform/text/text.h"
#include "platform/ui/Hwnd.h"
#include "platform/ui/dialogs/DialogBuilder.h"
#include "platform/ui/dialogs/tests/fixtures/templates.h"
#include "platform/ui/testing/testing.h"

namespace dialogs_test {

// The dialog font at a scale: the GUI font, as dialogs use it.
inline wxFont dialog_Font(double scale = 1.0) {
    return wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Scaled(static_cast<float>(scale));
}

// What the fixture control library's registration writes: its path as the class's in-process server.
inline bool register_FixtureControl() {
    const std::u16string key =
        u"CLSID\\" + com::to_U16String(fixtures::kFixtureControl) + u"\\InprocServer32";
    const std::u16string path = text::from_Utf8(TAV_FIXTURE_CONTROL);
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS)
        return false;
    const LSTATUS status =
        RegSetValueExW(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                       static_cast<DWORD>((path.size() + 1) * sizeof(char16_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

// A fixture template by its id; a missing one fails the test instead of crashing it.
inline const ui::DialogTemplate& fixture(int id) {
    const ui::DialogTemplate* dialog = res::find_Dialog(fixture_Templates(), id);
    if (!dialog) throw std::runtime_error("no fixture template " + std::to_string(id));
    return *dialog;
}

class BuiltDialog {
public:
    explicit BuiltDialog(const ui::DialogTemplate& dialog, double scale = 1.0, bool modal = true)
        : window_(new wxDialog(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)),
          builder_(dialog, dialog_Font(scale), modal) {
        ok_ = builder_.build(window_);
    }
    ~BuiltDialog() {
        window_->Hide();
        window_->Destroy();
        ui::testing::pump();
    }
    BuiltDialog(const BuiltDialog&) = delete;
    BuiltDialog& operator=(const BuiltDialog&) = delete;

    bool ok() const { return ok_; }
    const std::string& error() const { return builder_.error(); }
    wxDialog* window() const { return window_; }
    ui::DialogBuilder& builder() { return builder_; }
    HWND hwnd() const { return ui::hwnd_Of(window_); }
    wxWindow* control(int id) const { return ui::window_Of(ui::GetDlgItem(hwnd(), id)); }
    // Shows the dialog and waits until the screen shows it.
    void show() {
        // A placed window: the picture is taken where the toolkit believes the window is.
        window_->Move(0, 0);
        // The toolkit sizes the controls and draws them in one frame, after the window is mapped: once the
        // dialog has painted after the refresh, its layout and picture are settled.
        auto painted = std::make_shared<bool>(false);
        window_->Bind(wxEVT_PAINT, [painted](wxPaintEvent& event) {
            *painted = true;
            event.Skip();
        });
        window_->Show();
        window_->Raise();
        ui::testing::pump_Until([this] { return window_->IsShownOnScreen(); });
        *painted = false;
        window_->Refresh();
        ui::testing::pump_Until([&painted] { return *painted; });
        ui::testing::pump();
    }

private:
    wxDialog* window_;
    ui::DialogBuilder builder_;
    bool ok_ = false;
};

}  // namespace dialogs_test
